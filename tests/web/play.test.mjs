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
    // WebGL 2 without a GPU; sound only after a tap, as phones allow; Chromium's sandbox cannot start as root.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
           ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Runs in the page before its scripts. Every buffer that the page's audio hands to the speakers is measured into
// window.spookAudio (buffers played, loudest sample); audio contexts start suspended, as a phone's browser starts
// them until the first tap (headless Chromium would let them play at once).
function meterAudio() {
  window.spookAudio = { buffers: 0, loudest: 0 };
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...options) {
      super(...options);
      this.suspend();
    }
  };
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    configurable: true,
    get() { return handler.get.call(this); },
    set(fill) {
      handler.set.call(this, function (event) {
        fill.call(this, event);
        window.spookAudio.buffers++;
        for (let c = 0; c < event.outputBuffer.numberOfChannels; c++)
          for (const sample of event.outputBuffer.getChannelData(c))
            window.spookAudio.loudest = Math.max(window.spookAudio.loudest, Math.abs(sample));
      });
    },
  });
}

// A phone-sized page that records the console; `waitForLine` resolves on the first line (from now) that matches.
async function openPhone(context) {
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile spook-test' });
  await page.evaluateOnNewDocument(meterAudio);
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
  // The canvas fills the phone's screen, drawn at its pixel ratio.
  assert.deepEqual(await page.evaluate(() => [Module.canvas.width, Module.canvas.height]),
                   [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor]);

  // The frame rate by the page's own counter over three seconds of the level's opening, and the share of each
  // picture that the page's thread spends (the game's frames and its GL calls; the browser rasterises the rest).
  const frames = await page.evaluate(async () => {
    const [count0, work0, time0] = [Module._spook_frame_count(), Module._spook_frame_work_ms(), performance.now()];
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const pictures = Module._spook_frame_count() - count0;
    return { rate: (pictures * 1000) / (performance.now() - time0), workMs: (Module._spook_frame_work_ms() - work0) / pictures };
  });
  const rasteriser = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  });

  // Nothing sounds before the first tap; the tap starts the sound.
  assert.equal(await page.evaluate(() => window.spookAudio.buffers), 0, 'audio played before any tap');
  const kept = await page.evaluate(() => Module.filesKept);
  const won = waitForLine(new RegExp('^' + WIN_LINE.replace(/[[\]]/g, '\\$&') + '$'), 60000);
  await playSolution(page, join(root, 'assets', 'levels', 'level_1_parlour.solution.txt'));
  await won;

  assert.ok(await page.evaluate(() => window.spookAudio.loudest) > 0.01, 'the level was won in silence');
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
  const software = /SwiftShader|llvmpipe|softpipe/i.test(rasteriser);
  console.log(`budgets: first picture ${firstPictureMs.toFixed(0)} ms, ${frames.rate.toFixed(1)} frames/s ` +
              `(${frames.workMs.toFixed(2)} ms of each on the page's thread; rasterised by ${rasteriser}), ` +
              `site ${bytes} bytes, ${gzipped} gzipped`);
  assert.ok(bytes <= 6e6 && gzipped <= 3e6, 'the site is over 6 MB or 3 MB gzipped');
  assert.ok(firstPictureMs <= 3000, `first picture after ${firstPictureMs} ms`);
  // The game's own part of a picture must fit a 60 Hz frame anywhere. The rate itself is asserted where a GPU draws:
  // a software rasteriser (SwiftShader here) needs about a fifth of a CPU second for each picture of the lit scene at
  // a phone's pixel ratio, so its rate follows the machine's free cores rather than the game.
  assert.ok(frames.workMs <= 1000 / 60, `the page's thread spends ${frames.workMs} ms on each picture`);
  if (!software) assert.ok(frames.rate >= 57, `${frames.rate} frames per second`);
  assert.ok(!lines.some((line) => line.startsWith('pageerror')), lines.join('\n'));
});

// What a phone's browser does before it may discard a tab in the background.
function hidePage() {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  document.dispatchEvent(new Event('visibilitychange'));
}

test('"Sound" switched off is kept when the tab is hidden, and the page then plays no audio at all', async () => {
  const context = await browser.createBrowserContext();
  const { page, waitForLine } = await openPhone(context);
  const started = waitForLine(/^\[info\] Analytics - LevelStart: currentLevel: 1 /);
  await page.goto(server.url + 'index.html');
  await started;
  for (const button of ['Settings Button', 'Sound Button', 'Close Settings Button']) {
    await sleep(500);
    const { x, y } = await tapPoint(page, 'tap-ui', button);
    await page.touchscreen.tap(x, y);
  }
  // Nothing else has saved yet: only hiding the page can have kept the switch.
  const kept = await page.evaluate(() => Module.filesKept);
  await page.evaluate(hidePage);
  await page.waitForFunction((before) => Module.filesKept > before, { timeout: 10000 }, kept);
  const restarted = waitForLine(/^\[info\] Analytics - LevelStart: currentLevel: 1 /);
  await page.reload();
  await restarted;
  await sleep(500);
  await page.evaluate(() => { window.spookAudio.loudest = 0; });
  // The level's end, won or lost (the time in the settings may have cost it), has its jingle or sting.
  const ended = waitForLine(/^\[info\] Analytics - Level(Win|Failed): /);
  await playSolution(page, join(root, 'assets', 'levels', 'level_1_parlour.solution.txt'));
  await ended;
  await sleep(1000);
  const heard = await page.evaluate(() => window.spookAudio);
  assert.ok(heard.buffers > 0 && heard.loudest === 0, JSON.stringify(heard));
  await context.close();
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
