// The browser build's figures, each beside the same figure of a bare SDL2 program built with
// the same compiler, flags and libraries (bare.c): time to the first frame (for the game, the
// home screen) on loopback and on an emulated fast 4G link, the files' sizes plain and
// compressed, and the time of one frame in a busy scene; then the screens walked by taps, each
// beside the bare program (screens.mjs: CPU, a hidden tab, scene changes, draws, memory).
//
//   node bench.mjs --web DIR --bare DIR --chromium PATH [--runs N] [--screen-runs N] [--only loads|scenes|draws]
//                  [--scripts SCRIPT...]
// Prints Markdown tables for docs/WEB.md.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

import { serve } from '../serve.mjs';
import { phoneFigures } from './phone.mjs';
import { drawsPerScene, screens } from './screens.mjs';

const require = createRequire(process.env.ZUVA_NODE_MODULES + '/');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const opt = { runs: 5, screenRuns: 1, phoneRuns: 3, scripts: null };
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--web') opt.web = args[++i];
  else if (args[i] === '--bare') opt.bare = args[++i];
  else if (args[i] === '--chromium') opt.chromium = args[++i];
  else if (args[i] === '--runs') opt.runs = Number(args[++i]);
  // --phone-runs N: the phone's loads and the tablet's level screen, each N times (3).
  else if (args[i] === '--phone-runs') opt.phoneRuns = Number(args[++i]);
  // --only loads|phone|scenes|draws: one part of the figures (the loading and sizes, a phone on
  // a mobile network, the screens, the draws of every scene).
  else if (args[i] === '--only') opt.only = args[++i];
  // --screen-runs N: walks of the screens, each beside the bare program (1).
  else if (args[i] === '--screen-runs') opt.screenRuns = Number(args[++i]);
  // --scripts FILE...: the driver's scripts whose every scene's draws are counted (to the end).
  else if (args[i] === '--scripts') opt.scripts = args.splice(i + 1);
}
const want = (part) => !opt.only || opt.only === part;

const root = process.getuid && process.getuid() === 0;
const chromeArgs = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
  ...(root ? ['--no-sandbox'] : [])];
const launch = (extra = []) => puppeteer.launch({ executablePath: opt.chromium, headless: true,
  args: [...chromeArgs, ...extra], defaultViewport: { width: 1280, height: 720 } });
const browser = await launch();

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// Milliseconds from navigation to the page's first-frame mark, in a fresh context (no cache, no
// service worker), median of the runs.
async function firstFrame(url, network, mark = 'frame') {
  const times = [];
  for (let i = 0; i < opt.runs; i++) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    // The service worker's own fetches escape the page's network emulation; it comes after the
    // load in any case.
    await page.setBypassServiceWorker(true);
    if (network) await page.emulateNetworkConditions(network);
    const t0 = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(`window.zuvaMarks && window.zuvaMarks.${mark} !== undefined`, { timeout: 120000, polling: 20 });
    times.push(Date.now() - t0);
    await ctx.close();
  }
  return median(times);
}

// Milliseconds of one frame, stepped and drawn, over 300 frames; median of the runs.
async function frameTime(url, ready, stepOne) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(ready, { timeout: 60000 });
  const times = [];
  for (let i = 0; i < opt.runs; i++) {
    times.push(await page.evaluate(stepOne));
  }
  await page.close();
  return median(times);
}

const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const size = (file) => fs.statSync(file).size;
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
const ms = (n) => n.toFixed(0) + ' ms';
const us = (n) => (n * 1000).toFixed(n < 0.01 ? 1 : 0) + ' µs';
const ratio = (a, b) => (a / b).toFixed(1);

const web = await serve(path.resolve(opt.web));
const bare = await serve(path.resolve(opt.bare));
const webUrl = `http://127.0.0.1:${web.address().port}/index.html`;
const bareUrl = `http://127.0.0.1:${bare.address().port}/bare.html`;
const fast4g = puppeteer.PredefinedNetworkConditions['Fast 4G'];

const rows = [];
if (want('loads')) {
  const localGame = await firstFrame(webUrl), localBare = await firstFrame(bareUrl);
  rows.push(['first frame (the home screen), loopback', ms(localGame), ms(localBare), ratio(localGame, localBare)]);
  const netGame = await firstFrame(webUrl, fast4g), netBare = await firstFrame(bareUrl, fast4g);
  rows.push(['first frame (the home screen), emulated fast 4G', ms(netGame), ms(netBare), ratio(netGame, netBare)]);
  const netAll = await firstFrame(webUrl, fast4g, 'rest');
  rows.push(['everything loaded, emulated fast 4G', ms(netAll), ms(netBare), ratio(netAll, netBare)]);

  const steps = 300;
  const gameFrame = await frameTime(webUrl + '?seed=1', 'window.zuvaReady === true', `(() => {
    Module.ccall('zuva_command', 'number', ['string', 'number'], ['wait 4', 1]);
    const t = performance.now(); for (let i = 0; i < ${steps}; i++) Module._zuva_step(1);
    return (performance.now() - t) / ${steps}; })()`);
  const bareFrame = await frameTime(bareUrl, 'window.zuvaMarks && window.zuvaMarks.frame !== undefined', `(() => {
    const t = performance.now(); for (let i = 0; i < ${steps}; i++) Module._bare_frame();
    return (performance.now() - t) / ${steps}; })()`);
  rows.push(['one frame stepped and drawn, main thread (the home screen, its particles running)', us(gameFrame), us(bareFrame), ratio(gameFrame, bareFrame)]);

  const named = (ext) => fs.readdirSync(opt.web).find((f) => f.startsWith('zuva-') && f.endsWith(ext));
  for (const [name, game, ref] of [['.wasm', named('.wasm'), 'bare.wasm'], ['.js', named('.js'), 'bare.js']]) {
    const g = path.join(opt.web, game), b = path.join(opt.bare, ref);
    rows.push([`${name} size`, kb(size(g)), kb(size(b)), ratio(size(g), size(b))]);
    rows.push([`${name} size, gzip -9`, kb(gz(g)), kb(gz(b)), ratio(gz(g), gz(b))]);
  }
  for (const data of fs.readdirSync(opt.web).filter((f) => f.endsWith('.data'))) {
    const f = path.join(opt.web, data);
    rows.push([`${data.replace(/-[0-9a-f]+\.data$/, '')} package, plain / gzip -9`, `${kb(size(f))} / ${kb(gz(f))}`, '', '']);
  }
}

if (rows.length) {
  console.log('| figure | the game | bare SDL2 | ratio |');
  console.log('|---|---|---|---|');
  for (const r of rows) console.log(`| ${r.join(' | ')} |`);
}
await browser.close();
if (want('phone')) await phoneFigures({ launch, gameUrl: webUrl, bareUrl, runs: opt.phoneRuns, shots: opt.web });
if (want('scenes')) await screens({ launch, gameUrl: webUrl, bareUrl, runs: opt.screenRuns });
if ((want('scenes') || opt.only === 'draws') && opt.scripts) await drawsPerScene({ launch, gameUrl: webUrl, scripts: opt.scripts });
web.close();
bare.close();
