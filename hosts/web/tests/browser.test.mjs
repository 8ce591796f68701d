// End-to-end: the built game (build/web/site, or $JAMLESS_WEB_SITE) in headless Debian Chromium.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';

// The front end's package owns the npm dependencies, playwright-core among them.
const { chromium } = createRequire(new URL('../app/package.json', import.meta.url))('playwright-core');

const site = process.env.JAMLESS_WEB_SITE ?? fileURLToPath(new URL('../../../build/web/site', import.meta.url));
const executablePath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);

// Distinct colours in a coarse sample of the canvas, and a fingerprint of them.
function canvasSample() {
  const source = document.getElementById('view');
  const probe = Object.assign(document.createElement('canvas'), { width: 64, height: 64 });
  const context = probe.getContext('2d');
  context.drawImage(source, 0, 0, 64, 64);
  const pixels = context.getImageData(0, 0, 64, 64).data;
  return { distinct: new Set(new Uint32Array(pixels.buffer)).size, pixels: Array.from(pixels) };
}

describe('web host', () => {
  let server, browser, context, page, url;
  const problems = [];

  before(async () => {
    assert.ok(existsSync(site), `${site} is missing: build the web game first (./jamless web or ./jamless test)`);
    assert.ok(executablePath, 'Chromium is missing: ./jamless setup installs it');
    server = await serve(site, { port: 0 });
    url = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch({
      executablePath,
      headless: true,
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync'],
    });
    context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    page = await context.newPage();
    page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto(url);
    await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  test('loads without a console error', async () => {
    const firstFrameMs = await page.evaluate(() => window.jamless.firstFrameMs());
    console.log(`page load to first frame: ${firstFrameMs.toFixed(0)} ms`);
    assert.deepEqual(problems, []);
  });

  test('the canvas shows the scene', async () => {
    const state = await page.evaluate(() => window.jamless.advance(0.1));
    assert.ok(state.drawnObjects > 0, 'nothing is drawn');
    const { distinct } = await page.evaluate(canvasSample);
    assert.ok(distinct > 8, `the canvas holds only ${distinct} colours`);
  });

  test('cars move between two frames', async () => {
    const before = await page.evaluate(canvasSample);
    await page.evaluate(() => window.jamless.advance(1));
    const later = await page.evaluate(canvasSample);
    assert.notDeepEqual(later.pixels, before.pixels);
  });

  test('a tap on the button reaches the engine, and the count survives a reload', async () => {
    const taps = (await page.evaluate(() => window.jamless.state())).taps;
    await page.getByRole('button', { name: /Taps/ }).tap();
    await page.waitForFunction((expected) => window.jamless.state().taps === expected, taps + 1);
    await assert.doesNotReject(page.getByText(`Taps: ${taps + 1}`).waitFor());
    await page.evaluate(() => window.jamless.flush());

    await page.reload();
    await page.waitForFunction(() => window.jamless?.ready);
    assert.equal((await page.evaluate(() => window.jamless.state())).taps, taps + 1);
    assert.deepEqual(problems, []);
  });

  test('tap, drag and pinch reach the engine as touches, y up', async () => {
    const touch = await context.newCDPSession(page);
    const send = (type, points) =>
      touch.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    const seen = () => page.evaluate(() => window.jamless.advance(0.05));
    const height = page.viewportSize().height;

    await page.touchscreen.tap(100, 300);
    assert.deepEqual((await seen()).pointer, [100, height - 300], 'the tap moves the pointer');

    await send('touchStart', [[100, 300]]);
    await send('touchMove', [[180, 260]]);
    let state = await seen();
    assert.deepEqual(state.touches.map(({ x, y }) => [x, y]), [[180, height - 260]], 'the drag');
    await send('touchEnd', []);
    assert.equal((await seen()).touches.length, 0);

    await send('touchStart', [[150, 400], [250, 400]]);
    await send('touchMove', [[120, 400], [280, 400]]);
    state = await seen();
    assert.deepEqual(state.touches.map(({ x }) => x), [120, 280], 'both fingers of the pinch');
    await send('touchEnd', []);
    assert.equal((await seen()).touches.length, 0);
    await touch.detach();
  });

  test('the button stays on screen in landscape', async () => {
    await page.setViewportSize({ width: 844, height: 390 });
    await page.evaluate(() => new Promise(requestAnimationFrame));
    const box = await page.getByRole('button', { name: /Taps/ }).boundingBox();
    assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= 844 && box.y + box.height <= 390,
              `button at ${JSON.stringify(box)}`);
  });
});
