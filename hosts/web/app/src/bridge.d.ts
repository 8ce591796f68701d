// The wasm bridge module built from hosts/web/bridge.
declare module '@bridge/jamless.mjs' {
  export type Rgba = [number, number, number, number];

  // Every field is sent for every kind; a kind reads the ones it uses (see frame_export.h).
  export interface Look {
    kind: 'mesh' | 'sprite' | 'line' | 'particles' | 'text' | 'image' | 'button' | 'slider' | 'textinput';
    name: string;
    material: string;
    text: string;
    alignment: string;
    colour: Rgba;
    endColour: Rgba;
    points: number[];
    widths: [number, number];
    fill: number;
    value: number;
    minValue: number;
    maxValue: number;
    wholeNumbers: boolean;
    plays: number;
    playing: boolean;
    duration: number;
    visible: boolean;
    interactable: boolean;
  }

  export interface Environment {
    type: 'environment';
    background: Rgba;
    ambientSky: Rgba;
    ambientEquator: Rgba;
    ambientGround: Rgba;
    fog: boolean;
    fogColour: Rgba;
    fogDensity: number;
  }

  export type SlotChange =
    | ({ type: 'created' | 'changed'; slot: number } & Look)
    | { type: 'destroyed'; slot: number };
  export type Change = SlotChange | Environment;

  export interface Sound {
    kind: 'play' | 'oneshot' | 'stop';
    source: number;
    clip: string;
    length: number;
    volume: number;
    pitch: number;
    loop: boolean;
    group: string; // the mixer group, or '' for straight to the output
  }

  // Levels in decibels (-80 and below is silence).
  export interface MixLevels {
    master: number;
    groups: Record<string, number>;
  }

  export interface Host {
    advance(realDeltaSeconds: number): void;
    timings(): { stepMs: number; exportMs: number };
    setScreen(width: number, height: number, safeTop: number, safeRight: number, safeBottom: number,
              safeLeft: number): void;
    pointerDown(button: number, x: number, y: number): void;
    pointerMove(x: number, y: number): void;
    pointerUp(button: number, x: number, y: number): void;
    scroll(x: number, y: number): void;
    touchBegan(finger: number, x: number, y: number): void;
    touchMoved(finger: number, x: number, y: number): void;
    touchEnded(finger: number, x: number, y: number): void;
    touchCanceled(finger: number, x: number, y: number): void;
    pressKey(name: string): void;
    releaseKey(name: string): void;
    transforms(): Float32Array;
    changes(): Change[];
    sounds(): Sound[];
    mixer(): MixLevels;
    vibrations(): number[];
    clickWidget(slot: number): boolean;
    setSliderValue(slot: number, value: number): boolean;
    editText(slot: number, text: string, finished: boolean): boolean;
    completeLevel(): boolean;
    failLevel(): boolean;
    worldToScreen(x: number, z: number): [number, number] | null;
    // Includes happiness (0-100, while a meter exists), outcome ("won", "lost", "none") and money.
    state(): Record<string, unknown>;
    delete(): void;
  }

  export interface EmscriptenFS {
    mkdir(path: string): void;
    mount(type: unknown, options: object, path: string): void;
    syncfs(populate: boolean, done: (error: unknown) => void): void;
    stat(path: string): { mtime: Date };
    filesystems: { IDBFS: unknown };
  }

  export interface Replayed {
    stateHash: string;
    problem: string;
  }

  export interface JamlessModule {
    // A level above 0 is played in place of the stored one.
    Host: new (dataFolder: string, level: number) => Host;
    // A recorded game played on a fresh engine as `jamless play --input` plays it (see bridge/replay.cpp).
    replayLevel(level: number, seed: number, seconds: number, fps: number, inputFile: string, width: number,
                height: number): Replayed;
    FS: EmscriptenFS;
  }

  export default function createJamless(options?: object): Promise<JamlessModule>;
}
