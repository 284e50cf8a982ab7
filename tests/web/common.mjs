// What the browser test and the frame-cost script share: finding and starting Debian's
// chromium, and the colour-sort solver.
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

// The game in a page, driven as the browser tests drive it: automation commands through the
// page's own entry, real touches at the centres of named objects, and waits on what the game
// reports (it runs in real time).
export class PageGame {
  constructor(page) {
    this.page = page;
  }
  async started(timeoutMs = 60000) {
    await this.page.waitForFunction(
      () => window.Module && (Module.tovrelStartedAt !== undefined || Module.tovrelError),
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
  async component(object, type) {
    const objects = (await this.ask(`dump ${object}`)).objects || [];
    const c = ((objects[0] || {}).components || []).find((x) => x.type === type);
    check(c, `no ${type} on ${object}`);
    return c;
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
      if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
      await sleep(100);
    }
  }
  async frames() {
    return JSON.parse(await this.page.evaluate(
      () => Module.ccall('tovrel_web_frame_stats', 'string', ['number'], [0]))).frames;
  }
  async waitFrames(count, timeoutMs = 20000) {
    const target = (await this.frames()) + count;
    await this.until(`${count} frames`, async () => (await this.frames()) >= target, timeoutMs);
  }
  // A real touch at the centre of the named object's tap area.
  async touch(name) {
    const at = await this.page.evaluate((n) => {
      const p = JSON.parse(Module.ccall('tovrel_web_tap_point', 'string', ['string'], [n]));
      if (!p.ok) return p;
      const r = Module.canvas.getBoundingClientRect();
      return { ok: true, x: r.left + p.x * r.width / Module.canvas.width,
               y: r.top + p.y * r.height / Module.canvas.height };
    }, name);
    check(at.ok, `touch ${name}: ${at.error}`);
    await this.page.touchscreen.tap(at.x, at.y);
    await this.waitFrames(2);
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
