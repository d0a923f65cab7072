// Plays the web build in headless Chromium as a phone would: touch taps at the objects' screen positions, the win
// in the console, a real picture, progress kept over a reload with the network cut, and the budgets measured.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveSite } from './site_server.mjs';
import { decodePng, pictureStats } from './png_check.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = join(root, 'build-web', 'site');
const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const WIN_LINE = '[info] <color=green>Won!</color>';

let server;
let browser;

before(async () => {
  server = await serveSite(site);
  browser = await puppeteer.launch({
    executablePath: process.env.SPOOK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // WebGL 2 without a GPU; Chromium's sandbox cannot start as root.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A phone-sized page that records the console; `waitForLine` resolves on the first line (from now) that matches.
async function openPhone(context) {
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile spook-test' });
  const lines = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    for (let i = waiters.length - 1; i >= 0; i--) if (waiters[i].match(text)) waiters.splice(i, 1)[0].resolve();
  });
  page.on('pageerror', (error) => lines.push('pageerror: ' + error.message));
  const waitForLine = (match, ms = 60000) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no console line ${match} in ${ms} ms; got:\n${lines.join('\n')}`)), ms);
    waiters.push({ match: (text) => match.test(text), resolve: () => { clearTimeout(timer); resolve(); } });
  });
  return { page, lines, waitForLine };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function firstPicture(page) {
  await page.waitForFunction(() => window.spookFirstPictureMs !== undefined, { timeout: 60000 });
  return page.evaluate(() => window.spookFirstPictureMs);
}

// Where the game's script player would tap, in CSS pixels of the page.
async function tapPoint(page, kind, name) {
  const answer = await page.evaluate((ui, target) => Module.ccall('spook_tap_point', 'string', ['number', 'string'], [ui, target]),
    kind === 'tap-ui' ? 1 : 0, name);
  assert.doesNotMatch(answer, /^error/, `${kind} ${name}: ${answer}`);
  const [x, y] = answer.split(' ').map(Number);
  return { x, y };
}

// Plays a solution script's waits and taps in real time with real touch events.
async function playSolution(page, file) {
  for (const raw of readFileSync(file, 'utf8').split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const [, command, argument] = line.match(/^(\S+)\s+(.*)$/);
    if (command === 'wait') await sleep(Number(argument) * 1000);
    else if (command === 'tap' || command === 'tap-ui') {
      const { x, y } = await tapPoint(page, command, argument);
      await page.touchscreen.tap(x, y);
    } else throw new Error('the browser test does not play "' + command + '" lines');
  }
}

test('level 1 is won by touch, the progress survives a reload offline, within the budgets', async () => {
  const context = await browser.createBrowserContext();
  const { page, lines, waitForLine } = await openPhone(context);
  const started = waitForLine(/^\[info\] Analytics - LevelStart: currentLevel: 1 /);
  await page.goto(server.url + 'index.html');
  const firstPictureMs = await firstPicture(page);
  await started;

  // A steady frame rate by the page's own counter, over three seconds of the level's opening.
  const rate = await page.evaluate(async () => {
    const [count0, time0] = [Module._spook_frame_count(), performance.now()];
    await new Promise((resolve) => setTimeout(resolve, 3000));
    return ((Module._spook_frame_count() - count0) * 1000) / (performance.now() - time0);
  });

  const kept = await page.evaluate(() => Module.filesKept);
  const won = waitForLine(new RegExp('^' + WIN_LINE.replace(/[[\]]/g, '\\$&') + '$'), 60000);
  await playSolution(page, join(root, 'assets', 'levels', 'level_1_parlour.solution.txt'));
  await won;

  const stats = pictureStats(decodePng(await page.screenshot({ type: 'png' })));
  assert.ok(stats.colours > 200 && stats.litShare > 0.3, `the screenshot is no real picture: ${JSON.stringify(stats)}`);

  // The win's save reached the browser's storage; then the site must come back from the service worker alone.
  await page.waitForFunction((before) => Module.filesKept > before, { timeout: 10000 }, kept);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  const level2 = waitForLine(/^\[info\] Analytics - LevelStart: currentLevel: 2 /);
  await page.reload();
  await level2;
  await context.close();

  const files = readdirSync(site).map((name) => readFileSync(join(site, name)));
  const bytes = files.reduce((sum, file) => sum + file.length, 0);
  const gzipped = files.reduce((sum, file) => sum + gzipSync(file, { level: 9 }).length, 0);
  console.log(`budgets: first picture ${firstPictureMs.toFixed(0)} ms, ${rate.toFixed(1)} frames/s, ` +
              `site ${bytes} bytes, ${gzipped} gzipped`);
  assert.ok(bytes <= 6e6 && gzipped <= 3e6, 'the site is over 6 MB or 3 MB gzipped');
  assert.ok(firstPictureMs <= 3000, `first picture after ${firstPictureMs} ms`);
  assert.ok(rate >= 57, `${rate} frames per second`);
  assert.ok(!lines.some((line) => line.startsWith('pageerror')), lines.join('\n'));
});

test('the address plays one level with its solution, as --level and --autoplay do', async () => {
  const context = await browser.createBrowserContext();
  const { page, waitForLine } = await openPhone(context);
  const won = waitForLine(/^\[info\] <color=green>Won!<\/color>$/);
  const summary = waitForLine(/^spook: \d+ frames \([\d.]+ s of game time\); level \d+, catalogue position \d+$/);
  await page.goto(server.url + 'index.html?level=level_1_parlour&autoplay=1');
  await won;
  await summary;
  await context.close();
});

test('an address naming no plain level starts nothing and says why', async () => {
  const context = await browser.createBrowserContext();
  const { page, waitForLine } = await openPhone(context);
  const refused = waitForLine(/^spook: \?level=\.\.\/catalogue: not a level name$/, 10000);
  await page.goto(server.url + 'index.html?level=../catalogue');
  await refused;
  assert.equal(await page.evaluate(() => typeof Module._spook_frame_count), 'undefined');
  await context.close();
});
