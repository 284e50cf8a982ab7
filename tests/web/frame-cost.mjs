// The match-3 scene's frame cost in the browser against the desktop: both games start from the
// same record, are driven by automation to the first match-3 level, and `frames 300` is timed
// there, three times, in each. A frame there is the whole real-time frame: events, the world's step and a
// software-rendered draw at 1280x720. The browser's real-time frames are reported too.
//
//   node tests/web/frame-cost.mjs PAGE_DIR DESKTOP_APP SAVE_FILE
// SAVE_FILE is a "Save.dat" that opens the match-3 place (scripts/web-frame-cost.sh makes it).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import readline from 'node:readline';
import { serve } from '../../web/serve.mjs';
import { check, launchChromium, sleep } from './common.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const desktopApp = path.resolve(process.argv[3] || 'build/release/app/tovrel-tales');
const saveFile = process.argv[4];
const kFrames = 300;

function desktopGame(dataDir) {
  const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_RENDER_DRIVER: 'software',
    SDL_AUDIODRIVER: 'dummy', SDL_FRAMEBUFFER_ACCELERATION: '0' };
  const child = spawn(desktopApp, ['--automation', '--size', '1280x720', '--data-dir', dataDir],
                      { env, stdio: ['pipe', 'pipe', 'ignore'] });
  const waiting = [];
  readline.createInterface({ input: child.stdout }).on('line', (l) => waiting.shift()(l));
  return {
    raw: (line) => new Promise((resolve) => {
      waiting.push((l) => resolve(JSON.parse(l)));
      child.stdin.write(`${line}\n`);
    }),
    async timed(line) {
      const t0 = performance.now();
      const answer = await this.raw(line);
      return { answer, ms: performance.now() - t0 };
    },
    close: () => child.kill(),
  };
}

function pageGame(page) {
  return {
    raw: async (line) => JSON.parse(await page.evaluate(
      (l) => Module.ccall('tovrel_automation', 'string', ['string'], [l]), line)),
    timed: (line) => page.evaluate((l) => {
      const t0 = performance.now();
      const answer = JSON.parse(Module.ccall('tovrel_automation', 'string', ['string'], [l]));
      return { answer, ms: performance.now() - t0 };
    }, line),
  };
}

// A returning player whose record opens the match-3 place: title screen, preloader, map, the
// first level, its task read.
async function toMatch3(game) {
  const ask = async (line) => {
    const a = await game.raw(line);
    check(a.ok, `'${line}' -> ${JSON.stringify(a)}`);
    return a;
  };
  const scene = async () => (await ask('scene')).name;
  for (const line of ['frames 2', 'tapon PlayButton', 'frames 2', 'tapon TapToContinue',
    'frames 2', 'wait 4.2', 'wait 1']) await ask(line);
  check((await scene()) === 'MapScene', `not on the map: ${await scene()}`);
  await ask('tapon StoneMeadow');
  await ask('frames 2');
  check((await scene()) === 'Match3Game', `not on the match-3 level: ${await scene()}`);
  await ask('tapon TaskOkButton');
  await ask('wait 3');
}

async function measure(game) {
  const perFrame = [];
  for (let i = 0; i < 3; i++) {
    const { answer, ms } = await game.timed(`frames ${kFrames}`);
    check(answer.ok && answer.frames === kFrames, JSON.stringify(answer));
    perFrame.push(ms / kFrames);
  }
  return perFrame;
}

const fmt = (list) => list.map((x) => x.toFixed(3)).join(' ');

async function main() {
  check(fs.existsSync(desktopApp), `${desktopApp} is missing (make build)`);
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir} has no page (make web)`);

  check(saveFile && fs.existsSync(saveFile), 'give a Save.dat that opens the match-3 place');
  const save = fs.readFileSync(saveFile);
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrel-frame-cost-'));
  fs.writeFileSync(path.join(dataDir, 'Save.dat'), save);
  const desktop = desktopGame(dataDir);
  let desktopMs;
  try {
    await toMatch3(desktop);
    desktopMs = await measure(desktop);
  } finally {
    desktop.close();
    fs.rmSync(dataDir, { recursive: true, force: true });
  }

  const server = await serve(pageDir, '127.0.0.1', 0);
  const chromium = await launchChromium();
  const browserRuns = {};
  try {
    for (const [label, query] of [['WebGL', ''], ['software', '?renderer=software']]) {
      const page = await chromium.browser.newPage();
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(`http://127.0.0.1:${server.address().port}/${query}`, { waitUntil: 'load' });
      const started = () => page.waitForFunction(
        () => window.Module && Module.tovrelStartedAt !== undefined, { timeout: 60000 });
      await started();
      // The record goes into the page's data folder and is copied to IndexedDB as the game's
      // own saves are (the page counts only those it stored); the reload then starts from it.
      await page.evaluate((bytes) => {
        Module.FS.writeFile('/data/Save.dat', new Uint8Array(bytes));
        Module.tovrelStorage.save();
      }, [...save]);
      await page.waitForFunction(() => Module.tovrelStorage.saves > 0 && !Module.tovrelStorage.busy,
                                 { timeout: 20000 });
      await page.reload({ waitUntil: 'load' });
      await started();
      const game = pageGame(page);
      await toMatch3(game);
      const ms = await measure(game);
      await page.evaluate(() => Module.ccall('tovrel_web_frame_stats', 'string', ['number'], [1]));
      await sleep(3000);
      const realTime = JSON.parse(await page.evaluate(
        () => Module.ccall('tovrel_web_frame_stats', 'string', ['number'], [0])));
      browserRuns[label] = { ms, realTime };
      await page.close();
    }
  } finally {
    await chromium.close();
    server.close();
  }
  const best = (l) => Math.min(...l);
  console.log(`match-3 frame, desktop, software renderer (ms): ${fmt(desktopMs)}`);
  for (const [label, { ms, realTime }] of Object.entries(browserRuns)) {
    console.log(`match-3 frame, browser, ${label} (ms): ${fmt(ms)}; ` +
                `browser / desktop (best of three) ${(best(ms) / best(desktopMs)).toFixed(2)}x`);
    console.log(`  real-time frames over 3 s: ${realTime.frames}, ` +
                `mean ${realTime.meanMs.toFixed(3)} ms, max ${realTime.maxMs.toFixed(1)} ms`);
  }
}

main().catch((e) => {
  console.error(`frame-cost: ${e.message}`);
  process.exit(1);
});
