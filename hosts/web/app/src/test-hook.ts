import type { Host, JamlessModule } from '@bridge/jamless.mjs';

export interface HookParts {
  host: Host;
  replayLevel: JamlessModule['replayLevel'];
  step: number;
  advance: (seconds: number) => void;
  sync: () => void;
  drawnObjects: () => number;
  firstFrameMs: () => number;
  flush: () => Promise<void>;
}

// window.jamless, for end-to-end tests (documented in hosts/web/README.md).
export function installTestHook(parts: HookParts): void {
  const hook = {
    ready: true,
    state: () => ({ ...parts.host.state(), drawnObjects: parts.drawnObjects() }),
    // Steps game time forward in fixed steps, then draws once.
    advance(seconds: number) {
      for (let left = seconds; left > 1e-6; left -= parts.step) parts.advance(Math.min(parts.step, left));
      parts.sync();
      return hook.state();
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
