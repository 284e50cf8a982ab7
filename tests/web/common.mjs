// What the browser tests and the frame-cost script share: finding and starting Debian's
// chromium, the game driven through its automation commands, and the colour-sort solver.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('chromium was not found on PATH (install it with scripts/install-deps.sh --web)');
}

// Headless chromium on a fresh profile; nothing it does reaches the network but the page.
export async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrel-web-test-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--hide-scrollbars', '--mute-audio', '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, userDataDir: profile,
    protocolTimeout: 120000, defaultViewport: null });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

export const kCoinNames = ['brown', 'silver', 'yellow', 'gold'];

// The same breadth-first search over pours as the desktop test's solver: a pour moves the
// giver's top run of one colour as far as the receiver takes it; solved when every bottle
// that holds anything holds four of one colour. The shortest list of [giver, receiver].
export function solvePours(start, capacity = 4) {
  const key = (row) => row.map((b) => b.join(',')).join('|');
  const solved = (row) => row.every((b) => b.length === 0 ||
      (b.length === capacity && b.every((c) => c === b[0])));
  const pour = (row, from, to) => {
    const next = row.map((b) => b.slice());
    const a = next[from];
    const b = next[to];
    let moved = false;
    while (a.length && (b.length === 0 || (b.length < capacity && b[b.length - 1] === a[a.length - 1]))) {
      b.push(a.pop());
      moved = true;
    }
    return moved ? next : null;
  };
  const seen = new Map([[key(start), null]]);
  const queue = [start];
  while (queue.length) {
    const row = queue.shift();
    if (solved(row)) {
      const pours = [];
      for (let k = key(row); seen.get(k); k = seen.get(k).from) pours.unshift(seen.get(k).pour);
      return pours;
    }
    for (let i = 0; i < row.length; i++) {
      for (let j = 0; j < row.length; j++) {
        if (i === j) continue;
        const next = pour(row, i, j);
        if (next && !seen.has(key(next))) {
          seen.set(key(next), { from: key(row), pour: [i, j] });
          queue.push(next);
        }
      }
    }
  }
  return null;
}

function fail(message) {
  throw new Error(message);
}

export class Game {
  constructor(page) {
    this.page = page;
  }

  // Started: the first frame shows and the loading screen is gone, so real taps reach the game.
  async started(timeoutMs = 30000) {
    await this.page.waitForFunction(
      () => window.Module && (Module.tovrelFirstFrameAt !== undefined || Module.tovrelError),
      { timeout: timeoutMs, polling: 50 });
    const error = await this.page.evaluate(() => Module.tovrelError || null);
    check(!error, `the game did not start: ${error}`);
  }

  // One automation command; an answer that is not ok fails the test.
  async ask(line) {
    const text = await this.page.evaluate(
      (l) => Module.ccall('tovrel_automation', 'string', ['string'], [l]), line);
    const answer = JSON.parse(text);
    check(answer.ok, `'${line}' -> ${text}`);
    return answer;
  }
  async scene() {
    return (await this.ask('scene')).name;
  }
  async object(name) {
    const objects = (await this.ask(`dump ${name}`)).objects || [];
    return objects[0] || {};
  }
  async component(object, type) {
    const c = ((await this.object(object)).components || []).find((x) => x.type === type);
    check(c, `no ${type} on ${object}`);
    return c;
  }
  async time() {
    return (await this.ask('wait 0')).time;
  }
  async frames() {
    return JSON.parse(await this.page.evaluate(
      () => Module.ccall('tovrel_web_frame_stats', 'string', ['number'], [0]))).frames;
  }
  // Waits until the page has drawn `count` more frames in real time.
  async waitFrames(count, timeoutMs = 20000) {
    const target = (await this.frames()) + count;
    await this.until(`${count} frames`, async () => (await this.frames()) >= target, timeoutMs);
  }
  async until(what, predicate, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    let last;
    for (;;) {
      try {
        last = await predicate();
        if (last) return last;
      } catch (e) {
        last = e.message;
      }
      if (Date.now() > end) fail(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
      await sleep(100);
    }
  }
  async waitScene(name, timeoutMs = 30000) {
    await this.until(`scene ${name}`, async () => (await this.scene()) === name, timeoutMs);
    await this.curtainOpen(timeoutMs);
  }
  // A scene arrives behind the closed curtain, which opens once the scene's pictures are made.
  async curtainOpen(timeoutMs = 30000) {
    await this.until('the curtain to open', async () => {
      const curtain = ((await this.object('SceneTransition')).components || [])
        .find((x) => x.type === 'CanvasGroup');
      return !curtain || !curtain.blocksRaycasts;
    }, timeoutMs);
  }

  // Taps Next through the opening dialog, line by line, until the map comes.
  async throughOpeningDialog(timeoutMs = 120000) {
    await this.until('the end of the opening dialog', async () => {
      const scene = await this.scene();
      if (scene === 'MapScene') return true;
      const next = await this.page.evaluate(() => JSON.parse(
        Module.ccall('tovrel_web_tap_point', 'string', ['string'], ['NextButton'])).ok);
      if (scene === 'FirstCutScene' && next) await this.touch('NextButton');
      await sleep(300);
      return false;
    }, timeoutMs);
  }

  // A real touch (touchstart, touchend) at the centre of the named object's tap area.
  async touch(name) {
    const at = await this.pointOf(name);
    await this.page.touchscreen.tap(at.x, at.y);
    await this.waitFrames(2);
  }
  // The page point (CSS pixels) of the centre of the named object's tap area.
  async pointOf(name) {
    const at = await this.page.evaluate((n) => {
      const p = JSON.parse(Module.ccall('tovrel_web_tap_point', 'string', ['string'], [n]));
      if (!p.ok) return p;
      const canvas = Module.canvas;
      const r = canvas.getBoundingClientRect();
      return { ok: true, x: r.left + p.x * r.width / canvas.width,
               y: r.top + p.y * r.height / canvas.height };
    }, name);
    check(at.ok, `touch ${name}: ${at.error}`);
    return at;
  }
  async storage() {
    return this.page.evaluate(() => {
      const s = Module.tovrelStorage;
      return { saves: s.saves, failures: s.failures, busy: s.busy || s.again };
    });
  }
  async logText() {
    return ((await this.ask('log')).lines || []).map((l) => `${l.level}: ${l.text}`).join('\n');
  }
}

// Counts what the screenshot shows (or its part from fractions x0, y0 of its width and height
// to its end): a blank (one-colour) picture fails.
export async function pictureStats(page, png, part = { x0: 0, y0: 0 }) {
  return page.evaluate(async (b64, p) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const x0 = Math.floor(c.width * p.x0);
    const y0 = Math.floor(c.height * p.y0);
    const d = g.getImageData(x0, y0, c.width - x0, c.height - y0).data;
    const colours = new Set();
    let dark = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      if (d[i] + d[i + 1] + d[i + 2] < 30) dark++;
    }
    return { width: c.width, height: c.height, colours: colours.size,
             darkShare: dark / (d.length / (4 * 7)) };
  }, png.toString('base64'), part);
}
