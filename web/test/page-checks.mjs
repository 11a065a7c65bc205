// The page around the game, as a phone or a tablet meets it: held upright and turned, a network
// that fails, no network at all after one visit, and an update of the game. Each check prints
// one line, "ok" or "FAIL" and why.
//
// Each runs in a browser of its own against a server of its own on a fixed port (the service
// worker's cache belongs to the site, which includes the port).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../serve.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function pageChecks({ puppeteer, chromium, chromeArgs, web, out, seed, pngPixels }) {
  const results = [];
  const check = async (name, body) => {
    const t0 = Date.now();
    let why;
    try { why = await body(); } catch (e) { why = [String(e && e.stack || e)]; }
    const secs = ((Date.now() - t0) / 1000).toFixed(1);
    if (why.length === 0) console.log(`ok    ${name} (${secs} s)${why.note ? ': ' + why.note : ''}`);
    else console.log(`FAIL  ${name} (${secs} s)\n  ${why.join('\n  ')}`);
    results.push(why.length === 0);
  };
  const launch = () => puppeteer.launch({ executablePath: chromium, headless: true, args: chromeArgs, defaultViewport: null });
  // Problems a page shows on its console or throws: none is expected on any of these pages.
  const watch = (page, problems) => {
    page.on('pageerror', (e) => problems.push('uncaught: ' + String(e)));
    // The browser's own line for a download the test made fail is not the page's.
    page.on('console', (m) => {
      if (m.type() === 'error' && !/^Failed to load resource/.test(m.text())) problems.push('console error: ' + m.text());
    });
  };
  const phone = (width, height) => ({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: width > height });

  // ---- held upright, then turned: the turn picture, then the game as a landscape launch ----
  await check('a phone held upright, then turned', async () => {
    const why = [];
    const server = await serve(web, 8125);
    const b = await launch();
    try {
      // One frame stepped after the turn settles both; then the same script on each page.
      const play = async (page) => {
        const lines = [];
        page.on('console', (m) => { const t = m.text(); if (t.includes('"ev":"dump"')) lines.push(t); });
        await page.evaluate(() => Module.ccall('zuva_command', 'number', ['string', 'number'], ['wait 4', 1]));
        await page.evaluate(() => Module.ccall('zuva_command', 'number', ['string', 'number'], ['dump', 2]));
        await sleep(100);
        const shot = await page.screenshot();
        // The dump without its time: the clock of the page held upright ran while the game waited.
        return { dump: lines.map((l) => l.replace(/^\{"t":[0-9.]+,/, '{')), shot: pngPixels(shot) };
      };
      const turned = await b.newPage();
      const problems = [];
      watch(turned, problems);
      await turned.setViewport(phone(390, 844));
      await turned.goto(`http://127.0.0.1:8125/index.html?seed=${seed}`);
      await turned.waitForFunction('window.zuvaReady === true', { timeout: 60000 });
      await turned.evaluate(() => Module._zuva_step(30));
      const state = await turned.evaluate(() => ({
        turn: getComputedStyle(document.getElementById('turn')).display,
        canvas: getComputedStyle(document.getElementById('canvas')).visibility,
      }));
      if (state.turn === 'none') why.push('upright: no turn picture');
      if (state.canvas !== 'hidden') why.push('upright: the game\'s canvas is visible');
      // Every pixel of the page is the turn picture's: its blue ground covers most of it, and
      // nothing else shows but its four colours and their edges.
      const up = pngPixels(await turned.screenshot());
      const ground = share(up, [0x2a, 0x7f, 0xc9]);
      if (ground < 0.8) why.push(`upright: the turn picture's ground is ${(ground * 100).toFixed(0)}% of the page`);

      await turned.setViewport(phone(844, 390));
      await turned.waitForFunction('!matchMedia("(orientation: portrait)").matches');
      await sleep(100);
      const after = await play(turned);

      const straight = await b.newPage();
      watch(straight, problems);
      await straight.setViewport(phone(844, 390));
      await straight.goto(`http://127.0.0.1:8125/index.html?seed=${seed}`);
      await straight.waitForFunction('window.zuvaReady === true', { timeout: 60000 });
      const want = await play(straight);
      if (after.dump.length !== 1 || after.dump[0] !== want.dump[0]) why.push('turned: its scene dump is not a landscape launch\'s');
      const diff = differing(after.shot, want.shot);
      if (diff > 0.01) why.push(`turned: ${(diff * 100).toFixed(1)}% of its screenshot differs from a landscape launch's`);
      fs.writeFileSync(path.join(out, 'turned.dump'), after.dump.join('\n') + '\n');
      why.push(...problems);
    } finally {
      await b.close();
      server.close();
    }
    return why;
  });

  // ---- a package that fails: retried, then the no-connection picture and its retry ----
  await check('a package that fails', async () => {
    const why = [];
    let failing = 0;  // how many of the next asks for the level package fail
    const server = await serve(web, 8126, {
      intercept: (req, res, p) => {
        if (!/^\/level-[0-9a-f]+\.data$/.test(p) || failing <= 0) return false;
        failing--;
        // Half a package, then the connection drops.
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': 1 << 20 });
        res.write(Buffer.alloc(1 << 19));
        setTimeout(() => res.destroy(), 50);
        return true;
      },
    });
    const b = await launch();
    try {
      // A fresh context for each part: nothing of the other's cache or service worker.
      let page = await (await b.createBrowserContext()).newPage();
      const problems = [];
      watch(page, problems);
      await page.setViewport({ width: 1280, height: 720 });
      // Every width the progress bar takes, to see that it never goes back.
      const watchBar = () => {
        window.zuvaBar = [];
        addEventListener('DOMContentLoaded', () => {
          const fill = document.getElementById('fill');
          new MutationObserver(() => window.zuvaBar.push(parseFloat(fill.style.width))).observe(fill, { attributes: true });
        });
      };
      await page.evaluateOnNewDocument(watchBar);
      const marks = () => page.evaluate(() => window.zuvaMarks);
      // Once: retried, and the game goes on as if nothing happened.
      failing = 1;
      await page.goto('http://127.0.0.1:8126/index.html');
      await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 60000 });
      if ((await marks()).offline !== undefined) why.push('one failure: the no-connection picture showed');
      // For good: after the tries, the picture and its button; then the network comes back.
      failing = 1000;
      page = await (await b.createBrowserContext()).newPage();
      watch(page, problems);
      await page.setViewport({ width: 1280, height: 720 });
      await page.evaluateOnNewDocument(watchBar);
      await page.goto('http://127.0.0.1:8126/index.html');
      await page.waitForFunction('window.zuvaMarks.frame !== undefined', { timeout: 60000 });
      if (await page.evaluate(() => document.getElementById('start').disabled)) why.push('the play button is grey on the home screen');
      await page.waitForFunction('window.zuvaMarks.offline !== undefined', { timeout: 60000 });
      const shown = await page.evaluate(() => !document.getElementById('offline').classList.contains('gone'));
      if (!shown) why.push('no no-connection picture');
      const tries = 1000 - failing;
      if (tries !== 3) why.push(`${tries} tries before the picture, not 3`);
      failing = 0;
      await page.tap('#retry');
      await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 60000 });
      const files = await page.evaluate(() => Module.FS.readdir('/assets').length - 2);
      if (files < 400) why.push(`${files} files in the game after the retry`);
      const bar = await page.evaluate(() => window.zuvaBar);
      for (let i = 1; i < bar.length; i++) if (bar[i] < bar[i - 1]) { why.push(`the progress went back: ${bar[i - 1]}% then ${bar[i]}%`); break; }
      if (bar[bar.length - 1] !== 100) why.push(`the progress ends at ${bar[bar.length - 1]}%`);
      why.push(...problems);
    } finally {
      await b.close();
      server.close();
    }
    return why;
  });

  // ---- what the address may ask for, and a bad request to the server ----
  await check('a bad address or request', async () => {
    const why = [];
    const server = await serve(web, 8128);
    const b = await launch();
    try {
      for (const q of ['?seed=', '?seed=abc', '?seed=1x', '?seed=1&script=https://example.com/a.txt', '?seed=1&script=//example.com/a.txt',
                       '?seed=1&script=data:text/plain,tap%201%201', '?seed=1&script=javascript:alert(1)', '?seed=1&script=nothere.txt']) {
        const page = await b.newPage();
        const problems = [];
        page.on('pageerror', (e) => problems.push('uncaught: ' + String(e)));
        await page.goto(`http://127.0.0.1:8128/index.html${q}`);
        const shown = await page.waitForFunction('window.zuvaError', { timeout: 20000 }).then(() => true, () => false);
        if (!shown) why.push(`${q}: no error on the page`);
        why.push(...problems.map((p) => `${q}: ${p}`));
        await page.close();
      }
      const bad = await fetch('http://127.0.0.1:8128/%');
      const good = await fetch('http://127.0.0.1:8128/index.html');
      if (bad.status !== 400 || good.status !== 200) why.push(`the server answered /% with ${bad.status}, then ${good.status}`);
    } finally {
      await b.close();
      server.close();
    }
    return why;
  });

  // ---- offline after one visit, then an update of one file ----
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'zuva-web-'));
  fs.cpSync(web, copy, { recursive: true, filter: (f) => !/[/\\](cmake|test|bench)$/.test(f) });
  await check('offline after one visit, and an update of one file', async () => {
    const why = [];
    const fetched = [];
    let down = false;
    const hooks = {
      intercept: (req, res) => { if (!down) return false; req.socket.destroy(); return true; },
      seen: (r) => { if (r.status === 200 && r.bytes > 0) fetched.push(r.path); },
    };
    let server = await serve(copy, 8127, hooks);
    const b = await launch();
    try {
      const page = await b.newPage();
      const problems = [];
      watch(page, problems);
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto('http://127.0.0.1:8127/index.html');
      await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 60000 });
      await page.evaluate(() => navigator.serviceWorker.ready);
      // Each file of the build once.
      const twice = fetched.filter((f, i) => fetched.indexOf(f) !== i);
      if (twice.length) why.push(`fetched twice on the first visit: ${[...new Set(twice)].join(', ')}`);

      // No network: the game comes, whole, from the device.
      down = true;
      await page.goto(`http://127.0.0.1:8127/index.html?seed=${seed}`);
      await page.waitForFunction('window.zuvaReady === true', { timeout: 60000 });
      const files = await page.evaluate(() => Module.FS.readdir('/assets').filter((f) => f[0] !== '.'));
      const baked = new Set();
      for (const f of fs.readdirSync(copy).filter((n) => n.endsWith('.data'))) {
        const buf = fs.readFileSync(path.join(copy, f));
        for (const [name] of JSON.parse(buf.subarray(4, 4 + buf.readUInt32LE(0)).toString())) baked.add(name);
      }
      const missing = [...baked].filter((f) => !files.includes(f));
      if (missing.length) why.push(`offline: ${missing.length} files missing, ${missing.slice(0, 3).join(', ')}`);
      // And it plays: the home screen's play button, the loading screen, the level screen and
      // an activity, with nothing reported missing on the way.
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      const run = (line) => page.evaluate((l) => Module.ccall('zuva_command', 'number', ['string', 'number'], [l, 1]), line);
      for (const line of ['wait 4', 'tap 530 200', 'wait 9', 'tap 512 384', 'wait 3']) await run(line);
      await sleep(50);
      const gone = lines.filter((l) => /"ev":"missing"/.test(l));
      if (gone.length) why.push(`offline: ${gone.length} assets missing, ${gone[0]}`);
      if (!lines.some((l) => /"ev":"scene".*View/.test(l))) why.push('offline: no activity opened');

      // An update: one package changes (its name with it), and the page and its worker say so.
      server.close();
      const old = fs.readdirSync(copy).find((f) => /^activity-8-[0-9a-f]+\.data$/.test(f));
      const renamed = old.replace(/-[0-9a-f]+\.data$/, '-0123456789ab.data');
      const bytes = Buffer.concat([fs.readFileSync(path.join(copy, old)), Buffer.from([0])]);
      fs.writeFileSync(path.join(copy, renamed), bytes);
      fs.rmSync(path.join(copy, old));
      for (const f of ['index.html', 'sw.js']) {
        let text = fs.readFileSync(path.join(copy, f), 'utf8');
        text = text.replace(`"file":"${old}","size":${bytes.length - 1}`, `"file":"${renamed}","size":${bytes.length}`);
        text = text.replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = 'updated00000'");
        fs.writeFileSync(path.join(copy, f), text);
      }
      down = false;
      fetched.length = 0;
      server = await serve(copy, 8127, hooks);
      // Another build's offline copy on the same site, which the update must leave alone.
      await page.evaluate(() => caches.open('zuva /elsewhere/ 000000000000').then((c) => c.put('x', new Response('x'))));
      const before = await page.evaluate(() => caches.keys());
      await page.goto('http://127.0.0.1:8127/index.html');
      await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 60000 });
      await page.waitForFunction(async () => (await caches.keys()).some((k) => k.endsWith(' updated00000')), { timeout: 30000 });
      // The new worker deletes the older cache of ours once it is active.
      const ours = before.filter((k) => k.startsWith('zuva / '));
      await page.waitForFunction(async (o) => !(await caches.keys()).some((k) => o.includes(k)), { timeout: 10000 }, ours).catch(() => {});
      await sleep(300);
      const after = await page.evaluate(() => caches.keys());
      if (!after.includes('zuva /elsewhere/ 000000000000')) why.push('the update deleted another build\'s cache');
      const kept = before.filter((k) => k.startsWith('zuva / ') && after.includes(k));
      if (kept.length) why.push(`the update kept its older cache ${kept[0]}`);
      const big = fetched.filter((f) => !/^\/(index\.html|sw\.js)?(\?.*)?$/.test(f));
      if (big.length !== 1 || big[0] !== '/' + renamed) why.push(`the update fetched ${big.join(', ') || 'nothing'}, not only ${renamed}`);
      why.push(...problems);
    } finally {
      await b.close();
      server.close();
      fs.rmSync(copy, { recursive: true, force: true });
    }
    return why;
  });

  // ---- a normal load: nothing on the console, and the sound through the audio worklet ----
  // The browser's own autoplay policy (not the flag the driven pages run with): the sound may
  // start only at the child's first tap. Until then the page is only looked at through the
  // DevTools protocol's own evaluate, which, unlike puppeteer's, is no user gesture.
  await check('a normal load: a clean console, the sound through the worklet', async () => {
    const why = [];
    const server = await serve(web, 8129);
    const b = await puppeteer.launch({ executablePath: chromium, headless: true,
      args: chromeArgs.filter((a) => !a.startsWith('--autoplay-policy')),
      defaultViewport: { width: 1280, height: 720, hasTouch: true } });
    try {
      const look = async (page, expression) => {
        const cdp = await page.createCDPSession();
        const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
        await cdp.detach();
        return r.result.value;
      };
      const until = async (page, expression, what, ms = 20000) => {
        for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if (await look(page, expression)) return true;
        why.push(`${what}: not within ${ms / 1000} s`);
        return false;
      };
      const context = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
      const loud = (page) => page.evaluate(() => zuvaSound.report().then((r) => r && r.loud));

      const page = await b.newPage();
      const said = [];
      page.on('console', (m) => said.push(`${m.type()}: ${m.text()}`));
      page.on('pageerror', (e) => said.push('uncaught: ' + String(e)));
      await page.goto('http://127.0.0.1:8129/index.html');
      if (!await until(page, 'window.zuvaMarks.frame !== undefined && zuvaSound.node !== null', 'the home screen and its sound')) return why;
      const before = await look(page, context);
      if (before !== 'suspended') why.push(`before the first tap the sound was ${before}, not held back`);
      const node = await look(page, 'zuvaSound.node.constructor.name');
      if (node !== 'AudioWorkletNode') why.push(`the sound plays through a ${node}`);
      await page.tap('#start');
      await until(page, `${context} === 'running'`, 'the sound after the tap on the cover');
      await sleep(1500);
      const first = await loud(page);
      if (!(first > 0)) why.push('no sound reached the worklet after the tap');

      // Hidden behind another tab and shown again; held upright and turned: the sound stops
      // with the game and comes back with it.
      let last = first;
      const comesBack = async (what, away, back) => {
        await away();
        await until(page, `${context} === 'suspended'`, `${what}: the sound stopped`);
        await back();
        await until(page, `${context} === 'running'`, `${what}: the sound back`);
        await sleep(1000);
        const now = await loud(page);
        if (!(now > last)) why.push(`${what}: no sound reached the worklet after it`);
        last = now;
      };
      let other;
      await comesBack('hidden and shown', async () => {
        other = await b.newPage();
        await other.bringToFront();
      }, async () => {
        await page.bringToFront();
        await other.close();
      });
      await comesBack('upright and turned', () => page.setViewport({ width: 720, height: 1280, hasTouch: true }),
        () => page.setViewport({ width: 1280, height: 720, hasTouch: true }));

      // How far ahead each block came, over all of the above.
      const ahead = await page.evaluate(() => zuvaSound.report().then((r) => {
        const a = r.ahead.sort((x, y) => x - y), ms = (f) => ((f * 1000) / Module.SDL2.audioContext.sampleRate).toFixed(1);
        return `${a.length} blocks each queued ${ms(a[Math.floor(a.length * 0.05)])}-${ms(a[Math.floor(a.length * 0.95)])} ms ahead, ` +
          `${r.starved} quanta starved`;
      }));
      // The whole game in, and the offline copy made: the end of a normal load.
      await until(page, 'window.zuvaMarks.rest !== undefined && navigator.serviceWorker.ready.then(() => true)', 'every package', 60000);
      await sleep(500);
      if (said.length) why.push(`the console had ${said.length} lines:`, ...said.slice(0, 5).map((l) => '  ' + l));
      const block = (1024 * 1000 / await look(page, 'Module.SDL2.audioContext.sampleRate')).toFixed(1);

      // Without AudioWorklet, with a module that will not load or a worklet that fails, SDL's
      // own script processor plays, and the sound is there all the same.
      for (const [what, take] of [
        ['no AudioWorklet', () => { delete window.AudioWorkletNode; }],
        ['a worklet module that will not load', () => { AudioWorklet.prototype.addModule = () => Promise.reject(new Error('refused')); }],
        ['a worklet that fails on the audio thread', () => {
          const Real = AudioWorkletNode;
          window.AudioWorkletNode = class extends Real {
            constructor(...a) { super(...a); setTimeout(() => this.onprocessorerror(new Event('processorerror')), 300); }
          };
        }],
      ]) {
        const p = await b.newPage();
        const problems = [];
        p.on('pageerror', (e) => problems.push('uncaught: ' + String(e)));
        p.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });
        await p.evaluateOnNewDocument(`(${take})();
          window.zuvaHeard = 0;
          const make = AudioContext.prototype.createScriptProcessor;
          const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
          AudioContext.prototype.createScriptProcessor = function (...a) {
            const node = make.apply(this, a);
            Object.defineProperty(node, 'onaudioprocess', { get: () => handler.get.call(node), set: (f) => handler.set.call(node, (e) => {
              f(e);
              if (e.outputBuffer.getChannelData(0).some((v) => Math.abs(v) > 1e-4)) window.zuvaHeard++;
            }) });
            return node;
          };`);
        await p.goto('http://127.0.0.1:8129/index.html');
        if (!await until(p, `window.zuvaMarks.frame !== undefined && ${context} !== undefined`, `${what}: the home screen`)) continue;
        await p.tap('#start');
        await until(p, 'window.zuvaHeard > 0', `${what}: sound from the script processor`);
        why.push(...problems.map((m) => `${what}: ${m}`));
        await p.close();
      }
      why.note = `through the worklet ${ahead} (a block is ${block} ms; the script processor plays each one block ahead)`;
    } finally {
      await b.close();
      server.close();
    }
    return why;
  });

  return results.every(Boolean);
}

// The share of a picture's pixels within a few steps of a colour.
function share(png, [r, g, b]) {
  let n = 0, all = 0;
  for (let i = 0; i < png.out.length; i += png.bpp * 7) {
    all++;
    if (Math.abs(png.out[i] - r) < 6 && Math.abs(png.out[i + 1] - g) < 6 && Math.abs(png.out[i + 2] - b) < 6) n++;
  }
  return n / all;
}

// The share of pixels that differ by more than a few steps between two pictures of one size.
function differing(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let n = 0;
  for (let i = 0; i < a.out.length; i += a.bpp) {
    if (Math.abs(a.out[i] - b.out[i]) + Math.abs(a.out[i + 1] - b.out[i + 1]) + Math.abs(a.out[i + 2] - b.out[i + 2]) > 24) n++;
  }
  return n / (a.out.length / a.bpp);
}
