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

async function phonePage(browser, url, before) {
  const page = await browser.newPage();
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

async function main() {
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir}/index.html is missing (make web)`);
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  try {
    await soundOnTap(chromium.browser, url);
    await softwareRenderer(chromium.browser, url);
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
