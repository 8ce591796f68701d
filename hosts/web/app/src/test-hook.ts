import type { Host, JamlessModule } from '@bridge/jamless.mjs';

export interface HookParts {
  host: Host;
  replayLevel: JamlessModule['replayLevel'];
  step: number;
  advance: (seconds: number) => void;
  sync: () => void;
  // Stops (true) or resumes the page's own frames.
  hold: (held: boolean) => void;
  drawnObjects: () => number;
  drawCalls: () => number;
  ambientLight: () => { sky: string; ground: string };
  firstFrameMs: () => number;
  loudness: (group?: string) => number;
  flush: () => Promise<void>;
}

// window.jamless, for end-to-end tests (documented in hosts/web/README.md).
export function installTestHook(parts: HookParts): void {
  const hook = {
    ready: true,
    // How loud the sound going out is just now, 0 … 1: the whole mix, or one mixer group before the mute.
    loudness: (group?: string) => parts.loudness(group),
    state: () => ({
      ...parts.host.state(),
      drawnObjects: parts.drawnObjects(),
      drawCalls: parts.drawCalls(),
      ambient: parts.ambientLight(),
    }),
    // Steps game time forward in fixed steps, then draws once.
    advance(seconds: number) {
      for (let left = seconds; left > 1e-6; left -= parts.step) parts.advance(Math.min(parts.step, left));
      parts.sync();
      return hook.state();
    },
    // Plays `frames` fixed steps, one an animation frame, in place of the page's own frames, and returns what each
    // cost in milliseconds: the game step and the export of its drawables (timed inside the module), and the whole
    // frame (step, export, drawing).
    async measure(frames: number) {
      const costs = { stepMs: [] as number[], exportMs: [] as number[], frameMs: [] as number[] };
      parts.hold(true);
      try {
        for (let i = 0; i < frames; i++) {
          await new Promise(requestAnimationFrame);
          const start = performance.now();
          parts.advance(parts.step);
          parts.sync();
          costs.frameMs.push(performance.now() - start);
          const { stepMs, exportMs } = parts.host.timings();
          costs.stepMs.push(stepMs);
          costs.exportMs.push(exportMs);
        }
      } finally {
        parts.hold(false);
      }
      return costs;
    },
    // Plays `steps` fixed steps back to back without drawing, as the native level benchmark does, and returns what
    // each step's game step and export cost (timed inside the module) in milliseconds, then draws once.
    measureSteps(steps: number) {
      const costs = { stepMs: [] as number[], exportMs: [] as number[] };
      for (let i = 0; i < steps; i++) {
        parts.advance(parts.step);
        const { stepMs, exportMs } = parts.host.timings();
        costs.stepMs.push(stepMs);
        costs.exportMs.push(exportMs);
      }
      parts.sync();
      return costs;
    },
    // Stops the page's own frames (or lets them run again), so that only advance() moves game time.
    hold(held: boolean) {
      parts.hold(held);
    },
    // Wins the running level the way the game does, then draws.
    completeLevel() {
      const ended = parts.host.completeLevel();
      parts.sync();
      return ended;
    },
    // Loses the running level the same way.
    failLevel() {
      const ended = parts.host.failLevel();
      parts.sync();
      return ended;
    },
    // CSS pixels of a ground point under the current camera.
    worldToScreen: (x: number, z: number) => parts.host.worldToScreen(x, z),
    // A recorded game (an input file's text) played on a fresh engine: { stateHash } as the headless play ends.
    replayLevel: parts.replayLevel,
    firstFrameMs: parts.firstFrameMs,
    flush: parts.flush,
  };
  (window as unknown as { jamless: typeof hook }).jamless = hook;
}
