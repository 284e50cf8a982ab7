// The main thread's long tasks while the page starts, as a phone meets it: the CPU slowed down
// four times (as Lighthouse's mobile settings do), a phone's screen sideways and upright at 3x
// and Lighthouse's own phone (412x823 at 1.75x). For each page given (the current build first,
// then earlier builds to compare with, all in one run), each task over 50 ms from the page's
// start until a few seconds after its first frame, the blocking time they add up to (what each
// spends over 50 ms) and when the first frame came.
//
//   node tests/web/long-tasks.mjs PAGE_DIR [OLD_PAGE_DIR...]

import path from 'node:path';
import process from 'node:process';
import { serve } from '../../web/serve.mjs';
import { check, launchChromium, sleep } from './common.mjs';

const pageDirs = (process.argv.length > 2 ? process.argv.slice(2) : ['build/web']).map((d) => path.resolve(d));
const kScreens = [
  { name: '844x390@3', width: 844, height: 390, deviceScaleFactor: 3 },
  { name: '390x844@3', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '412x823@1.75', width: 412, height: 823, deviceScaleFactor: 1.75 },
];
const kAfterFirstFrameMs = 4000;

async function measure(browser, url, screen) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ ...screen, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.evaluateOnNewDocument(() => {
      window.tovrelLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries())
          window.tovrelLongTasks.push({ at: Math.round(e.startTime), ms: Math.round(e.duration) });
      }).observe({ type: 'longtask', buffered: true });
    });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.tovrelFirstFrameAt !== undefined,
                               { timeout: 120000 });
    await sleep(kAfterFirstFrameMs);
    return await page.evaluate(() => ({ tasks: window.tovrelLongTasks,
                                        firstFrame: Math.round(Module.tovrelFirstFrameAt) }));
  } finally {
    await context.close();
  }
}

async function main() {
  const chromium = await launchChromium();
  const servers = [];
  try {
    for (const dir of pageDirs) {
      const server = await serve(dir, '127.0.0.1', 0);
      servers.push(server);
      const url = `http://127.0.0.1:${server.address().port}/`;
      for (const screen of kScreens) {
        const { tasks, firstFrame } = await measure(chromium.browser, url, screen);
        check(Array.isArray(tasks), 'the page recorded no long tasks list');
        const blocking = tasks.reduce((sum, t) => sum + Math.max(0, t.ms - 50), 0);
        const list = tasks.map((t) => `${t.ms}@${t.at}`).join(' ') || 'none';
        console.log(`${path.relative(process.cwd(), dir)} ${screen.name}: first frame ${firstFrame} ms, ` +
                    `blocking ${blocking} ms, long tasks (ms@start): ${list}`);
      }
    }
  } finally {
    await chromium.close();
    for (const s of servers) s.close();
  }
}

main().catch((err) => {
  console.error(`long tasks: ${err.message}`);
  process.exit(1);
});
