// The wasm bridge module built from hosts/web/bridge.
declare module '@bridge/jamless.mjs' {
  export interface Look {
    kind: string;
    mesh: string;
    material: string;
    text: string;
    colour: [number, number, number, number];
    visible: boolean;
  }
  export type Change =
    | ({ type: 'created' | 'changed'; slot: number } & Look)
    | { type: 'destroyed'; slot: number };

  export interface Host {
    advance(realDeltaSeconds: number): void;
    setScreen(width: number, height: number, pixelRatio: number,
              safeTop: number, safeRight: number, safeBottom: number, safeLeft: number): void;
    transforms(): Float32Array;
    changes(): Change[];
    clickWidget(slot: number): boolean;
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

  export interface JamlessModule {
    Host: new (dataFolder: string) => Host;
    FS: EmscriptenFS;
  }

  export default function createJamless(options?: object): Promise<JamlessModule>;
}
