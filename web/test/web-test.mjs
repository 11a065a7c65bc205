// The browser build played in headless Chromium, the way a child plays it: real touch and key
// events on the page, a frame of 1/60 s at a time. Each script of the driver runs twice, here
// and in the native `zuva --headless`, with the same seed; the two traces must be the same line
// for line (the same events at the same virtual times). Screenshots are taken where the script
// asks for them, and each must show a drawn screen, not a blank canvas. Then the game's own
// loop runs undriven with the browser's frame rate unlimited: it must keep to its frame interval.
//
//   node web-test.mjs --web DIR --native ZUVA --out DIR [--seed N] SCRIPT...
// Prints one line a script, a closing "N passed, N failed", and the loop's line.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

import { serve } from '../serve.mjs';

const require = createRequire(process.env.ZUVA_NODE_MODULES + '/');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const opt = { seed: '1', scripts: [] };
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (a === '--web') opt.web = args[++i];
  else if (a === '--native') opt.native = args[++i];
  else if (a === '--out') opt.out = args[++i];
  else if (a === '--seed') opt.seed = args[++i];
  else if (a === '--chromium') opt.chromium = args[++i];
  else opt.scripts.push(a);
}
fs.mkdirSync(opt.out, { recursive: true });

// The window both worlds play in: the native headless surface's default size.
const W = 1280, H = 720;
const toPage = (x, y) => ({ x: (x * W) / 1024, y: ((768 - y) * H) / 768 });

// ---- the build, served on loopback as a host of static files serves it ----
const server = await serve(opt.web, 8122);
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- PNG: enough of a decoder to tell a drawn screen from an empty one ----
function pngStats(buf) {
  const { width, height, bpp, out } = pngPixels(buf);
  if (!out) return { width, height, colours: -1 };
  const stride = width * bpp;
  const seen = new Set();
  for (let y = 0; y < height; y += 8) for (let x = 0; x < width; x += 8) {
    const i = y * stride + x * bpp;
    seen.add((out[i] >> 3) << 10 | (out[i + 1] >> 3) << 5 | (out[i + 2] >> 3));
  }
  return { width, height, colours: seen.size };
}

// The pixels of an 8-bit RGB or RGBA PNG, unfiltered.
function pngPixels(buf) {
  let pos = 8, width = 0, height = 0, depth = 0, ctype = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); depth = data[8]; ctype = data[9]; }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = { 2: 3, 6: 4 }[ctype];
  if (depth !== 8 || !bpp) return { width, height };
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0, b = y ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y ? out[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, bpp, out };
}

// ---- the native trace ----
function nativeTrace(script) {
  const dir = fs.mkdtempSync(path.join(opt.out, 'native-'));
  const r = spawnSync(path.resolve(opt.native), ['--headless', '--seed', opt.seed, '--script', path.resolve(script), '--trace', '-'],
    // Its scratch folder is its home too, so a share it saves stays out of the user's Pictures.
    { cwd: dir, encoding: 'utf8', maxBuffer: 64 << 20,
      env: { ...process.env, HOME: dir, XDG_DATA_HOME: dir, XDG_CONFIG_HOME: dir } });
  fs.rmSync(dir, { recursive: true, force: true });
  if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return r.stdout.split('\n').filter((l) => l.startsWith('{'));
}

// ---- the browser ----
const chromeArgs = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
  `--window-size=${W},${H}`, '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) chromeArgs.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: opt.chromium, args: chromeArgs, headless: true,
  defaultViewport: { width: W, height: H, hasTouch: true } });

const keyOf = { back: 'Escape', escape: 'Escape', space: ' ', enter: 'Enter', backspace: 'Backspace', tab: 'Tab',
  left: 'ArrowLeft', right: 'ArrowRight', up: 'ArrowUp', down: 'ArrowDown' };

async function browserRun(script, shotDir) {
  const page = await browser.newPage();
  const trace = [], problems = [];
  let closing = false;
  page.on('console', (m) => {
    if (closing) return;
    const t = m.text();
    if (t.startsWith('{"t":')) trace.push(t);
    else if (/script:\d+:|Aborted|exception/i.test(t)) problems.push(t);
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  const cdp = await page.createCDPSession();
  await page.goto(base + `index.html?seed=${opt.seed}`);
  await page.waitForFunction('window.zuvaReady === true', { timeout: 60000 });

  const step = (n) => page.evaluate((k) => Module._zuva_step(k), n);
  const command = (line, n) => page.evaluate((l, k) => Module.ccall('zuva_command', 'number', ['string', 'number'], [l, k]), line, n);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ ...toPage(x, y), id: 1 }] });
  const shots = [];
  let other = null;

  const lines = fs.readFileSync(script, 'utf8').split('\n');
  for (let i = 0; i < lines.length; i++) {
    const text = lines[i].trim();
    const w = text.split(/\s+/);
    const n = w.slice(1).map(Number);
    switch (w[0]) {
      case 'tap': await touch('touchStart', n[0], n[1]); await touch('touchEnd', n[0], n[1]); await step(1); break;
      case 'down': await touch('touchStart', n[0], n[1]); await step(1); break;
      case 'move': await touch('touchMove', n[0], n[1]); await step(1); break;
      case 'up': await touch('touchEnd', n[0], n[1]); await step(1); break;
      case 'drag': {
        // As the driver's drag: down, a move every frame to the far point, up; one frame each.
        const [x1, y1, x2, y2, s] = n;
        const frames = Math.max(0, Math.ceil(s * 60 - 1e-6));
        await touch('touchStart', x1, y1); await step(1);
        for (let f = 1; f <= frames; f++) {
          await touch('touchMove', x1 + ((x2 - x1) * f) / frames, y1 + ((y2 - y1) * f) / frames); await step(1);
        }
        await touch('touchEnd', x2, y2); await step(1);
        break;
      }
      case 'key': {
        if (w[1] === 'wheel-forward' || w[1] === 'wheel-back') {
          // A notch of a real mouse wheel over the middle of the page: down is forward.
          await cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: W / 2, y: H / 2, deltaX: 0,
            deltaY: w[1] === 'wheel-forward' ? 100 : -100 });
        } else if ((w[1] === 'back' || w[1] === 'escape') && backs++ % 2 === 1) {
          // Every other back key is the browser's own back button: a step back in its history,
          // which the page turns into the game's back key.
          const popped = page.evaluate(() => new Promise((r) => addEventListener('popstate', () => setTimeout(r, 0), { once: true })));
          const history = await cdp.send('Page.getNavigationHistory');
          await cdp.send('Page.navigateToHistoryEntry', { entryId: history.entries[history.currentIndex - 1].id });
          await popped;
        } else if (keyOf[w[1]] || /^[a-z0-9]$/.test(w[1] || '')) {
          const k = keyOf[w[1]] || w[1];
          await page.keyboard.down(k); await page.keyboard.up(k);
        } else {
          // A key this test has no real event for: the page's driver presses it.
          const code = await command(lines[i], i + 1);
          if (code !== 0) problems.push(`${script}:${i + 1}: the page refused "${text}" (${code})`);
          break;
        }
        await step(1);
        break;
      }
      case 'background': {
        // Really hidden: another tab in front, as when the child switches away.
        other = await browser.newPage();
        await other.bringToFront();
        await page.waitForFunction('document.visibilityState === "hidden"');
        break;
      }
      case 'foreground': {
        await page.bringToFront();
        await page.waitForFunction('document.visibilityState === "visible"');
        if (other) { await other.close(); other = null; }
        break;
      }
      case 'screenshot': {
        const file = path.join(shotDir, path.basename(text.slice('screenshot'.length).trim()));
        await page.screenshot({ path: file });
        shots.push({ file, ...pngStats(fs.readFileSync(file)) });
        break;
      }
      default: {
        const code = await command(lines[i], i + 1);
        if (code !== 0) problems.push(`${script}:${i + 1}: the page refused "${text}" (${code})`);
      }
    }
  }
  await page.evaluate(() => Module._zuva_step(0));
  await new Promise((r) => setTimeout(r, 50));  // the last console lines
  // A closing page is hidden first, and says so: that is no part of the run.
  closing = true;
  await page.close();
  return { trace, problems, shots };
}

let passed = 0, failed = 0, backs = 0;
for (const script of opt.scripts) {
  const name = path.basename(script, '.txt');
  const shotDir = path.join(opt.out, name);
  fs.mkdirSync(shotDir, { recursive: true });
  const t0 = Date.now();
  const want = nativeTrace(script);
  const got = await browserRun(script, shotDir);
  const why = [...got.problems];
  const n = Math.max(want.length, got.trace.length);
  for (let i = 0; i < n && why.length < 4; i++) {
    if (want[i] !== got.trace[i]) why.push(`trace line ${i + 1}:\n    native:  ${want[i] ?? '(none)'}\n    browser: ${got.trace[i] ?? '(none)'}`);
  }
  if (!want.some((l) => l.includes('"ev":"scene"'))) why.push('the native trace shows no scene');
  for (const s of got.shots) {
    if (s.colours < 8) why.push(`${path.basename(s.file)}: a blank screen (${s.colours} colours)`);
  }
  fs.writeFileSync(path.join(shotDir, 'browser.trace'), got.trace.join('\n') + '\n');
  fs.writeFileSync(path.join(shotDir, 'native.trace'), want.join('\n') + '\n');
  const secs = ((Date.now() - t0) / 1000).toFixed(1);
  if (why.length === 0) {
    passed++;
    console.log(`ok    ${name}: ${want.length} trace lines alike, ${got.shots.length} screenshots drawn (${secs} s)`);
  } else {
    failed++;
    console.log(`FAIL  ${name} (${secs} s)\n  ${why.join('\n  ')}`);
  }
}
await browser.close();
console.log(`${passed} passed, ${failed} failed`);

// ---- the game's own loop, not driven: its frames come at the game's interval ----
// With the browser's frame rate unlimited, animation frames come as fast as the machine makes
// them, as on a fast display; the game must still step (and draw) at most 60 frames a second.
// Its frame log (`?framelog=1`) says which animation frames it stepped. A busy machine can only
// lower the count, never raise it.
async function loopCheck() {
  const b = await puppeteer.launch({ executablePath: opt.chromium, headless: true,
    args: [...chromeArgs, '--disable-frame-rate-limit', '--disable-gpu-vsync'], defaultViewport: { width: W, height: H } });
  try {
    const [page] = await b.pages();
    await page.evaluateOnNewDocument(() => {
      const seen = (window.zuvaLoop = { animationFrames: 0, stepped: 0 });
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (cb) => raf((ts) => { seen.animationFrames++; cb(ts); });
      const log = console.log.bind(console);
      console.log = (...a) => { if (/^[0-9.]+ [0-9.]+ \S+ \d+ \d+ /.test(String(a[0]))) seen.stepped++; else log(...a); };
    });
    await page.goto(base + 'index.html?framelog=1');
    await page.waitForFunction('window.zuvaMarks && window.zuvaMarks.frame !== undefined', { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 1000));
    const at = () => page.evaluate(() => ({ ...window.zuvaLoop, t: performance.now() }));
    const a = await at();
    await new Promise((r) => setTimeout(r, 3000));
    const z = await at();
    const secs = (z.t - a.t) / 1000, stepped = z.stepped - a.stepped, frames = z.animationFrames - a.animationFrames;
    const most = Math.ceil(secs * 60 * 1.05) + 2;
    const line = `${stepped} frames stepped in ${secs.toFixed(1)} s among ${frames} animation frames (at most ${most})`;
    if (stepped > 0 && stepped <= most) { console.log(`ok    the game's own loop: ${line}`); return true; }
    console.log(`FAIL  the game's own loop: ${line}`);
    return false;
  } finally {
    await b.close();
  }
}
const loopOk = await loopCheck();
server.close();

import { pageChecks } from './page-checks.mjs';
const pageOk = await pageChecks({ puppeteer, chromium: opt.chromium, chromeArgs, web: opt.web, out: opt.out,
  seed: opt.seed, pngPixels, nativeTrace, activityScript: opt.scripts.find((s) => /activity-select-alphabets/.test(s)) });
process.exit(failed || !loopOk || !pageOk ? 1 : 0);
