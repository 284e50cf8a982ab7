// A new player's first minutes with a finger only, on a phone held sideways and upright
// (844x390 and 390x844 at 3x) and a tablet (1024x768 at 2x), in Debian's chromium headless with
// touch emulation: the language, the greeting, the opening dialog, the map, the settings and a
// move in the colour sort, every tap a DevTools touch (Input.dispatchTouchEvent) that must land,
// which the game's state shows after each one.
//
// Every tap lands off the control's centre, at a corner of the 44x44 CSS px square around it:
// the tap area is centred on that centre, so a tap that lands there shows the control takes a
// finger 44 CSS px wide and tall. The game reads a touch in whole CSS pixels (the browser's
// touch points reach it so), so the corner is the whole pixel nearest to it on the inside, on
// whichever side that lies farther out: each tap is 21.5 to 22 CSS px off the centre each way
// (43 to 44 px squares), and the least of them is printed.
//
//   node tests/web/touch.mjs [PAGE_DIR] [OUT_DIR]     (defaults: build/web, build/web-test)

import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { Game, check, kCoinNames, launchChromium, pictureStats, sleep, solvePours } from './common.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(outDir, { recursive: true });

const kShapes = [
  { name: 'phone-sideways', width: 844, height: 390, deviceScaleFactor: 3 },
  { name: 'phone-upright', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: 'tablet', width: 1024, height: 768, deviceScaleFactor: 2 },
];
// Half of the 44 CSS px a finger needs.
const kReach = 22;

async function playAsANewPlayer(browser, url, shape) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport({ width: shape.width, height: shape.height,
                           deviceScaleFactor: shape.deviceScaleFactor, isMobile: true, hasTouch: true });
  await page.goto(url, { waitUntil: 'load' });
  const game = new Game(page);
  await game.started(60000);
  await game.waitFrames(2);
  const cdp = await page.createCDPSession();
  const taps = [];
  let least = kReach;

  const shot = async (step) => {
    const png = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(outDir, `touch-${shape.name}-${step}.png`), png);
    const stats = await pictureStats(page, png);
    check(stats.colours > 20, `${shape.name} ${step}: the picture is nearly blank: ${JSON.stringify(stats)}`);
  };
  const tapPoint = (name) => page.evaluate((n) => JSON.parse(
    Module.ccall('tovrel_web_tap_point', 'string', ['string'], [n])).ok, name);
  // One finger down and up at a corner of the control's square; `landed` tells from the game's
  // state that it reached the control.
  const tap = async (name, what, landed) => {
    const centre = await game.pointOf(name);
    // The whole pixel the game will read, and the middle of it to send: on each axis the side
    // whose last whole pixel inside the square lies farther out, at least 21.5 CSS px.
    const inside = (c) => {
      const after = Math.floor(c + kReach);
      const before = Math.ceil(c - kReach);
      return after - c >= c - before ? after : before;
    };
    const px = { x: inside(centre.x), y: inside(centre.y) };
    const at = { x: px.x + 0.5, y: px.y + 0.5 };
    least = Math.min(least, Math.abs(px.x - centre.x), Math.abs(px.y - centre.y));
    check(at.x >= 0 && at.y >= 0 && at.x <= shape.width && at.y <= shape.height,
          `${shape.name}: ${name} at ${JSON.stringify(centre)} leaves no room for a finger on the screen`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...at, id: 1 }] });
    await game.waitFrames(1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await game.until(`${shape.name}: a tap at ${JSON.stringify(px)}, the corner of a ${2 * kReach} CSS px square ` +
                     `around the centre ${JSON.stringify(centre)} of ${name}, to ${what}`, landed, 15000);
    taps.push(name);
    // The first tap in a tab asks for full screen; the player here stays in the page.
    if (await page.evaluate(() => !!document.fullscreenElement)) {
      await page.evaluate(() => document.exitFullscreen());
      await game.until('full screen left', () => page.evaluate(() => !document.fullscreenElement), 10000);
    }
  };

  check((await game.scene()) === 'ChangeLanguage', `${shape.name}: the game opens on ${await game.scene()}`);
  await shot('language');
  await tap('LanguageDropdown', 'open the language list', () => tapPoint('Item 1: Татарча'));
  await tap('Item 1: Татарча', 'choose Tatar', async () =>
    (await game.component('PlayButton Label', 'Label')).text === 'Уйнарга');
  await tap('PlayButton', 'go on to the greeting', async () => (await game.scene()) === 'StartScreen');
  await game.curtainOpen();
  await game.waitFrames(10);
  await tap('TapToContinue', 'leave the greeting', async () => (await game.scene()) === 'PreloaderScene');
  await game.waitScene('FirstCutScene', 30000);
  await game.waitFrames(10);
  await shot('dialog');

  // The opening dialog, a line a tap, until it opens the map.
  const dialogEnd = Date.now() + 120000;
  while ((await game.scene()) === 'FirstCutScene') {
    check(Date.now() < dialogEnd, `${shape.name}: the opening dialog does not end`);
    // The dialog is gone once its last line has opened the map.
    const dialog = await game.component('HeroesDialog', 'HeroesDialog').catch(() => null);
    if (!dialog || dialog.isBlockButton || !(await tapPoint('NextButton'))) {
      await sleep(200);
      continue;
    }
    await tap('NextButton', `leave line ${dialog.currentDialogDataIndex}`, async () => {
      const now = await game.component('HeroesDialog', 'HeroesDialog').catch(() => null);
      return !now || now.currentDialogDataIndex > dialog.currentDialogDataIndex || now.isBlockButton;
    });
  }
  await game.waitScene('MapScene', 30000);
  await game.waitFrames(30);
  await shot('map');

  await tap('ColorRiver', 'open the colour sort', async () => (await game.scene()) === 'WaterColorSortPuzzleScene');
  await game.curtainOpen();
  await game.waitFrames(30);
  const settingsOpen = async () => (await game.object('SettingsPopup')).active === true;
  await tap('SettingsButton', 'open the settings', settingsOpen);
  await game.waitFrames(30);
  await shot('settings');
  await tap('SettingsCloseButton', 'close the settings', async () => !(await settingsOpen()));
  await game.waitFrames(30);

  const puzzle = () => game.component('WaterColorSortPuzzle', 'WaterColorSortPuzzleController');
  const row = [];
  for (let i = 1; i <= (await puzzle()).bottles; i++) {
    const bottle = await game.component(`Bottle${i}`, 'Bottle');
    row.push((bottle.colors || '').split(',').filter(Boolean).map((n) => kCoinNames.indexOf(n)));
  }
  const pours = solvePours(row);
  check(pours && pours.length > 0, `${shape.name}: no pour to make in ${JSON.stringify(row)}`);
  const [from, to] = pours[0];
  const giver = `Bottle${from + 1}`;
  const receiver = `Bottle${to + 1}`;
  const before = (await game.component(receiver, 'Bottle')).colors || '';
  await tap(giver, 'lift it', async () => (await puzzle()).selectedBottle === giver);
  await shot('game');
  await tap(receiver, 'pour into it', async () => (await puzzle()).selectedBottle === '' &&
    ((await game.component(receiver, 'Bottle')).colors || '') !== before);

  const log = await game.logText();
  check(!/^error:/m.test(log), `${shape.name}: errors in the game's log:\n${log}`);
  console.log(`touch: ${shape.name} (${shape.width}x${shape.height} at ${shape.deviceScaleFactor}x): ` +
              `${taps.length} taps landed at least ${least.toFixed(2)} CSS px off their controls' centres each way: ` +
              `${[...new Set(taps)].join(', ')}`);
  await context.close();
}

async function main() {
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir}/index.html is missing (make web)`);
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  try {
    for (const shape of kShapes) await playAsANewPlayer(chromium.browser, url, shape);
    console.log('web touch: passed');
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web touch: FAILED: ${e.message}`);
  process.exit(1);
});
