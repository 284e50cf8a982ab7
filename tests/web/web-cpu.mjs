// What the page costs a phone's processor while nothing is asked of it: Debian's chromium
// headless at 844x390 and 3x (WebGL drawn in software, as a phone's GPU would draw it in
// hardware), on the still language choice and on the map with its waiting place pulsing. The CPU
// time of every chromium process (the page's, the GPU's, the browser's) over a few seconds, and
// the frames drawn and WebGL draw calls a second and whether the canvas keeps its drawing buffer. Each page
// directory given is measured in turn in the same run, e.g. an earlier build first.
//
//   node tests/web/web-cpu.mjs PAGE_DIR [PAGE_DIR...]      (WEB_CPU_SECONDS=5 WEB_CPU_SETTLE=3 by default)

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { Game, launchChromium, sleep } from './common.mjs';

const pageDirs = process.argv.slice(2).map((d) => path.resolve(d));
if (pageDirs.length === 0) pageDirs.push(path.resolve('build/web'));
const kSeconds = Number(process.env.WEB_CPU_SECONDS || 5);
const kSettle = Number(process.env.WEB_CPU_SETTLE || 3);
const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kTicks = 100;  // the kernel's clock ticks a second in /proc/<pid>/stat (USER_HZ)

// Which of chromium's processes `pid` is: the page's (renderer), the GPU's, or the browser's
// own and its helpers.
function kindOf(pid) {
  try {
    const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
    if (!type) return 'browser';
    return type[1] === 'renderer' ? 'page' : type[1] === 'gpu-process' ? 'gpu' : 'browser';
  } catch {
    return 'browser';
  }
}

// utime + stime of `pid` and every process under it, in ticks, by kind and in all.
function treeTicks(root) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    // The fields after the command's closing parenthesis: state, ppid, ... utime (12), stime (13).
    const rest = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(rest[1]));
    ticks.set(Number(name), Number(rest[11]) + Number(rest[12]));
  }
  const total = { all: 0, page: 0, gpu: 0, browser: 0 };
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p)) {
      if (p === root) {
        total.all += t;
        total[kindOf(pid)] += t;
        break;
      }
    }
  }
  return total;
}

// Counts the WebGL draw calls and notes the context's attributes, from before the page runs.
function watchWebGl() {
  window.tovrelDraws = 0;
  // Frames (animation frames of the page) in which anything was drawn.
  window.tovrelFramesDrawn = 0;
  let tick = 0;
  let drewIn = -1;
  const count = () => {
    tick++;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const context = getContext.call(this, type, attributes);
    if (context && /webgl/.test(type) && !context.tovrelWatched) {
      context.tovrelWatched = true;
      window.tovrelGl = context.getContextAttributes();
      for (const name of ['drawArrays', 'drawElements']) {
        const draw = context[name].bind(context);
        context[name] = (...args) => {
          window.tovrelDraws++;
          if (drewIn !== tick) window.tovrelFramesDrawn++;
          drewIn = tick;
          return draw(...args);
        };
      }
    }
    return context;
  };
}

async function measure(browserPid, page) {
  await sleep(kSettle * 1000);
  const counts = () => page.evaluate(() => [window.tovrelDraws, window.tovrelFramesDrawn]);
  const [draws0, frames0] = await counts();
  const t0 = treeTicks(browserPid);
  const start = performance.now();
  await sleep(kSeconds * 1000);
  const t1 = treeTicks(browserPid);
  const seconds = (performance.now() - start) / 1000;
  const [draws1, frames1] = await counts();
  const share = (kind) => (100 * (t1[kind] - t0[kind])) / kTicks / seconds;
  return { cpu: share('all'), page: share('page'), gpu: share('gpu'), browser: share('browser'),
           frames: (frames1 - frames0) / seconds, draws: (draws1 - draws0) / seconds };
}

async function measurePage(pageDir) {
  const server = await serve(pageDir, '127.0.0.1', 8132);
  const chromium = await launchChromium();
  try {
    const page = await chromium.browser.newPage();
    page.setDefaultTimeout(60000);
    await page.setViewport(kPhone);
    await page.evaluateOnNewDocument(watchWebGl);
    await page.goto('http://127.0.0.1:8132/', { waitUntil: 'load' });
    const game = new Game(page);
    await game.started(60000);
    await game.waitScene('ChangeLanguage');
    await game.waitFrames(10);
    const pid = chromium.browser.process().pid;
    const rows = [];
    const preserved = await page.evaluate(() => !!(window.tovrelGl && window.tovrelGl.preserveDrawingBuffer));
    rows.push({ screen: 'ChangeLanguage', ...(await measure(pid, page)) });

    await game.touch('PlayButton');
    await game.waitScene('StartScreen');
    await game.waitFrames(10);
    await game.touch('TapToContinue');
    await game.waitScene('FirstCutScene', 60000);
    await game.throughOpeningDialog(180000);
    await game.curtainOpen();
    await game.waitFrames(30);
    rows.push({ screen: 'MapScene', ...(await measure(pid, page)) });
    return { rows, preserved };
  } finally {
    await chromium.close();
    server.close();
  }
}

console.log(`page CPU at ${kPhone.width}x${kPhone.height} (${kPhone.deviceScaleFactor}x), ` +
            `${kSeconds} s after ${kSettle} s, all chromium processes, ${os.cpus().length} cores`);
console.log('build                     screen          % of a core (page gpu browser)  ' +
            'frames drawn/s  GL draws/s  preserved');
for (const dir of pageDirs) {
  const { rows, preserved } = await measurePage(dir);
  const name = path.relative(process.cwd(), dir) || dir;
  for (const r of rows) {
    const parts = [r.page, r.gpu, r.browser].map((x) => x.toFixed(1)).join(' ');
    console.log(`${name.padEnd(25)} ${r.screen.padEnd(15)} ${r.cpu.toFixed(1).padStart(11)} ` +
                `(${parts})`.padEnd(20) + `${r.frames.toFixed(0).padStart(14)} ` +
                `${r.draws.toFixed(0).padStart(11)}  ${preserved ? 'yes' : 'no'}`);
  }
}
