// The browser's frame on the busiest level of the order: node web_bench.mjs SITE_DIR NATIVE_BENCH [--level N] [--json].
// Plays the level in headless Chromium on a phone-sized page, lets the roads fill, then times fixed 1/60 s steps
// twice: back to back without drawing, as the native benchmark of the same level runs them (bench/level_bench.cpp),
// which gives the WebAssembly/native ratio; then one an animation frame with the drawing between, as a player meets
// them: the game step and the export of its drawables (timed inside the module), the whole frame, the draw calls.
// A step run once a frame costs several times a step run back to back, natively too: the caches and the core's
// clock have gone cold while the thread waited for the next frame.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { serve } from '../hosts/web/serve.mjs';

const { chromium } = createRequire(new URL('../hosts/web/app/package.json', import.meta.url))('playwright-core');

// The most cars on the map at once among the levels of the built-in order (`./jamless play --level N --json`,
// highest TOTALCARCOUNT over five minutes).
const BUSIEST_LEVEL = 33;
const FILL_SECONDS = 90;  // the busiest level reaches its most cars after about 80 s
const FRAMES = 600;

function usage(problem) {
  console.error(`bench --web: ${problem}\nusage: ./jamless bench --web [--level N] [--json]`);
  process.exit(2);
}

function readArguments(args) {
  const [site, nativeBench, ...flags] = args;
  const options = { site, nativeBench, level: BUSIEST_LEVEL, json: false };
  for (let i = 0; i < flags.length; i++) {
    if (flags[i] === '--json') options.json = true;
    else if (flags[i] === '--level' && /^[1-9][0-9]{0,3}$/.test(flags[i + 1] ?? '')) options.level = Number(flags[++i]);
    else usage(`unknown or incomplete flag '${flags[i]}'`);
  }
  return options;
}

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(share * (sorted.length - 1))];
}

async function browserFigures(site, level) {
  const server = await serve(site, { port: 0 });
  const executablePath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                         hasTouch: true });
    console.error(`bench --web: level ${level} in Chromium: warm-up, ${FILL_SECONDS} s of traffic, ${FRAMES} timed frames`);
    await page.goto(`http://127.0.0.1:${server.address().port}/?level=${level}`);
    await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
    await page.getByRole('button', { name: /tap to play/i }).tap();
    await page.waitForFunction(() => window.jamless.advance(0.5).playerState === 'play', null, { timeout: 120000 });
    await page.evaluate((seconds) => window.jamless.advance(seconds), FILL_SECONDS);
    const backToBack = await page.evaluate((steps) => window.jamless.measureSteps(steps), FRAMES);
    const carsBackToBack = (await page.evaluate(() => window.jamless.state())).totalCars;
    const costs = await page.evaluate((frames) => window.jamless.measure(frames), FRAMES);
    const state = await page.evaluate(() => window.jamless.state());
    return { backToBack, carsBackToBack, costs, state };
  } finally {
    await browser.close();
    server.close();
  }
}

function nativeFigures(nativeBench, level) {
  console.error(`bench --web: level ${level} natively`);
  const out = execFileSync(nativeBench, [`--benchmark_filter=^LevelFrame/${level}/`, '--benchmark_format=json'],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  const [run] = JSON.parse(out).benchmarks;
  if (!run) throw new Error(`the native benchmark has no level ${level}`);
  return { cars: run.cars, medianMs: run.medianMs, meanMs: run.meanMs, p95Ms: run.p95Ms };
}

const options = readArguments(process.argv.slice(2));
const { backToBack, carsBackToBack, costs, state } = await browserFigures(options.site, options.level);
const native = nativeFigures(options.nativeBench, options.level);
const round = (ms) => Math.round(ms * 1000) / 1000;
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const figures = {
  level: options.level,
  cars: state.totalCars,
  wasmBackToBackStepMedianMs: round(percentile(backToBack.stepMs, 0.5)),
  wasmBackToBackStepMeanMs: round(mean(backToBack.stepMs)),
  wasmBackToBackStepP95Ms: round(percentile(backToBack.stepMs, 0.95)),
  wasmBackToBackCars: carsBackToBack,
  nativeStepMedianMs: round(native.medianMs),
  nativeStepMeanMs: round(native.meanMs),
  nativeStepP95Ms: round(native.p95Ms),
  nativeCars: native.cars,
  wasmStepMedianMs: round(percentile(costs.stepMs, 0.5)),
  wasmStepP95Ms: round(percentile(costs.stepMs, 0.95)),
  exportMedianMs: round(percentile(costs.exportMs, 0.5)),
  exportP95Ms: round(percentile(costs.exportMs, 0.95)),
  frameMedianMs: round(percentile(costs.frameMs, 0.5)),
  frameP95Ms: round(percentile(costs.frameMs, 0.95)),
  drawCalls: state.drawCalls,
};
figures.wasmNativeMedianRatio = round(figures.wasmBackToBackStepMedianMs / figures.nativeStepMedianMs);
figures.wasmNativeMeanRatio = round(figures.wasmBackToBackStepMeanMs / figures.nativeStepMeanMs);
if (options.json) {
  console.log(JSON.stringify(figures));
} else {
  const ms = (median, p95) => `median ${median.toFixed(3)} ms, 95th percentile ${p95.toFixed(3)} ms`;
  console.log(`level ${figures.level}, ${FRAMES} steps of 1/60 s back to back, natively ` +
              `(${figures.nativeCars} cars on the map) and in headless Chromium (${figures.wasmBackToBackCars} cars)`);
  console.log(`  native game step  ${ms(figures.nativeStepMedianMs, figures.nativeStepP95Ms)}, ` +
              `mean ${figures.nativeStepMeanMs.toFixed(3)} ms`);
  console.log(`  wasm game step    ${ms(figures.wasmBackToBackStepMedianMs, figures.wasmBackToBackStepP95Ms)}, ` +
              `mean ${figures.wasmBackToBackStepMeanMs.toFixed(3)} ms ` +
              `(wasm/native ${figures.wasmNativeMedianRatio.toFixed(2)}x median, ${figures.wasmNativeMeanRatio.toFixed(2)}x mean)`);
  console.log(`then ${FRAMES} frames, one step an animation frame with its drawing (${figures.cars} cars)`);
  console.log(`  wasm game step    ${ms(figures.wasmStepMedianMs, figures.wasmStepP95Ms)}`);
  console.log(`  frame export      ${ms(figures.exportMedianMs, figures.exportP95Ms)}`);
  console.log(`  whole frame       ${ms(figures.frameMedianMs, figures.frameP95Ms)}`);
  console.log(`  draw calls        ${figures.drawCalls} a frame`);
}
