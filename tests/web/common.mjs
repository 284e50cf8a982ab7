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
