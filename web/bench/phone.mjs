// The browser build as a phone on a mobile network meets it, beside the bare SDL2 program in
// the same Chromium: an emulated fast 4G link (9 Mbit/s down, 150 ms round trip) and the CPU
// slowed 4 times. The first frame against the bare program's; the wait from the first frame to
// the first tap the home screen's play button takes, on that link and on loopback with the same
// CPU, where nothing waits for the network; the bytes fetched before that tap; and the CPU of
// the idle level screen on a tablet at a device pixel ratio of 2, with the canvas's backing
// store capped as the page caps it and not capped. And whether the sound kept up on that CPU,
// from the cover's tap to the level screen: through the audio worklet (its render quanta that
// found nothing to play) and through SDL's script processor (its buffers filled too late).
//
// The tap: the cover's play button as soon as it can be tapped, then a finger on the home
// screen's play button every 50 ms. The game's frame log (`?framelog=1`) names the scene of each
// frame; the loading screen comes 0.6 s of the game's time after the tap it took (the button's
// press), so the tap was taken in the frame 0.6 s before the loading screen's first one.

import { cpuShare } from './screens.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const PRESS = 600;

export const phoneLink = { offline: false, download: (9e6 / 8), upload: (9e6 / 8), latency: 150 };

// Before the page's scripts: from the game's frame log, the time of each scene's first frame in
// the log's own clock (seconds from the first frame's start: the log's lines reach the console
// in bursts, so their arrival says little), and the first frame's wall clock.
const INSTRUMENT = `(() => {
  const seen = window.zuvaScenes = {};
  const log = console.log.bind(console);
  console.log = (...a) => {
    const line = String(a[0]);
    const first = /^first ([0-9.]+)$/.exec(line);
    if (first) { window.zuvaFirst = Number(first[1]) * 1000; return; }
    const m = /^([0-9.]+) ([0-9.]+) (\\S+) \\d+ \\d+ /.exec(line);
    if (m) {
      if (window.zuvaFirstWork === undefined) window.zuvaFirstWork = Number(m[2]);
      if (!(m[3] in seen)) seen[m[3]] = Number(m[1]) * 1000;
      return;
    }
    log(...a);
  };
  // SDL's script processor, where it plays (\`?sound=script-processor\`): each event's frame
  // against the schedule of one a buffer, to tell the buffers filled after they began to play.
  const sp = window.zuvaScript = { on: false, size: 0, rate: 0, at: [] };
  const make = AudioContext.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  AudioContext.prototype.createScriptProcessor = function (size, ...rest) {
    const node = make.call(this, size, ...rest);
    if (!(node instanceof ScriptProcessorNode)) return node;
    Object.defineProperty(node, 'onaudioprocess', { get: () => handler.get.call(node), set: (f) => handler.set.call(node, (e) => {
      if (sp.on) { sp.size = size; sp.rate = node.context.sampleRate; sp.at.push(Math.round(node.context.currentTime * sp.rate)); }
      f(e);
    }) });
    return node;
  };
})()`;

async function onePhone(browser, url, network, W, H) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setBypassServiceWorker(true);
  await page.setViewport({ width: W, height: H, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  if (network) await page.emulateNetworkConditions(network);
  await cdp.send('Network.enable');
  const bytes = [];
  cdp.on('Network.dataReceived', (e) => bytes.push([Date.now(), e.encodedDataLength]));
  await page.evaluateOnNewDocument(INSTRUMENT);
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction('window.zuvaMarks && window.zuvaMarks.frame !== undefined', { timeout: 120000, polling: 20 });
  const origin = await page.evaluate(() => performance.timeOrigin);
  const frame = origin + (await page.evaluate(() => window.zuvaMarks.frame));
  const result = { frame: frame - t0 };
  if (!url.includes('index.html')) { await ctx.close(); return result; }
  await page.waitForFunction('!document.getElementById("start").disabled', { polling: 20 });
  await page.tap('#start');
  const sound = () => page.evaluate(() => window.zuvaSound.report ? zuvaSound.report().then((r) => r && { ...r, rate: Module.SDL2.audioContext.sampleRate }) : null);
  const soundFrom = await sound();
  await page.evaluate(() => { window.zuvaScript.on = true; });
  // The home screen is squeezed to 0.8 about the middle; its play button stands at (530, 150).
  const x = ((512 + (530 - 512) * 0.8) * W) / 1024, y = ((768 - 150) * H) / 768;
  let loading = null;
  for (let i = 0; i < 400 && !loading; i++) {
    await page.touchscreen.tap(x, y);
    await sleep(50);
    loading = await page.evaluate(() => window.zuvaScenes.LoadingScreen || null);
  }
  // The tap taken: the frame that heard it, the loading screen's first frame less the press.
  result.tap = loading - PRESS;
  const start = (await page.evaluate(() => window.zuvaFirst - window.zuvaFirstWork));
  const taken = start + result.tap;
  await page.waitForFunction('window.zuvaScenes.LevelScreen !== undefined', { timeout: 60000, polling: 50 });
  result.level = await page.evaluate(() => window.zuvaScenes.LevelScreen);
  // The sound from the cover's tap to the level screen, through the home and loading screens.
  const soundTo = await sound();
  if (soundFrom && soundTo) {
    // The worklet: each render quantum that found nothing to play is 128 frames of silence.
    const a = soundTo.ahead.slice(soundFrom.ahead.length).sort((p, q) => p - q);
    const at = (f) => ((a[Math.floor(a.length * f)] * 1000) / soundTo.rate).toFixed(1);
    result.broken = ((soundTo.starved - soundFrom.starved) * 128 * 1000) / soundTo.rate;
    result.ahead = `${at(0.05)}-${at(0.95)} ms`;
  } else {
    // The script processor: the k-th event is late by how far its frame is past the least late
    // event's, k buffers on; a buffer filled more than a buffer late played, for that much of
    // it, what was in it before.
    const sp = await page.evaluate(() => window.zuvaScript);
    const from = Math.min(...sp.at.map((f, k) => f - k * sp.size));
    const late = sp.at.map((f, k) => f - k * sp.size - from - sp.size).filter((f) => f > 0);
    result.broken = (late.reduce((n, f) => n + Math.min(f, sp.size), 0) * 1000) / sp.rate;
  }
  result.bytes = bytes.filter(([t]) => t <= taken).reduce((n, [, b]) => n + b, 0);
  await ctx.close();
  return result;
}

async function idleLevelScreen(browser, root, url, tablet) {
  const page = await browser.newPage();
  await page.setViewport({ ...tablet, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(INSTRUMENT);
  await page.goto(url);
  await page.waitForFunction('window.zuvaMarks && window.zuvaMarks.frame !== undefined', { timeout: 120000 });
  if (url.includes('index.html')) {
    await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 120000 });
    await page.tap('#start');
    await sleep(3000);
    const x = ((512 + (530 - 512) * 0.8) * tablet.width) / 1024, y = ((768 - 150) * tablet.height) / 768;
    await page.touchscreen.tap(x, y);
    await page.waitForFunction('window.zuvaScenes.LevelScreen !== undefined', { timeout: 30000 });
    await sleep(5000);  // its fade and the strip's glide done
  } else {
    await sleep(3000);
  }
  const backing = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; });
  const cpu = await cpuShare(root, 8000);
  const shot = await page.screenshot({ encoding: 'binary' });
  await page.close();
  return { cpu: cpu.all, backing, shot };
}

export async function phoneFigures({ launch, gameUrl, bareUrl, runs = 3, shots }) {
  const browser = await launch();
  const rows = [];
  const W = 844, H = 390;
  const game4g = [], gameLocal = [], bare4g = [], later4g = [], script4g = [];
  for (let i = 0; i < runs; i++) {
    game4g.push(await onePhone(browser, gameUrl + '?framelog=1', phoneLink, W, H));
    script4g.push(await onePhone(browser, gameUrl + '?framelog=1&sound=script-processor', phoneLink, W, H));
    gameLocal.push(await onePhone(browser, gameUrl + '?framelog=1', null, W, H));
    later4g.push(await onePhone(browser, gameUrl + '?framelog=1&prefetch=loading', phoneLink, W, H));
    bare4g.push(await onePhone(browser, bareUrl, phoneLink, W, H));
  }
  await browser.close();
  const ms = (n) => `${n.toFixed(0)} ms`;
  const f4 = median(game4g.map((r) => r.frame)), b4 = median(bare4g.map((r) => r.frame));
  rows.push(['first frame (the home screen), phone link', ms(f4), ms(b4), (f4 / b4).toFixed(2)]);
  const t4 = game4g.map((r) => r.tap), tl = gameLocal.map((r) => r.tap);
  rows.push(['first frame to the first tap taken, phone link', `${ms(median(t4))} (${t4.map((t) => t.toFixed(0)).join(', ')})`, '', '']);
  rows.push(['first frame to the first tap taken, loopback', `${ms(median(tl))} (${tl.map((t) => t.toFixed(0)).join(', ')})`, '', '']);
  rows.push(['the phone link\'s wait over loopback\'s', ms(median(t4) - median(tl)), '', '']);
  const tk = later4g.map((r) => r.tap), lk = later4g.map((r) => r.level), l4 = game4g.map((r) => r.level);
  rows.push(['the same, the level screen\'s packages only after the tap (`?prefetch=loading`)', `${ms(median(tk) - median(tl))} (${tk.map((t) => t.toFixed(0)).join(', ')})`, '', '']);
  rows.push(['first frame to the level screen, phone link: packages from the first frame / after the tap', `${ms(median(l4))} / ${ms(median(lk))}`, '', '']);
  const broken = (rs) => `${ms(median(rs.map((r) => r.broken)))} (${rs.map((r) => r.broken.toFixed(0)).join(', ')})`;
  rows.push(['the sound broken up from the cover\'s tap to the level screen, phone link: the audio worklet / SDL\'s script processor (`?sound=script-processor`)',
    `${broken(game4g)} / ${broken(script4g)}`, '', '']);
  rows.push(['each block queued ahead of its playing through the worklet (5th-95th percentile)', game4g.map((r) => r.ahead).join(', '), '', '']);
  rows.push(['bytes fetched before the first tap, phone link', `${(median(game4g.map((r) => r.bytes)) / 1048576).toFixed(2)} MB`, '', '']);

  // The tablet at a device pixel ratio of 2, its level screen idle.
  const tablet = { width: 1366, height: 1024, deviceScaleFactor: 2 };
  const cpus = { capped: [], none: [], bare: [] };
  let backing = {};
  for (let i = 0; i < runs; i++) {
    for (const [key, url] of [['capped', gameUrl + '?framelog=1'], ['none', gameUrl + '?framelog=1&pixels=0'], ['bare', bareUrl]]) {
      const b = await launch();
      const r = await idleLevelScreen(b, b.process().pid, url, tablet);
      await b.close();
      cpus[key].push(r.cpu);
      backing[key] = r.backing;
      if (shots && i === 0 && key !== 'bare') (await import('node:fs')).writeFileSync(`${shots}/level-dpr2-${key}.png`, r.shot);
    }
  }
  const pc = (xs) => `${median(xs).toFixed(0)}% (${xs.map((x) => x.toFixed(0)).join(', ')})`;
  rows.push([`idle level screen, tablet at DPR 2, canvas capped (${backing.capped})`, pc(cpus.capped), pc(cpus.bare),
    (median(cpus.capped) / median(cpus.bare)).toFixed(2)]);
  rows.push([`idle level screen, tablet at DPR 2, canvas not capped (${backing.none})`, pc(cpus.none), pc(cpus.bare),
    (median(cpus.none) / median(cpus.bare)).toFixed(2)]);
  console.log('| figure | the game | bare SDL2 | ratio |');
  console.log('|---|---|---|---|');
  for (const r of rows) console.log(`| ${r.join(' | ')} |`);
}
