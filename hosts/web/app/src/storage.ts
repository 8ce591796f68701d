import type { EmscriptenFS } from '@bridge/jamless.mjs';

// The engine's data folder (progress and the preference file) lives in IndexedDB through
// IDBFS. The engine writes each file as a temporary file renamed over the old one, which
// touches the folder's modification time: after every frame the host compares that time
// and flushes to IndexedDB when it moved, and flushes once more when the page is hidden.
export const DATA_FOLDER = '/data';

function sync(fs: EmscriptenFS, populate: boolean): Promise<void> {
  return new Promise((resolve, reject) => fs.syncfs(populate, (error) => (error ? reject(error) : resolve())));
}

export class Storage {
  private seenStamp = 0;
  private chain = Promise.resolve();

  private constructor(private readonly fs: EmscriptenFS) {}

  // Mounts the folder and loads what IndexedDB holds. Without IndexedDB (a private window,
  // say) the game still runs, keeping its data for this visit only.
  static async open(fs: EmscriptenFS): Promise<{ storage: Storage; persistent: boolean }> {
    fs.mkdir(DATA_FOLDER);
    fs.mount(fs.filesystems.IDBFS, {}, DATA_FOLDER);
    const storage = new Storage(fs);
    let persistent = true;
    try {
      await sync(fs, true);
    } catch (error) {
      console.warn('Saved data could not be read; this visit keeps its progress in memory only.', error);
      persistent = false;
    }
    storage.seenStamp = storage.stamp();
    addEventListener('pagehide', () => void storage.flush());
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') void storage.flush();
    });
    return { storage, persistent };
  }

  // Call after each frame.
  flushIfChanged(): void {
    const stamp = this.stamp();
    if (stamp === this.seenStamp) return;
    this.seenStamp = stamp;
    void this.flush();
  }

  // Resolves once everything written so far is in IndexedDB; flushes run one after another.
  flush(): Promise<void> {
    this.chain = this.chain
      .then(() => sync(this.fs, false))
      .catch((error) => console.warn('Saving to IndexedDB failed; the next change tries again.', error));
    return this.chain;
  }

  private stamp(): number {
    return this.fs.stat(DATA_FOLDER).mtime.getTime();
  }
}
