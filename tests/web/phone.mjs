// The page as a phone meets it, in Debian's chromium headless with phone emulation (844x390 at
// 3x, touch): sound unlocked by the first tap as a phone's browser allows it, the software
// renderer filling the screen with taps landing where things are drawn, the page in the
// player's language, and a broken download reported in it instead of a game without text.
//
//   node tests/web/phone.mjs [PAGE_DIR] [OUT_DIR]     (defaults: build/web, build/web-test)

import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { Game, check, launchChromium, pictureStats } from './common.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(outDir, { recursive: true });

const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// `owner`: the browser or one of its contexts.
async function phonePage(owner, url, before) {
  const page = await owner.newPage();
  page.setDefaultTimeout(60000);
  const lines = [];
  page.on('console', (m) => lines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  page.consoleLines = lines;
  await page.setViewport(kPhone);
  if (before) await before(page);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Headless chromium starts audio running and counts the page as activated before any touch, so
// the test makes the page as a phone has it: the context suspended, then a real touch through
// the DevTools protocol. The resume must come from an activation event (never touchstart) and
// the context must run; a second suspension is lifted by the next tap again.
async function soundOnTap(browser, url) {
  const page = await phonePage(browser, url);
  const game = new Game(page);
  await game.started(60000);
  await game.waitFrames(2);
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  for (const round of [1, 2]) {
    const state = await page.evaluate(async () => {
      const ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (!ctx) return 'none';
      await ctx.suspend();
      window.resumedIn = [];
      if (!ctx.tovrelSpied) {
        const resume = ctx.resume.bind(ctx);
        ctx.resume = () => {
          window.resumedIn.push(window.event ? window.event.type : 'outside any event');
          return resume();
        };
        ctx.tovrelSpied = true;
      }
      return ctx.state;
    });
    check(state === 'suspended', `round ${round}: the audio context is ${state}, not suspended`);
    await touch('touchStart', [{ x: 20, y: 370, id: 1 }]);
    await game.waitFrames(2);
    const afterStart = await page.evaluate(() => window.resumedIn.slice());
    check(afterStart.length === 0, `round ${round}: sound was resumed on touchstart: ${afterStart}`);
    await touch('touchEnd', []);
    await game.until(`round ${round}: the sound running after the tap`, () => page.evaluate(
      () => Module.SDL2.audioContext.state === 'running'), 10000);
    const resumedIn = await page.evaluate(() => window.resumedIn);
    check(resumedIn.length > 0 && resumedIn.every((t) => ['pointerup', 'touchend', 'click', 'keydown'].includes(t)),
          `round ${round}: resumed in ${JSON.stringify(resumedIn)}`);
    console.log(`phone: sound resumed in ${resumedIn.join(', ')} (round ${round})`);
  }
  // The first tap in a tab asked for full screen; a player who leaves it keeps playing.
  await game.until('full screen after the first tap', () => page.evaluate(() => !!document.fullscreenElement), 10000);
  await page.evaluate(() => document.exitFullscreen());
  await game.until('full screen left', () => page.evaluate(() => !document.fullscreenElement), 10000);
  await game.touch('LanguageDropdown');
  await game.until('the game answering after full screen', () => page.evaluate(() => JSON.parse(
    Module.ccall('tovrel_web_tap_point', 'string', ['string'], ['Item 1: Татарча'])).ok), 5000);
  await page.close();
}

// `?renderer=software` at 3x: the picture reaches the screen's far corner and a tap on the
// language list opens it.
async function softwareRenderer(browser, url) {
  const page = await phonePage(browser, `${url}?renderer=software`);
  const game = new Game(page);
  await game.started(60000);
  await game.waitFrames(5);
  const log = await game.logText();
  check(/renderer: software/.test(log), `not the software renderer:\n${log}`);
  const png = await page.screenshot({ type: 'png' });
  fs.writeFileSync(path.join(outDir, 'phone-software.png'), png);
  const stats = await pictureStats(page, png, { x0: 0.5, y0: 0.5 });
  check(stats.colours > 20, `the lower right quarter is nearly empty: ${JSON.stringify(stats)}`);
  check(!(await page.evaluate(() => JSON.parse(Module.ccall('tovrel_web_tap_point', 'string',
    ['string'], ['Item 1: Татарча'])).ok)), 'the language list is open before the tap');
  await game.touch('LanguageDropdown');
  await game.until('the language list opened by the tap', () => page.evaluate(() => JSON.parse(
    Module.ccall('tovrel_web_tap_point', 'string', ['string'], ['Item 1: Татарча'])).ok), 5000);
  console.log(`phone: software renderer at 3x, lower right quarter ${stats.colours} colours`);
  await page.close();
}

// A Tatar browser gets the page in Tatar and the Tatar voices only; the Russian ones come when
// the player picks Russian.
async function pageLanguage(browser, url) {
  const page = await phonePage(browser, url, (p) => p.evaluateOnNewDocument(() => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['tt-RU', 'ru'] });
    // The test's browser counts the page as tapped from the start; a phone's does not.
    Object.defineProperty(UserActivation.prototype, 'hasBeenActive', { get: () => false });
    window.persistAsked = 0;
    const persist = StorageManager.prototype.persist;
    StorageManager.prototype.persist = function () {
      window.persistAsked++;
      return persist.call(this);
    };
  }));
  const game = new Game(page);
  const title = await page.evaluate(() => [document.documentElement.lang, document.title]);
  check(title[0] === 'tt' && title[1] === 'Товрел әкиятләре', `the page in ${title}`);
  await game.started(60000);
  const packs = () => page.evaluate(() => Object.keys(Module.tovrelPacksLoaded).sort().join(','));
  check((await packs()) === 'tatar', `voices at the start: ${await packs()}`);
  check(await page.evaluate(() => Module.FS.analyzePath('/generated/voices/tatar/greeting.ogg').exists &&
                                  !Module.FS.analyzePath('/generated/voices/russian/greeting.ogg').exists),
        'the start does not hold the Tatar voices alone');
  // A new player starts the game in the page's language, not the game's first one.
  const data = await game.component('MainController', 'GameData');
  check(data.LanguageIndex === 1, `a new Tatar player starts in language ${data.LanguageIndex}`);
  // The first scene's music, asked for at once, waits for the first tap (nothing sounds before
  // it on a phone), and its absence meanwhile is no error.
  const musicHere = () => page.evaluate(() =>
    Module.FS.readdir('/generated/sound').some((n) => /^music_.*\.ogg$/.test(n)));
  await game.until('the music asked for', () => page.evaluate(() => Module.tovrelMusicWaiting() > 0), 20000);
  await game.waitFrames(10);
  check(!(await musicHere()), 'the music was fetched before the first tap');
  await page.touchscreen.tap(20, 370);
  await game.until('the music fetched after the tap', musicHere, 20000);
  // It was asked for before it was there, and plays once it has arrived.
  const music = await game.until('the music playing once it arrived', async () => {
    const source = await game.component('MusicSource', 'AudioSource');
    return source.isPlaying && /^music_/.test(source.clip) && source;
  }, 20000);
  const log = await game.logText();
  check(!/^error: cannot load sound .*music_/m.test(log) && /^info: sound .*music_.*not here yet/m.test(log),
        `the music on its way is logged as an error, or not told:\n${log}`);
  const saved = () => page.evaluate(() => localStorage.getItem('tovrel-tales-language'));
  await game.waitFrames(2);
  for (const [item, code, loaded] of [['Item 1: Татарча', 'tt', 'tatar'], ['Item 0: Русский', 'ru', 'russian,tatar']]) {
    await game.touch('LanguageDropdown');
    await game.touch(item);
    await game.until(`the page following the saved language ${code}`, async () => (await saved()) === code, 20000);
    await game.until(`the voices ${loaded}`, async () => (await packs()) === loaded, 20000);
  }
  console.log(`phone: ${music.clip} fetched when first played, playing once it arrived`);
  const asked = await page.evaluate(() => window.persistAsked);
  check(asked === 1, `the browser was asked to keep the saves ${asked} times over two saves`);
  await page.close();
}

// A download missing, cut short or damaged stops the start with that error in the page's
// language and a button to reload, laid out inside the screen; the game does not start.
async function brokenDownloads(browser, url) {
  const cases = [
    { kind: 'missing', text: /Не удалось скачать игру/, alter: (r) => r.respond({ status: 404, body: 'not found' }) },
    { kind: 'cut', text: /скачалась не полностью/, alter: async (r, body) => r.respond({ status: 200, body: body.subarray(0, body.length >> 1) }) },
    { kind: 'damaged', text: /повреждены/, alter: async (r, body) => {
      const bad = Buffer.from(body);
      bad[bad.length >> 1] ^= 0xff;
      return r.respond({ status: 200, body: bad });
    } },
  ];
  for (const which of ['.data', '.wasm', '.pack']) {
    for (const c of cases) {
      if (which === '.wasm' && c.kind === 'cut') continue;  // a cut wasm does not compile: damaged
      // A context of its own: no service worker or cache of an earlier visit answers for the server.
      const context = await browser.createBrowserContext();
      const page = await phonePage(context, url, async (p) => {
        await p.setRequestInterception(true);
        p.on('request', async (r) => {
          if (!r.url().endsWith(which)) return r.continue();
          const body = Buffer.from(await (await fetch(r.url())).arrayBuffer());
          return c.alter(r, body);
        });
      });
      await page.waitForFunction(() => Module.tovrelPageError || Module.tovrelStartedAt !== undefined,
                                 { timeout: 60000 });
      const shown = await page.evaluate(() => {
        const box = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, shown: r.width > 0 };
        };
        return { kind: Module.tovrelPageError, started: Module.tovrelStartedAt !== undefined,
                 text: document.getElementById('status').textContent, status: box('status'),
                 reload: box('reload'), reloadText: document.getElementById('reload').textContent };
      });
      const expected = which === '.wasm' && c.kind !== 'missing' ? 'damaged' : c.kind;
      const inside = (b) => b.shown && b.left >= 8 && b.top >= 8 && b.right <= kPhone.width - 8 &&
          b.bottom <= kPhone.height - 8;
      check(!shown.started && shown.kind === expected && (expected === c.kind ? c.text.test(shown.text) : true) &&
            inside(shown.status) && inside(shown.reload) && shown.reloadText === 'Обновить',
            `${which} ${c.kind}: ${JSON.stringify(shown)}`);
      if (which === '.data' && c.kind === 'cut') {
        fs.writeFileSync(path.join(outDir, 'phone-cut-download.png'), await page.screenshot({ type: 'png' }));
      }
      await context.close();
    }
  }
  console.log('phone: a missing, cut or damaged .data, .wasm or voice pack is reported in the page');
}

async function main() {
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir}/index.html is missing (make web)`);
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  try {
    await soundOnTap(chromium.browser, url);
    await softwareRenderer(chromium.browser, url);
    await pageLanguage(chromium.browser, url);
    await brokenDownloads(chromium.browser, url);
    console.log('web phone: passed');
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web phone: FAILED: ${e.message}`);
  process.exit(1);
});
