// What a player's visits cost on the wire, counted by the server as it sends: a first visit (up to
// the first frame, then what the service worker fetches in the background), a second visit and
// an offline start, which must take no game file from the network and play on to the map. With
// --throttled OLD_DIR it also times the first frame on slow mobile data (1.6 Mbit/s, 150 ms),
// this build and OLD_DIR side by side in one run.
//
//   node tests/web/visits.mjs [PAGE_DIR] [--throttled OLD_DIR]
//
// Budgets: a first visit of at most 2.5 MB up to its first frame; 0 bytes of game files on the
// second visit and offline. Also: a new build is fetched in the background while the old one
// plays and taken at the next start, with the save kept.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { Game, check, launchChromium, sleep } from './common.mjs';

const args = process.argv.slice(2);
const throttledAt = args.indexOf('--throttled');
const oldDir = throttledAt >= 0 ? path.resolve(args[throttledAt + 1]) : null;
const pageDir = path.resolve((throttledAt === 0 ? args[2] : args[0]) || 'build/web');

const kFirstVisitBudget = 2.5e6;
// The worker itself is asked for again on every visit, to learn of a new build; it is not a
// file of the game.
const gameBytes = (sent) => sent.filter((s) => s.name !== '/sw.js').reduce((n, s) => n + s.bytes, 0);

async function firstFrame(page, timeoutMs = 120000) {
  await page.waitForFunction(() => window.Module && (Module.tovrelFirstFrameAt !== undefined ||
                                                     Module.tovrelPageError || Module.tovrelError),
                             { timeout: timeoutMs, polling: 50 });
  const r = await page.evaluate(() => ({ at: Module.tovrelFirstFrameAt,
                                         error: Module.tovrelPageError || Module.tovrelError }));
  check(!r.error, `the game did not start: ${r.error}`);
  return r.at;
}

// From the language choice through the opening dialog to the map, as a new player.
async function playToMap(game) {
  await game.waitFrames(2);
  await game.touch('PlayButton');
  await game.waitScene('StartScreen');
  await game.waitFrames(10);
  await game.touch('TapToContinue');
  await game.throughOpeningDialog(120000);
}

async function visits() {
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  const figures = {};
  try {
    const page = await chromium.browser.newPage();
    page.setDefaultTimeout(60000);
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const game = new Game(page);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    figures.firstVisitToFirstFrame = gameBytes(server.sent);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                     (Module.tovrelWorker && Module.tovrelWorker.active), { timeout: 60000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    figures.firstVisitWithOfflineCopy = gameBytes(server.sent);

    server.sent.length = 0;
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    await game.started();
    figures.secondVisit = gameBytes(server.sent);
    figures.secondVisitFiles = server.sent.map((s) => s.name);

    server.sent.length = 0;
    await new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    await game.started();
    await playToMap(game);
    figures.offlineStart = gameBytes(server.sent);
    console.log(`visits: ${JSON.stringify(figures)}`);
    check(figures.firstVisitToFirstFrame <= kFirstVisitBudget,
          `a first visit takes ${figures.firstVisitToFirstFrame} bytes (budget ${kFirstVisitBudget})`);
    check(figures.secondVisit === 0, `a second visit fetched ${figures.secondVisitFiles}`);
    check(figures.offlineStart === 0, 'an offline start reached the server');
  } finally {
    await chromium.close();
    server.close();
  }
}

// A player with a save on build A; build B appears on the server (here: A with another version
// and a mark in its page). The visit during which B is found keeps playing A; B is installed
// beside it and waits; the next start, once A's page is closed, opens B with the save as it was.
async function update() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrel-update-'));
  fs.cpSync(pageDir, dir, { recursive: true });
  const server = await serve(dir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  try {
    let page = await chromium.browser.newPage();
    await page.setViewport({ width: 844, height: 390, hasTouch: true });
    let game = new Game(page);
    await page.goto(url, { waitUntil: 'load' });
    await game.started(60000);
    await game.waitFrames(2);
    await game.touch('LanguageDropdown');
    await game.touch('Item 1: Татарча');
    await game.until('the save stored', async () => (await game.storage()).saves > 0, 20000);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                     (Module.tovrelWorker && Module.tovrelWorker.active), { timeout: 60000 });

    const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const version = /const kVersion = "([0-9a-f]+)"/.exec(worker)[1];
    fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(version, `${version}b`));
    for (const name of ['index.html', 'sw.js']) {
      for (const ext of ['.br', '.gz']) fs.rmSync(path.join(dir, name + ext), { force: true });
    }
    fs.writeFileSync(path.join(dir, 'index.html'),
                     fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8').replace('<body>', '<body data-build="b">'));

    await page.reload({ waitUntil: 'load' });
    await game.started(60000);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await game.until('the new build installed in the background', () => page.evaluate(
      () => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)), 30000);
    check(await page.evaluate(() => !document.body.dataset.build), 'the new build took over the open game');
    await page.close();

    page = await chromium.browser.newPage();
    await page.setViewport({ width: 844, height: 390, hasTouch: true });
    game = new Game(page);
    await game.until('the new build at the next start', async () => {
      await page.goto(url, { waitUntil: 'load' });
      return page.evaluate(() => document.body.dataset.build === 'b');
    }, 30000);
    await game.started(60000);
    await game.waitFrames(2);
    const kept = await game.component('MainController', 'GameData');
    check(kept.LanguageIndex === 1, `the save after the update: ${JSON.stringify(kept)}`);
    const caches = await page.evaluate(() => caches.keys());
    check(caches.length === 1 && caches[0].endsWith(`${version}b`), `caches after the update: ${caches}`);
    console.log(`update: ${version} -> ${version}b at the next start, save kept, caches ${caches}`);
  } finally {
    await chromium.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The first frame on slow mobile data, on a fresh profile each.
async function throttledFirstFrame(dir) {
  const server = await serve(dir, '127.0.0.1', 0);
  const chromium = await launchChromium();
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load', timeout: 180000 });
    const at = await firstFrame(page, 180000);
    return { firstFrameMs: Math.round(at), bytes: server.bytesSent };
  } finally {
    await chromium.close();
    server.close();
  }
}

async function main() {
  await visits();
  await update();
  if (oldDir) {
    const now = await throttledFirstFrame(pageDir);
    const before = await throttledFirstFrame(oldDir);
    console.log(`throttled first frame: this build ${now.firstFrameMs} ms (${now.bytes} bytes), ` +
                `${path.basename(oldDir)} ${before.firstFrameMs} ms (${before.bytes} bytes)`);
    check(now.firstFrameMs <= 10000, `the throttled first frame came after ${now.firstFrameMs} ms`);
  }
  console.log('web visits: passed');
}

main().catch((e) => {
  console.error(`web visits: FAILED: ${e.message}`);
  process.exit(1);
});
