import * as THREE from 'three';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex } from '@noble/hashes/utils.js';
import createJamless, { type Host } from '@bridge/jamless.mjs';
import { SceneView } from './scene';
import { Storage, DATA_FOLDER } from './storage';
import { WidgetLayer } from './widgets';
import { forwardInput } from './input';
import { SoundPlayer, vibrate } from './audio';
import { installTestHook } from './test-hook';

// The engine's SHA-256 on the web (it calls this synchronously).
(globalThis as { jamlessSha256?: (bytes: Uint8Array) => string }).jamlessSha256 = (bytes) => bytesToHex(sha256(bytes));

const startedAt = performance.now();
const STEP = 1 / 60;
const LONGEST_FRAME = 0.25; // a tab coming back from the background does not replay the time it was away
const MAX_PIXEL_RATIO = 2;

function safeInsets(): [number, number, number, number] {
  const style = getComputedStyle(document.documentElement);
  const read = (name: string) => parseFloat(style.getPropertyValue(name)) || 0;
  return [read('--safe-top'), read('--safe-right'), read('--safe-bottom'), read('--safe-left')];
}

function showNotice(text: string): void {
  const notice = document.getElementById('notice')!;
  notice.textContent = text;
  notice.hidden = false;
}

async function start(): Promise<void> {
  const canvas = document.getElementById('view') as HTMLCanvasElement;
  const module = await createJamless();
  const { storage, persistent } = await Storage.open(module.FS);
  if (!persistent) showNotice('Progress cannot be saved in this browser window.');
  // ?level=N plays level N without touching the stored progress (benchmarks, trying a level out).
  const level = Number.parseInt(new URLSearchParams(location.search).get('level') ?? '', 10);
  const host: Host = new module.Host(DATA_FOLDER, Number.isSafeInteger(level) && level > 0 ? level : 0);

  // preserveDrawingBuffer lets tests read the picture back.
  const renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = THREE.PCFSoftShadowMap;
  const view = new SceneView();
  const sound = new SoundPlayer();
  // A widget's action runs in the engine at once, and the page shows its effect at once.
  const act = (action: () => void) => {
    action();
    sync();
  };
  const widgets = new WidgetLayer(document.getElementById('widgets')!, {
    click: (slot) => act(() => host.clickWidget(slot)),
    slide: (slot, value) => act(() => host.setSliderValue(slot, value)),
    edit: (slot, text, finished) => act(() => host.editText(slot, text, finished)),
  });
  forwardInput(canvas, host);

  let floats = host.transforms();
  // Applies the changes and placements of the frame the host last produced, and draws it.
  function sync(): void {
    for (const change of host.changes()) {
      if (change.type === 'environment') {
        view.setEnvironment(change);
        continue;
      }
      view.apply(change);
      widgets.apply(change);
    }
    sound.mix(host.mixer());
    sound.play(host.sounds());
    for (const milliseconds of host.vibrations()) vibrate(milliseconds);
    // The view detaches when wasm memory grows; ask again then.
    floats = host.transforms();
    view.place(floats);
    widgets.place(floats);
    renderer.render(view.scene, view.camera);
    storage.flushIfChanged();
  }

  // The engine's screen is in CSS pixels, like the widget layer and the input positions; the
  // renderer alone works in device pixels.
  function resize(): void {
    const width = innerWidth, height = innerHeight;
    // A phone at 3 device pixels per CSS pixel would draw 9 times the pixels for little the eye sees.
    renderer.setPixelRatio(Math.min(devicePixelRatio, MAX_PIXEL_RATIO));
    renderer.setSize(width, height, false);
    host.setScreen(width, height, ...safeInsets());
    sync();
  }
  addEventListener('resize', resize);
  resize();

  let last = performance.now();
  let firstFrameMs = -1;
  let heldByHook = false;
  const frame = (now: number) => {
    const seconds = Math.min((now - last) / 1000, LONGEST_FRAME);
    last = now;
    if (!heldByHook) {
      host.advance(seconds);
      view.tick(seconds);
      sync();
    }
    if (firstFrameMs < 0) firstFrameMs = performance.now() - startedAt;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);

  installTestHook({
    host,
    replayLevel: (...args) => module.replayLevel(...args),
    step: STEP,
    advance: (seconds) => {
      host.advance(seconds);
      view.tick(seconds);
    },
    sync,
    hold: (held) => {
      heldByHook = held;
    },
    drawnObjects: () => view.count(),
    drawCalls: () => renderer.info.render.calls,
    ambientLight: () => view.ambientLight(),
    firstFrameMs: () => firstFrameMs,
    loudness: (group) => sound.loudness(group),
    flush: () => storage.flush(),
  });
}

start().catch((error) => {
  console.error('Jamless could not start:', error);
  showNotice('Jamless could not start in this browser. Reload the page to try again.');
});
