// End-to-end: the built game (build/web/site, or $JAMLESS_WEB_SITE) in headless Debian Chromium.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';

// The front end's package owns the npm dependencies, playwright-core among them.
const { chromium } = createRequire(new URL('../app/package.json', import.meta.url))('playwright-core');

const site = process.env.JAMLESS_WEB_SITE ?? fileURLToPath(new URL('../../../build/web/site', import.meta.url));
const nativeGame = fileURLToPath(new URL('../../../build/native/jamless', import.meta.url));
const fixtures = fileURLToPath(new URL('../../../tests/fixtures', import.meta.url));
const executablePath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 800 } };

// The canvas's pixels, read back through a 2D canvas of the same size.
function canvasPixels() {
  const source = document.getElementById('view');
  const copy = Object.assign(document.createElement('canvas'), { width: source.width, height: source.height });
  const context = copy.getContext('2d');
  context.drawImage(source, 0, 0);
  const pixels = new Uint32Array(context.getImageData(0, 0, copy.width, copy.height).data.buffer);
  let hash = 0;
  for (const pixel of pixels) hash = (Math.imul(hash, 31) + pixel) | 0;
  return { distinct: new Set(pixels).size, hash };
}

// Steps the game until it plays, or the test times out.
const untilPlaying = (page) => page.waitForFunction(() => window.jamless.advance(0.5).playerState === 'play');

describe('web host', () => {
  let server, browser, url;
  const problems = [];

  async function open(options) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto(url);
    await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
    return page;
  }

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
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  describe('on a phone', () => {
    let page;
    before(async () => {
      page = await open(PHONE);
    });

    test('loads into the main menu without a console error', async () => {
      const firstFrameMs = await page.evaluate(() => window.jamless.firstFrameMs());
      console.log(`page load to first frame: ${firstFrameMs.toFixed(0)} ms`);
      const state = await page.evaluate(() => window.jamless.state());
      assert.equal(state.scene, 'GameScene');
      assert.equal(state.playerState, 'main');
      assert.deepEqual(problems, []);
    });

    test('the canvas shows the level, and its cars move', async () => {
      const state = await page.evaluate(() => window.jamless.advance(1));
      assert.ok(state.totalCars > 0, 'no cars on the level');
      const before = await page.evaluate(canvasPixels);
      assert.ok(before.distinct > 8, `the canvas holds only ${before.distinct} colours`);
      await page.evaluate(() => window.jamless.advance(1));
      assert.notEqual((await page.evaluate(canvasPixels)).hash, before.hash, 'the picture did not change');
    });

    test('tap, drag and pinch reach the engine as touches, y up', async () => {
      const touch = await page.context().newCDPSession(page);
      const send = (type, points) =>
        touch.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
      const seen = () => page.evaluate(() => window.jamless.advance(0.05));
      const height = page.viewportSize().height;

      await send('touchStart', [[100, 300]]);
      await send('touchMove', [[180, 260]]);
      let state = await seen();
      assert.deepEqual(state.touches.map(({ x, y }) => [x, y]), [[180, height - 260]], 'the drag');
      assert.deepEqual(state.pointer, [180, height - 260], 'the first finger drives the pointer');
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

    test('a tap on the main menu starts play', async () => {
      await page.getByRole('button', { name: /tap to play/i }).tap();
      await untilPlaying(page);
    });

    test('a finger drawn from one road across open ground to another builds a road; the page stays put', async () => {
      // Level 1: from a point of spawner A's road, north over open ground, then east onto C's road.
      const corners = [[-39.5, 0], [-39.5, -40.57143], [0, -40.57143]];
      const path = [corners[0]];
      for (let i = 1; i < corners.length; i++) {
        const [[ax, az], [bx, bz]] = [corners[i - 1], corners[i]];
        const steps = Math.ceil(Math.hypot(bx - ax, bz - az) / 0.5);
        for (let s = 1; s <= steps; s++) path.push([ax + ((bx - ax) * s) / steps, az + ((bz - az) * s) / steps]);
      }
      // From here on only the tests move game time: on a slow machine the page's own frames would otherwise let
      // the road win level 1 before the level-end test below ends it.
      await page.evaluate(() => window.jamless.hold(true));
      const touch = await page.context().newCDPSession(page);
      const send = async (type, [x, z]) => {
        const [sx, sy] = await page.evaluate(([x, z]) => window.jamless.worldToScreen(x, z), [x, z]);
        await touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: sx, y: sy, id: 0 }] });
        return page.evaluate(() => window.jamless.advance(1 / 60));
      };
      // A first play of level 1 teaches drawing: its tutorial's button lets the finger draw.
      await page.locator('[data-button="TutorialRoad"]').tap();
      await page.evaluate(() => window.jamless.advance(1 / 60));
      // The finger's first frame ends the tutorial's step and the next takes its hand and guide away; what is
      // drawn is counted from there.
      const { drawsLeft } = await send('touchStart', path[0]);
      const { drawnObjects } = await page.evaluate(() => window.jamless.advance(1 / 60));
      assert.ok(drawsLeft > 0, 'no draws on level 1');
      // The tool traces one recorded position a frame, and here a frame comes with each move.
      let held;
      for (const point of path.slice(1)) held = await send('touchMove', point);
      // The road and its arrows show while the finger is still down.
      assert.ok(held.drawnObjects > drawnObjects + 20, `${held.drawnObjects} drawn with the finger down, ${drawnObjects} before`);
      await page.evaluate(() => window.jamless.advance(0.2));
      const state = await send('touchEnd', path[path.length - 1]);
      await touch.detach();
      assert.equal(state.playerRoads, 1);
      assert.equal(state.drawsLeft, drawsLeft - 1);
      assert.ok(state.drawnObjects > drawnObjects + 20, `${state.drawnObjects} drawn after, ${drawnObjects} before`);
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
    });

    test('a finger on open ground of level 1 leaves the camera where the level fixes it; the page stays put', async () => {
      // Level 1 switches camera movement off (the pan itself is tested natively on a level that allows it).
      const fixed = await page.evaluate(() => window.jamless.worldToScreen(-120, 100));
      const touch = await page.context().newCDPSession(page);
      const send = async (type, points) => {
        await touch.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
        return page.evaluate(() => window.jamless.advance(1 / 60));
      };
      await send('touchStart', [fixed]);
      for (let step = 1; step <= 10; step++) await send('touchMove', [[fixed[0] + 8 * step, fixed[1] + 12 * step]]);
      await send('touchEnd', []);
      await send('touchStart', [[120, 400], [260, 400]]);
      await send('touchMove', [[60, 400], [320, 400]]);
      await send('touchEnd', []);
      await touch.detach();
      assert.deepEqual(await page.evaluate(() => window.jamless.worldToScreen(-120, 100)), fixed);
      assert.equal((await page.evaluate(() => window.jamless.state())).playerRoads, 1);
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
    });

    // The level-end panels, played through by tapping as a player would.
    const button = (name) => page.getByRole('button', { name });
    const advance = (seconds) => page.evaluate((s) => window.jamless.advance(s), seconds);
    const money = async () => (await page.evaluate(() => window.jamless.state())).money;
    const play = async () => {
      await button(/tap to play/i).tap();
      await untilPlaying(page);
    };
    const panelShown = 1.5;

    // Play goes on from the road drawn above.
    test('a won level sounds, and pays through the claim and the next button, then the next level starts', async () => {
      const { level } = await page.evaluate(() => window.jamless.state());
      const before = await money();
      assert.ok(await page.evaluate(() => window.jamless.completeLevel()), 'no level runs');
      // Sound runs in real time: a loaded machine may take a while to start it. The music plays through its own
      // group, so the level end is heard in the effects' group.
      await page.waitForFunction(() => window.jamless.loudness('SFX') > 0.01, null, { timeout: 10000 });
      await advance(panelShown + 2.1);  // the next button comes 2 s after the panel

      await button(/^claim x[123]$/i).tap();  // the marker stops; a rewarded ad covers the screen
      await advance(0.1);
      assert.ok(await page.getByText('REWARDED AD').isVisible());
      await advance(2.1);
      await button(/^close$/i).tap();
      await advance(0.1);
      const claimed = (await money()) - before;
      assert.ok([250, 500, 750].includes(claimed), `claimed ${claimed}`);

      await button(/^next$/i).tap();
      await advance(0.1);
      assert.equal((await money()) - before, claimed + 250);
      assert.ok(await page.getByText(String(before + claimed + 250), { exact: true }).isVisible(), 'the counter');
      await advance(2.1);  // the diamonds land, and the scene reloads
      await play();
      assert.ok(await page.getByText(`Level :${level + 1}`).isVisible());
      assert.deepEqual(problems, []);
    });

    test('a lost level\'s panel replays the same level', async () => {
      const { level } = await page.evaluate(() => window.jamless.state());
      assert.ok(await page.evaluate(() => window.jamless.failLevel()), 'no level runs');
      await advance(panelShown + 0.1);
      assert.ok(await page.getByText(`LEVEL ${level}`, { exact: true }).isVisible());
      await button(/^replay$/i).tap();
      await advance(2.1);
      // From the third level on, an interstitial may come first; the player closes it.
      if (await button(/^close$/i).isVisible()) await button(/^close$/i).tap();
      await advance(0.1);
      assert.equal((await page.evaluate(() => window.jamless.state())).level, level);
      await play();
      assert.ok(await page.getByText(`Level :${level}`).isVisible());
      assert.deepEqual(problems, []);
    });

    test('a won level is stored, and the level number survives a reload', async () => {
      const { level } = await page.evaluate(() => window.jamless.state());
      assert.ok(await page.evaluate(() => window.jamless.completeLevel()), 'no level runs');
      assert.equal((await page.evaluate(() => window.jamless.advance(0.1))).level, level + 1);
      await page.evaluate(() => window.jamless.flush());

      await page.reload();
      await page.waitForFunction(() => window.jamless?.ready);
      assert.equal((await page.evaluate(() => window.jamless.state())).level, level + 1);
      assert.deepEqual(problems, []);
    });

    test('the menu stays on screen in landscape', async () => {
      await page.setViewportSize({ width: 844, height: 390 });
      await page.evaluate(() => new Promise(requestAnimationFrame));
      const box = await page.getByText(/tap to play/i).boundingBox();
      assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= 844 && box.y + box.height <= 390,
                `label at ${JSON.stringify(box)}`);
    });

    test('on level 2 the build bar sits below the map, and a touch on light then on a light site places the light', async () => {
      // The tests above leave the stored level further on; level 2 is the first with lights to place.
      await page.goto(`${url}?level=2`);
      await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
      await page.setViewportSize(PHONE.viewport);
      // Level 2 has lights to place, whichever level the tests before left stored.
      await page.goto(`${url}?level=2`);
      await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
      await page.getByRole('button', { name: /tap to play/i }).tap();
      await untilPlaying(page);
      // The light tutorial first: its button, then each light it offers, switched on for free.
      await page.locator('[data-button="TutorialLight"]').tap();
      for (let taught = 0; taught < 2; taught++) {
        const { sites } = await page.evaluate(() => window.jamless.advance(0.1));
        const next = sites.filter((s) => s.kind === 'light')[taught];
        const [x, y] = await page.evaluate(([x, z]) => window.jamless.worldToScreen(x, z), next.world);
        await page.touchscreen.tap(x, y);
      }
      const taught = await page.evaluate(() => window.jamless.advance(0.1));
      assert.equal(taught.sites.filter((s) => s.kind === 'light' && s.on).length, 2);
      assert.equal(taught.allowances.light, 2);
      const canvas = await page.locator('#view').boundingBox();
      for (const name of ['road', 'light', 'crosswalk']) {
        const box = await page.locator(`[data-button="${name}"]`).boundingBox();
        assert.ok(box && box.width >= 44 && box.height >= 44, `${name} at ${JSON.stringify(box)}`);
        assert.ok(box.x >= 0 && box.x + box.width <= PHONE.viewport.width && box.y + box.height <= canvas.y + canvas.height + 1,
                  `${name} off the screen at ${JSON.stringify(box)}`);
      }
      await page.locator('[data-button="light"]').tap();
      await page.evaluate(() => window.jamless.advance(1 / 60));
      const { sites } = await page.evaluate(() => window.jamless.state());
      const free = sites.findIndex((s) => s.kind === 'light' && !s.on);
      const [x, y] = await page.evaluate(([x, z]) => window.jamless.worldToScreen(x, z), sites[free].world);
      await page.touchscreen.tap(x, y);
      const state = await page.evaluate(() => window.jamless.advance(0.1));
      assert.equal(state.sites[free].on, true);
      assert.equal(state.allowances.light, 1);
      // The green-time popup opens just over the light.
      const choice = await page.locator('[data-button="green-10"]').boundingBox();
      assert.ok(choice && Math.abs(choice.x + choice.width / 2 - x) < 100 && y - (choice.y + choice.height) > 0 &&
                y - (choice.y + choice.height) < 100, `popup choice at ${JSON.stringify(choice)}, light at ${[x, y]}`);
      await page.locator('[data-button="green-10"]').tap();
      const chosen = await page.evaluate(() => window.jamless.advance(1 / 60));
      assert.equal(chosen.sites[free].greenSeconds, 10);
      assert.deepEqual(problems, []);
    });
  });

  test('the levels take turns in the themes of ambient light: level 4 is lit as level 1, levels 1 to 3 each otherwise', async () => {
    const page = await open(PHONE);
    const ambient = {};
    for (const level of [1, 2, 3, 4]) {
      await page.goto(`${url}?level=${level}`);
      await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
      ambient[level] = (await page.evaluate(() => window.jamless.advance(0.1))).ambient;
    }
    assert.deepEqual(ambient[4], ambient[1]);
    assert.equal(new Set([1, 2, 3].map((level) => JSON.stringify(ambient[level]))).size, 3, JSON.stringify(ambient));
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('the busiest level starts close enough for its cars to read, and draws them in fewer than 100 draw calls', async () => {
    const page = await open({ ...PHONE, deviceScaleFactor: 3 });
    await page.goto(`${url}?level=33`);
    await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
    await page.getByRole('button', { name: /tap to play/i }).tap();
    await untilPlaying(page);
    const state = await page.evaluate(() => window.jamless.advance(60));
    assert.ok(state.totalCars >= 40, `only ${state.totalCars} cars on level 33`);
    assert.ok(state.drawCalls > 0 && state.drawCalls < 100, `${state.drawCalls} draw calls for ${state.totalCars} cars`);
    // Play starts close enough for a car to read: the page draws it 10.5 units long, and up the screen's middle,
    // where the camera's tilt shortens it, it is at least 14 CSS pixels.
    const carPixels = await page.evaluate(() => {
      const { roadEnds } = window.jamless.state();
      const x = roadEnds.reduce((sum, [endX]) => sum + endX, 0) / roadEnds.length;
      const screenY = (z) => window.jamless.worldToScreen(x, z)[1];
      let near = -1000, far = 1000;  // the ground's z grows up the screen
      for (let halving = 0; halving < 40; halving++) {
        const z = (near + far) / 2;
        if (screenY(z) > innerHeight / 2) near = z;
        else far = z;
      }
      return screenY(near - 5.25) - screenY(near + 5.25);
    });
    assert.ok(carPixels >= 14, `a car is ${carPixels.toFixed(1)} CSS pixels long up the middle of the screen`);
    // A phone at 3 device pixels per CSS pixel draws at 2.
    assert.equal(await page.evaluate(() => document.getElementById('view').width), 390 * 2);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('on level 5 every road end and build site lies clear of the interface, in portrait, landscape and on a desktop', async () => {
    for (const options of [PHONE, { ...PHONE, viewport: { width: 844, height: 390 } }, DESKTOP]) {
      const page = await open(options);
      await page.goto(`${url}?level=5`);
      await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
      await page.getByRole('button', { name: /tap to play/i }).click();
      await untilPlaying(page);
      const { roadEnds, sites, widgets } = await page.evaluate(() => {
        const state = window.jamless.advance(1 / 60);
        const shown = [...document.querySelectorAll('.widget')].map((element) => element.getBoundingClientRect())
          .filter((box) => box.width > 0 && box.height > 0 && box.height < innerHeight / 2);
        return { ...state, widgets: shown.map(({ left, top, right, bottom }) => ({ left, top, right, bottom })) };
      });
      const { width, height } = options.viewport;
      assert.ok(roadEnds.length >= 4, `${roadEnds.length} road ends`);
      for (const world of [...roadEnds, ...sites.map((site) => site.world)]) {
        const [x, y] = await page.evaluate(([x, z]) => window.jamless.worldToScreen(x, z), world);
        const where = `${width}x${height}: ${world} at ${[x, y].map(Math.round)}`;
        assert.ok(x > 0 && x < width && y > 0 && y < height, `${where} is off the screen`);
        const covering = widgets.find((box) => x >= box.left && x <= box.right && y >= box.top && y <= box.bottom);
        assert.ok(!covering, `${where} lies under a widget at ${JSON.stringify(covering)}`);
      }
      assert.deepEqual(problems, []);
      await page.close();
    }
  });

  test('on a phone with a notch and a home bar the play screen\'s buttons keep to the safe area', async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const insets = { top: 47, bottom: 34, left: 0, right: 0 };
    await (await context.newCDPSession(page)).send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(`${url}?level=5`);
    await page.waitForFunction(() => window.jamless?.ready && window.jamless.firstFrameMs() >= 0);
    await page.getByRole('button', { name: /tap to play/i }).tap();
    await untilPlaying(page);
    const buttons = await page.evaluate(() => [...document.querySelectorAll('[data-button]')]
      .map((button) => ({ name: button.dataset.button, ...button.getBoundingClientRect().toJSON() }))
      .filter((box) => box.height > 0));
    const names = buttons.map((box) => box.name);
    for (const name of ['Settings', 'road', 'light', 'crosswalk']) assert.ok(names.includes(name), `${name} is not shown`);
    for (const box of buttons) {
      assert.ok(box.top >= insets.top && box.bottom <= PHONE.viewport.height - insets.bottom,
                `${box.name} at ${Math.round(box.top)}-${Math.round(box.bottom)} reaches under the notch or the home bar`);
    }
    await context.close();
  });

  test('the settings screen opens from the play screen, stops the game, and its toggles survive a reload', async () => {
    const page = await open(PHONE);
    const play = async () => {
      await page.getByRole('button', { name: /tap to play/i }).tap();
      await untilPlaying(page);
    };
    const openSettings = async () => {
      await page.locator('[data-button="Settings"]').tap();
      await page.evaluate(() => window.jamless.advance(0.1));
      await page.locator('[data-button="SettingsControl"]').tap();
      await page.evaluate(() => window.jamless.advance(0.1));
    };
    const sound = page.locator('[data-button="SettingsSound"]');
    await play();
    // The music starts with the first tap, quietly, under everything else.
    await page.waitForFunction(() => window.jamless.loudness('Music') > 0.001, null, { timeout: 10000 });
    await openSettings();
    assert.equal(await sound.getAttribute('aria-label'), 'ON');
    const { time } = await page.evaluate(() => window.jamless.state());
    assert.equal((await page.evaluate(() => window.jamless.advance(2))).time, time);  // the game stands still
    await sound.tap();
    await page.evaluate(() => window.jamless.advance(0.1));
    assert.equal(await sound.getAttribute('aria-label'), 'OFF');
    // Muted, nothing goes out, though the music plays on behind the mute.
    await page.waitForFunction(() => window.jamless.loudness() === 0 && window.jamless.loudness('Music') > 0.001,
                               null, { timeout: 10000 });
    await page.evaluate(() => window.jamless.flush());

    await page.reload();
    await page.waitForFunction(() => window.jamless?.ready);
    await play();
    await openSettings();
    assert.equal(await sound.getAttribute('aria-label'), 'OFF');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('the camera panel\'s sliders take a thumb, show the value set, and keep it across a reload', async () => {
    const page = await open(PHONE);
    const camera = async () => {
      await page.getByRole('button', { name: /tap to play/i }).tap();
      await untilPlaying(page);
      for (const name of ['Settings', 'SettingsCamera']) {
        await page.locator(`[data-button="${name}"]`).tap();
        await page.evaluate(() => window.jamless.advance(0.1));
      }
    };
    await camera();
    const sliders = page.locator('input.slider');
    assert.equal(await sliders.count(), 2);
    const zoom = sliders.first();
    const box = await zoom.boundingBox();
    assert.ok(box.height >= 44, `a slider ${box.height} CSS pixels high`);
    assert.equal(await zoom.inputValue(), '1');
    await zoom.tap({ position: { x: box.width - 4, y: box.height / 2 } });  // the far end: the fastest zoom
    await page.evaluate(() => window.jamless.advance(0.1));
    assert.ok(Number(await zoom.inputValue()) > 2.5, `the slider at ${await zoom.inputValue()}`);
    await page.getByText(/^0\d\.\d\d$/).first().waitFor();  // the value beside it, as set
    await page.evaluate(() => window.jamless.flush());

    await page.reload();
    await page.waitForFunction(() => window.jamless?.ready);
    await camera();
    assert.ok(Number(await page.locator('input.slider').first().inputValue()) > 2.5);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a click on the main menu starts play on a desktop', async () => {
    const page = await open(DESKTOP);
    await page.getByRole('button', { name: /tap to play/i }).click();
    await untilPlaying(page);
    assert.deepEqual(problems, []);
  });

  test('a recorded game ends in the same state as the native play of it, for three levels', async () => {
    assert.ok(existsSync(nativeGame), `${nativeGame} is missing: ./jamless build builds it`);
    const page = await open(DESKTOP);
    const play = { seed: 0, fps: 60, width: 1080, height: 1920 };
    // Level 1's road wins it well before two minutes, so both must stop at its end alike. Level 2 runs on past 14 s,
    // when a car drives the diagonal road drawn there: with the platform's own sine and arc tangent the two builds
    // parted there in the last bits.
    for (const [level, fixture, seconds] of [[1, 'level1-road-tutorial.json', 120],
                                             [2, 'level2-draws-taps-pinches-pans.json', 20],
                                             [4, 'level4-draws-taps-pinches-pans.json', 20]]) {
      const input = join(fixtures, fixture);
      const dataFolder = mkdtempSync(join(tmpdir(), 'jamless-replay-'));  // nothing stored, as in the page's replay
      const native = JSON.parse(execFileSync(nativeGame, [
        'play', '--level', `${level}`, '--seed', `${play.seed}`, '--seconds', `${seconds}`, '--fps', `${play.fps}`,
        '--screen', `${play.width}x${play.height}`, '--input', input, '--data-dir', dataFolder, '--json',
      ], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }));
      rmSync(dataFolder, { recursive: true, force: true });
      if (level === 1) assert.notEqual(native.endedAt, null, 'level 1 ends before the replay does');
      const text = readFileSync(input, 'utf8');
      const web = await page.evaluate(([level, seconds, play, text]) => window.jamless.replayLevel(
        level, play.seed, seconds, play.fps, text, play.width, play.height), [level, seconds, play, text]);
      console.log(`level ${level} with ${fixture} for ${seconds} s: native ${native.stateHash}, WebAssembly ${web.stateHash}`);
      assert.equal(web.problem, '', fixture);
      assert.equal(web.stateHash, native.stateHash, fixture);
    }
    assert.deepEqual(problems, []);
  });
});
