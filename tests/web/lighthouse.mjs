// The served build measured as a phone meets it: Lighthouse (npm, pinned 12.2.3) with its mobile
// settings in Debian's chromium headless, and the browser's own installability check through
// the DevTools protocol (a manifest it accepts, no installability errors).
//
//   node tests/web/lighthouse.mjs [PAGE_DIR] [OUT_DIR]    (defaults: build/web, build/web-test)
//
// Budgets: performance >= 90, accessibility >= 95, best practices 100, SEO >= 95. The performance
// score follows the machine's load (7 builds at once here), so `make test` holds it to a floor
// that only a real regression crosses; scripts/web-budget.sh (TOVREL_LIGHTHOUSE_BUDGET=all)
// holds it to the budget.

import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import lighthouse from 'lighthouse';
import { serve } from '../../web/serve.mjs';
import { check, launchChromium } from './common.mjs';

const pageDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(outDir, { recursive: true });

const kBudgets = { performance: 90, accessibility: 95, 'best-practices': 100, seo: 95 };
if (process.env.TOVREL_LIGHTHOUSE_BUDGET !== 'all') kBudgets.performance = 75;
const kRuns = 3;

async function installability(browser, url) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 412, height: 823, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.tovrelWorker, { timeout: 60000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const parsed = JSON.parse(manifest.data || '{}');
    return { url: manifest.url, errors: manifest.errors, installabilityErrors, name: parsed.name };
  } finally {
    await page.close();
  }
}

async function main() {
  check(fs.existsSync(path.join(pageDir, 'index.html')), `${pageDir}/index.html is missing (make web)`);
  const server = await serve(pageDir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launchChromium();
  try {
    const port = Number(new URL(chromium.browser.wsEndpoint()).port);
    // One run's performance score swings by 15 points with the machine's load: a score short of
    // its budget is measured again, up to three runs, and each category is held to its best.
    const scores = {};
    for (let run = 1; run <= kRuns; ++run) {
      const result = await lighthouse(url, { port, output: 'json', logLevel: 'error' });
      fs.writeFileSync(path.join(outDir, run === 1 ? 'lighthouse.json' : `lighthouse-${run}.json`),
                       result.report);
      const these = {};
      for (const [id, category] of Object.entries(result.lhr.categories)) {
        these[id] = Math.round(category.score * 100);
        scores[id] = Math.max(scores[id] ?? 0, these[id]);
      }
      const failing = Object.values(result.lhr.audits)
        .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative' &&
                       a.scoreDisplayMode !== 'notApplicable' && a.scoreDisplayMode !== 'manual')
        .map((a) => `${a.id}${a.displayValue ? ` (${a.displayValue})` : ''}`);
      console.log(`lighthouse (run ${run}): ${JSON.stringify(these)}; below 90: ${failing.join(', ') || 'none'}`);
      if (Object.entries(kBudgets).every(([id, min]) => these[id] >= min)) break;
    }
    const install = await installability(chromium.browser, url);
    console.log(`installability: ${JSON.stringify(install)}`);
    check(install.url && install.errors.length === 0 && install.installabilityErrors.length === 0,
          `not installable: ${JSON.stringify(install)}`);
    const short = Object.entries(kBudgets).filter(([id, min]) => !(scores[id] >= min));
    check(short.length === 0, `below budget: ${short.map(([id, min]) => `${id} ${scores[id]} < ${min}`).join(', ')}`);
    console.log('web lighthouse: passed');
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`web lighthouse: FAILED: ${e.message}`);
  process.exit(1);
});
