// The page's own store and back button, in Debian's chromium headless: Back twice in a row
// reaches the game twice and the page stays; two saves made while a slow copy to IndexedDB
// runs are both stored, the later one last; and a start that cannot read IndexedDB copies
// nothing over the record stored there. The record here is the language choice, which the
// game saves at once.
// Usage: node tests/web/store.mjs [PAGE_DIR=build/web] [OUT_DIR=build/web-test]

import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { Game, check, launchChromium, sleep } from './common.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(outDir, { recursive: true });

const kLanguages = ['Русский', 'Татарча'];

async function language(game) {
  return (await game.component('MainController', 'GameData')).LanguageIndex;
}

async function choose(game, index) {
  await game.touch('LanguageDropdown');
  await game.touch(`Item ${index}: ${kLanguages[index]}`);
  await game.until(`the language ${index}`, async () => (await language(game)) === index, 10000);
}

async function stored(game, saves) {
  await game.until(`${saves} copies to IndexedDB`, async () => {
    const s = await game.storage();
    return s.saves >= saves && !s.busy;
  }, 20000);
}

async function reload(page, game) {
  await page.reload({ waitUntil: 'load' });
  await game.started();
  await game.waitFrames(2);
}

async function main() {
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir}/index.html is missing (make web)`);
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  const page = await chromium.browser.newPage();
  page.setDefaultTimeout(60000);
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  // A start told so (through the session's store, which outlives a reload) finds IndexedDB
  // failing to open, once.
  await page.evaluateOnNewDocument(() => {
    if (location.pathname !== '/' || sessionStorage.getItem('tovrel-test-unreadable') !== '1') return;
    sessionStorage.removeItem('tovrel-test-unreadable');
    const open = IDBFactory.prototype.open;
    let failed = false;
    IDBFactory.prototype.open = function (...args) {
      if (!failed) {
        failed = true;
        throw new DOMException('IndexedDB cannot be read (test)', 'UnknownError');
      }
      return open.apply(this, args);
    };
  });
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });
  const game = new Game(page);
  let passed = 0;
  try {
    // A page before the game's, which a Back too many would return to.
    await page.goto(`${url}missing-page-before-the-game`);
    await page.goto(url, { waitUntil: 'load' });
    await game.started();
    await game.waitFrames(2);

    // --- Back twice in a row, without a reload ---------------------------------------------
    const startedAt = await page.evaluate(() => {
      // Counted on the way into the game. The compiled code puts its entry in place on the
      // first call, so the count stays in front of whatever it puts there.
      window.tovrelTestBacks = 0;
      let back = Module._tovrel_web_back;
      Object.defineProperty(Module, '_tovrel_web_back', {
        configurable: true,
        get: () => (...args) => {
          window.tovrelTestBacks++;
          return back(...args);
        },
        set: (f) => {
          back = f;
        },
      });
      return Module.tovrelStartedAt;
    });
    for (let n = 1; n <= 2; n++) {
      await page.evaluate(() => history.back());
      await game.until(`Back ${n} reaching the game`, () => page.evaluate(
        (want) => window.tovrelTestBacks === want, n), 10000);
      await game.waitFrames(5);
    }
    check(await page.evaluate((t) => window.Module !== undefined && Module.tovrelStartedAt === t &&
                                     location.pathname === '/', startedAt),
          'two Backs in a row left the game');
    passed++;

    // --- two saves during one slow copy to IndexedDB ----------------------------------------
    let saves = (await game.storage()).saves + 1;
    await choose(game, 1);
    await stored(game, saves);
    await page.evaluate(() => {
      const syncfs = Module.FS.syncfs.bind(Module.FS);
      window.tovrelTestSlowCopies = 0;
      Module.FS.syncfs = (populate, done) => {
        if (populate) return syncfs(populate, done);
        window.tovrelTestSlowCopies++;
        return setTimeout(() => syncfs(populate, done), 5000);
      };
    });
    await choose(game, 0);
    check((await game.storage()).busy, 'the first save is not being copied');
    await choose(game, 1);
    check((await game.storage()).busy, 'the second save came after the slow copy');
    await stored(game, saves + 2);
    const copies = await page.evaluate(() => window.tovrelTestSlowCopies);
    check(copies === 2, `${copies} copies for two saves, one of them made during the other's`);
    saves += 2;
    await reload(page, game);
    check((await language(game)) === 1, 'after the reload the later save is not the record');
    passed++;

    // --- a start that cannot read IndexedDB leaves the stored record alone --------------------
    await page.evaluate(() => sessionStorage.setItem('tovrel-test-unreadable', '1'));
    await reload(page, game);
    const log = await game.logText();
    check(log.includes('browser storage: the saved game cannot be read'),
          `the unreadable store is not in the log:\n${log}`);
    const usable = await page.evaluate(() => Module.tovrelStorage.usable);
    check(usable === false, 'a store that could not be read counts as usable');
    await choose(game, 0);
    await game.waitFrames(30);
    await sleep(500);
    const after = await game.storage();
    check(after.saves === 0 && !after.busy, `a save was copied over the unread store: ${JSON.stringify(after)}`);
    await reload(page, game);
    check((await language(game)) === 1, 'the record stored before the unreadable start was replaced');
    passed++;
    console.log(`${passed} passed, 0 failed`);
  } catch (e) {
    try {
      fs.writeFileSync(path.join(outDir, 'store-failure.png'), await page.screenshot({ type: 'png' }));
    } catch {
      // no picture
    }
    console.error(consoleLines.slice(-30).join('\n'));
    console.error(`at ${page.url()}, history ${await page.evaluate(() => history.length).catch(() => '?')}`);
    console.error(`web store: FAILED: ${e.message}`);
    console.log(`${passed} passed, 1 failed`);
    process.exitCode = 1;
  } finally {
    await chromium.close();
    server.close();
  }
}

main();
