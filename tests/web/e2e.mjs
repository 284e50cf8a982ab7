// The browser build played in Debian's chromium, headless, through its DevTools protocol: a new
// player chooses the second language, hears the greeting, waits through the preloader and the
// opening dialog, reaches the map and wins the colour sort, all with real touch events (a
// second finger is ignored; the back button and Escape are the game's Back). The picture must
// not be blank; a reload must keep coins, language and progress; the canvas must follow the
// page's size; the interface must keep to the safe area the page reports; a hidden page must
// stop the clock; a save whose copy to IndexedDB fails must leave the previous record in place.
//
//   node tests/web/e2e.mjs [PAGE_DIR] [OUT_DIR]     (defaults: build/web, build/web-test)
//
// The game runs in real time in the page, so every step waits for what the game reports
// through `tovrel_automation`, with generous limits, rather than for fixed times.

import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { Game, check, kCoinNames, launchChromium, pictureStats, sleep, solvePours } from './common.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(outDir, { recursive: true });

async function main() {
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir}/index.html is missing (make web)`);
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  const browser = chromium.browser;
  const figures = {};
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(60000);
    const consoleLines = [];
    page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
    let downloaded = 0;
    page.on('response', async (r) => {
      const length = Number(r.headers()['content-length'] || 0);
      downloaded += length;
    });
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    const game = new Game(page);
    try {
      // --- first visit: a new player --------------------------------------------------
      await page.goto(url, { waitUntil: 'load' });
      await game.started(60000);
      await page.waitForFunction(() => Module.tovrelFirstFrameAt !== undefined, { timeout: 30000 });
      figures.firstFrameMs = await page.evaluate(() => Math.round(Module.tovrelFirstFrameAt));
      figures.downloadBytes = downloaded;
      check(await page.evaluate(() => document.getElementById('loading').classList.contains('done')),
            'the loading screen is still shown after the start');
      const canvas = await page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return { w: Math.round(r.width), h: Math.round(r.height) };
      });
      check(canvas.w === 1280 && canvas.h === 720, `the canvas does not fill the page: ${JSON.stringify(canvas)}`);

      // A second tab of the same game does not start: it would keep its own copy of the record.
      // Also where web locks are missing (a page that is not a secure context).
      for (const withLocks of [true, false]) {
        const second = await browser.newPage();
        if (!withLocks) {
          await second.evaluateOnNewDocument(() => {
            Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
          });
        }
        try {
          await second.goto(url, { waitUntil: 'load' });
          await second.waitForFunction(() => window.Module && Module.tovrelError !== undefined,
                                       { timeout: 60000 });
          const refusal = await second.evaluate(() => ({
            error: Module.tovrelError,
            started: Module.tovrelStartedAt !== undefined,
            shown: document.getElementById('status').textContent,
            box: (() => {
              const r = document.getElementById('status').getBoundingClientRect();
              return r.width > 0 && r.left >= 8 && r.top >= 8 && r.right <= innerWidth - 8 &&
                r.bottom <= innerHeight - 8;
            })(),
          }));
          check(!refusal.started && /another tab/.test(refusal.error) &&
                /другой вкладке/.test(refusal.shown) && refusal.box,
                `a second tab (web locks ${withLocks ? 'on' : 'off'}): ${JSON.stringify(refusal)}`);
        } finally {
          await second.close();
        }
      }

      check((await game.scene()) === 'ChangeLanguage', 'the game does not open on the language choice');
      await game.waitFrames(2);
      await game.touch('LanguageDropdown');
      await game.touch('Item 1: Татарча');
      await game.until('the second language', async () =>
        (await game.component('PlayButton Label', 'Label')).text === 'Уйнарга', 10000);
      await game.touch('PlayButton');
      await game.waitScene('StartScreen');
      const greeting = (await game.component('StartScreen', 'StartScreen')).greeting || '';
      check(/voices\/tatar\/greeting\.ogg$/.test(greeting), `greeting: ${greeting}`);
      await game.waitFrames(10);
      await game.touch('TapToContinue');
      await game.waitScene('PreloaderScene');
      await game.waitScene('FirstCutScene', 30000);

      // The opening dialog, line by line with the Next button.
      await game.throughOpeningDialog(120000);

      // The map, then the colour sort.
      await game.curtainOpen();
      await game.waitFrames(30);
      await game.touch('ColorRiver');
      await game.waitScene('WaterColorSortPuzzleScene', 30000);
      await game.waitFrames(30);
      const puzzle = await game.component('WaterColorSortPuzzle', 'WaterColorSortPuzzleController');
      const count = puzzle.bottles;
      check(count >= 3, `bottles: ${count}`);
      const row = [];
      for (let i = 1; i <= count; i++) {
        const bottle = await game.component(`Bottle${i}`, 'Bottle');
        row.push((bottle.colors || '').split(',').filter(Boolean).map((n) => kCoinNames.indexOf(n)));
      }
      const pours = solvePours(row);
      check(pours, `the puzzle has no solution: ${JSON.stringify(row)}`);
      // The browser's back button is the game's Back: here it opens the settings; Escape
      // closes them again.
      const settingsOpen = async () => (await game.object('SettingsPopup')).active === true;
      check(!(await settingsOpen()), 'the settings are open before Back');
      await page.evaluate(() => history.back());
      await game.until('the settings opened by the back button', settingsOpen, 10000);
      check((await game.component('MainController', 'MainController')).IsPause === true,
            'the game goes on under the settings');
      await page.keyboard.press('Escape');
      await game.until('the settings closed by Escape', async () => !(await settingsOpen()), 10000);
      await game.waitFrames(5);

      // Two fingers: the first is the pointer, the second changes nothing. The first finger
      // lands on the first giver, the second on another bottle and lifts first: only the
      // giver is selected (a second pointer would have poured or selected the other one).
      const giver = `Bottle${pours[0][0] + 1}`;
      const other = `Bottle${pours[0][0] === 0 ? 2 : 1}`;
      const a = await game.pointOf(giver);
      const b = await game.pointOf(other);
      const cdp = await page.createCDPSession();
      const touchEvent = (type, points) => cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
      await touchEvent('touchStart', [{ ...a, id: 1 }]);
      await game.waitFrames(2);
      await touchEvent('touchStart', [{ ...a, id: 1 }, { ...b, id: 2 }]);
      await game.waitFrames(2);
      await touchEvent('touchEnd', [{ ...a, id: 1 }]);
      await game.waitFrames(2);
      await touchEvent('touchEnd', []);
      await game.waitFrames(3);
      const selected = (await game.component('WaterColorSortPuzzle', 'WaterColorSortPuzzleController'))
        .selectedBottle;
      check(selected === giver, `after a two-finger touch the selection is '${selected}', not ${giver}`);
      await game.touch(giver);
      await sleep(250);
      check((await game.component('WaterColorSortPuzzle', 'WaterColorSortPuzzleController'))
        .selectedBottle === '', 'a second tap on the giver does not put it back');

      await page.evaluate(() => Module.ccall('tovrel_web_frame_stats', 'string', ['number'], [1]));
      const money0 = (await game.component('MainController', 'GameData')).Money;
      for (const [from, to] of pours) {
        await game.touch(`Bottle${from + 1}`);
        await sleep(250);
        await game.touch(`Bottle${to + 1}`);
        await sleep(600);
      }
      await game.until('the win', async () =>
        (await game.component('WinPopup', 'WinPopup')).visible === true, 20000);
      figures.colourSortFrame = JSON.parse(await page.evaluate(
        () => Module.ccall('tovrel_web_frame_stats', 'string', ['number'], [0])));
      const reward = puzzle.score;
      const data = await game.component('MainController', 'GameData');
      check(data.Money === money0 + reward, `money ${data.Money}, expected ${money0 + reward}`);
      check(String(data.SavingScenes).includes('WaterColorSortPuzzleScene'),
            `progress: ${data.SavingScenes}`);
      await game.until('the save stored', async () => {
        const s = await game.storage();
        return s.saves > 0 && !s.busy;
      }, 20000);

      await game.waitFrames(10);
      const png = await page.screenshot({ type: 'png' });
      fs.writeFileSync(path.join(outDir, 'colour-sort-won.png'), png);
      const stats = await pictureStats(page, png);
      check(stats.width === 1280 && stats.height === 720, `screenshot ${stats.width}x${stats.height}`);
      check(stats.colours > 50 && stats.darkShare < 0.5, `the picture looks blank: ${JSON.stringify(stats)}`);

      // --- a reload: the record comes back from IndexedDB ----------------------------------
      await page.reload({ waitUntil: 'load' });
      await game.started(60000);
      await game.waitFrames(2);
      const kept = await game.component('MainController', 'GameData');
      check(kept.Money === money0 + reward, `after the reload: money ${kept.Money}`);
      check(kept.LanguageIndex === 1, `after the reload: language ${kept.LanguageIndex}`);
      check(String(kept.SavingScenes).includes('WaterColorSortPuzzleScene'),
            `after the reload: progress ${kept.SavingScenes}`);
      check((await game.component('LanguageDropdown', 'Dropdown')).value === 1,
            'after the reload: the language choice shows the first language');

      // --- the canvas follows the page: another shape (a tablet's 4:3), then back --------
      const canvasIs = (w, h) => game.until(`the canvas at ${w}x${h}`, () => page.evaluate(
        (cw, ch) => Module.canvas.width === cw && Module.canvas.height === ch, w, h), 10000);
      await page.setViewport({ width: 1024, height: 768, hasTouch: true });
      await canvasIs(1024, 768);
      await game.waitFrames(3);
      const shot = await game.ask('screenshot /tmp/resized.png');
      check(shot.width === 1024 && shot.height === 768,
            `the game draws ${shot.width}x${shot.height} in a 1024x768 page`);
      check(await page.evaluate(() => Module.FS.stat('/tmp/resized.png').size > 1000),
            'the automation screenshot is empty');
      await page.setViewport({ width: 1280, height: 720, hasTouch: true });
      await canvasIs(1280, 720);
      await game.waitFrames(3);

      // --- a notched phone's safe area reaches the game: the coin counter moves in by it --
      const counterAt = async () => (await game.object('CoinCounter')).position;
      const before = await counterAt();
      const insets = { top: 0, left: 44, bottom: 21, right: 44 };
      let viaDevTools = true;
      try {
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      } catch (e) {
        // Without the override the probe is given the same padding, as a phone's CSS would.
        viaDevTools = false;
        await page.evaluate((i) => {
          document.getElementById('safe-area-probe').style.padding =
            `${i.top}px ${i.right}px ${i.bottom}px ${i.left}px`;
        }, insets);
      }
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      const reported = await game.until('the page reading the safe area', () => page.evaluate(
        (l) => Module.tovrelSafeInsets && Module.tovrelSafeInsets.left === l && Module.tovrelSafeInsets,
        insets.left), 10000);
      check(reported.top === 0 && reported.right === 44 && reported.bottom === 21,
            `the page reports the safe area as ${JSON.stringify(reported)}`);
      await game.waitFrames(3);
      const inset = await counterAt();
      check(Math.abs(inset[0] - before[0] - 44) < 0.5 && Math.abs(inset[1] - before[1]) < 0.5,
            `the coin counter at ${inset} with the safe area, ${before} without ` +
            `(${viaDevTools ? 'DevTools override' : 'probe padding'})`);
      if (viaDevTools) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
      else await page.evaluate(() => { document.getElementById('safe-area-probe').style.padding = ''; });
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await game.until('the safe area gone', () => page.evaluate(
        () => Module.tovrelSafeInsets.left === 0), 10000);
      await game.waitFrames(3);
      const back = await counterAt();
      check(Math.abs(back[0] - before[0]) < 0.5, `the coin counter back at ${back}, not ${before}`);
      console.log(`safe area: ${JSON.stringify(reported)} via ` +
                  `${viaDevTools ? 'the DevTools override' : 'the probe'}; coin counter x ` +
                  `${before[0]} -> ${inset[0]}`);

      // --- a hidden page keeps its time and its sound off --------------------------------
      const setVisibility = (state) => page.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
      await game.waitFrames(5);
      await setVisibility('hidden');
      const hiddenAt = await game.time();
      await sleep(700);
      check((await game.time()) === hiddenAt, 'the clock ran on while the page was hidden');
      const audioWhileHidden = await page.evaluate(() =>
        Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
      check(audioWhileHidden === 'suspended', `sound while hidden: ${audioWhileHidden}`);
      await setVisibility('visible');
      await game.until('the clock running again', async () => (await game.time()) > hiddenAt, 10000);
      await game.until('the sound back', () => page.evaluate(
        () => Module.SDL2.audioContext.state === 'running'), 10000);

      // --- the browser's back button stays in the game (it is the game's Back) -----------
      const startedAt = await page.evaluate(() => Module.tovrelStartedAt);
      await page.evaluate(() => history.back());
      await game.waitFrames(10);
      check(await page.evaluate((t) => window.Module && Module.tovrelStartedAt === t, startedAt),
            'the back button left the game');
      check((await game.scene()) === 'ChangeLanguage', 'the back button changed the scene');

      // --- a save that cannot be stored: logged, and the stored record stays -----------
      await page.evaluate(() => {
        Module.FS.syncfs = (populate, done) => setTimeout(() => done(new Error('disk full (test)')), 0);
      });
      await game.ask('log');
      await game.touch('LanguageDropdown');
      await game.touch('Item 0: Русский');
      await game.until('the failed copy', async () => (await game.storage()).failures > 0, 10000);
      await game.waitFrames(3);
      const log = await game.logText();
      check(log.includes('browser storage: the save was not stored (disk full (test))'),
            `the failed copy is not in the log:\n${log}`);
      await page.reload({ waitUntil: 'load' });
      await game.started(60000);
      await game.waitFrames(2);
      const after = await game.component('MainController', 'GameData');
      check(after.LanguageIndex === 1 && after.Money === money0 + reward,
            `the stored record changed after a failed copy: ${JSON.stringify(after)}`);
      // --- a file needed later on is broken: the canvas says why and what to do ----------
      await page.evaluate(() => {
        for (const n of [1, 2, 3]) Module.FS.writeFile(`/assets/colorsort/level_${n}.json`, '{');
      });
      await game.touch('PlayButton');
      await game.waitScene('StartScreen');
      await game.waitFrames(10);
      await game.touch('TapToContinue');
      await game.waitScene('MapScene', 30000);
      await game.waitFrames(30);
      await game.touch('ColorRiver');
      await game.until('the failure reported', () => page.evaluate(() => !!Module.tovrelError), 30000);
      const why = await page.evaluate(() => Module.tovrelError);
      check(/colorsort\/level_\d\.json/.test(why), `the failure does not name the file: ${why}`);
      await game.waitFrames(3);
      const message = (await game.component('FailureText', 'Label')).text || '';
      // The player's saved language is Tatar here, and so is the page.
      check(await page.evaluate(() => Module.tovrelLanguage) === 'tt', 'the page is not in Tatar');
      check(message.includes(why) && message.startsWith('Уен дәвам итә алмый.') && message.includes('битне яңартыгыз'),
            `the canvas does not show the failure: ${message}`);
      const failedShot = await page.screenshot({ type: 'png' });
      fs.writeFileSync(path.join(outDir, 'later-failure.png'), failedShot);
      check((await pictureStats(page, failedShot)).colours > 2, 'the failure screen is blank');
      figures.downloadMB = +(figures.downloadBytes / 1048576).toFixed(2);
      console.log(`web e2e: passed ${JSON.stringify(figures)}`);
    } catch (e) {
      try {
        fs.writeFileSync(path.join(outDir, 'failure.png'), await page.screenshot({ type: 'png' }));
      } catch {
        // no picture
      }
      console.error(consoleLines.slice(-40).join('\n'));
      throw e;
    }
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web e2e: FAILED: ${e.message}`);
  process.exit(1);
});
