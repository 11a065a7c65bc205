// The browser build on its screens, beside the bare SDL2 program in the same Chromium: what
// each screen costs while it runs (the share of a core taken by all of Chromium's processes,
// from their /proc times, and by the page's renderer and the GPU process apart), whether a
// hidden tab stops drawing, the worst frame of each scene change, WebGL draws per frame, and
// memory (the wasm heap, the renderer's and the GPU process's resident sets).
//
// The page is instrumented before its scripts run: WebGL's draw calls are counted, every
// animation frame callback is timed, and the game's frame log (`index.html?framelog=1`, the
// desktop's ZUVA_FRAME_LOG on the console) is taken off the console, each line kept with the
// animation frame it came in. A program without it (the bare one, an older build) still gives
// the animation frames and their draws.

import fs from 'node:fs';

// Runs in the page before anything else.
const INSTRUMENT = `(() => {
  const rec = window.zuvaBench = { frames: [], draws: 0 };
  let cur = null;
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    for (const m of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
      const f = C.prototype[m];
      if (f) C.prototype[m] = function (...a) { rec.draws++; return f.apply(this, a); };
    }
  }
  // One record an animation frame: [start ms, callback ms, WebGL draws, scene, batches, fade,
  // same, the frame's own work ms, its part before the present ms]; the last six from the frame
  // log, null without one.
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    const d0 = rec.draws, t0 = performance.now();
    cur = [t0, 0, 0, null, null, false, false, null, null];
    try { cb(ts); } finally {
      cur[1] = performance.now() - t0;
      cur[2] = rec.draws - d0;
      rec.frames.push(cur);
      cur = null;
    }
  });
  const frameLine = /^[0-9.]+ ([0-9.]+) (\\S+) (\\d+) (\\d+) ([0-9.]+)((?: fade| same)*)$/;
  const log = console.log.bind(console);
  console.log = (...a) => {
    const m = frameLine.exec(String(a[0]));
    if (m) {
      if (cur) { cur[3] = m[2]; cur[4] = Number(m[4]); cur[5] = m[6].includes('fade'); cur[6] = m[6].includes('same'); cur[7] = Number(m[1]); cur[8] = Number(m[5]); }
      return;
    }
    if (/^first [0-9.]+$/.test(String(a[0]))) return;
    log(...a);
  };
})()`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TICK = 100;  // USER_HZ: /proc's times are in these

// Every process of the browser: its pid, type (browser, renderer, gpu-process, utility, ...),
// CPU seconds and resident MB.
function processes(root) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(d), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / TICK });
    } catch { /* gone */ }
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of parent) if (!tree.has(pid) && tree.has(p.ppid)) { tree.add(pid); grew = true; }
  }
  const out = [];
  for (const pid of tree) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const type = (/--type=([a-z-]+)/.exec(cmd) || [null, 'browser'])[1];
      const rss = Number((/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8')) || [0, 0])[1]) / 1024;
      out.push({ pid, type, cpu: parent.get(pid).cpu, rss });
    } catch { /* gone */ }
  }
  return out;
}

// Shares of a core over `ms` of wall time: all of the browser, its renderers, its GPU process.
export async function cpuShare(root, ms) {
  const a = processes(root), t0 = performance.now();
  await sleep(ms);
  const b = processes(root), wall = (performance.now() - t0) / 1000;
  // A process that came or went in between counts for what it did in the window it was seen.
  const diff = (type) => {
    let d = 0;
    for (const p of b.filter((q) => !type || q.type === type)) {
      const before = a.find((q) => q.pid === p.pid);
      d += p.cpu - (before ? before.cpu : 0);
    }
    return (100 * d) / wall;
  };
  return { all: diff(), renderer: diff('renderer'), gpu: diff('gpu-process') };
}

function memory(root) {
  const ps = processes(root);
  const rss = (type) => ps.filter((p) => p.type === type).reduce((a, p) => a + p.rss, 0);
  return { renderer: rss('renderer'), gpu: rss('gpu-process'), all: ps.reduce((a, p) => a + p.rss, 0) };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };

// What the page's animation frames did between two record counts.
function frameStats(frames) {
  const stepped = frames.filter((f) => f[3] !== null);
  const drawn = frames.filter((f) => f[2] > 0);
  const calm = stepped.filter((f) => !f[5]);
  return {
    callbacks: frames.length,
    stepped: stepped.length,
    drawn: drawn.length,
    drawsMedian: median(drawn.map((f) => f[2])),
    drawsMax: drawn.reduce((a, f) => Math.max(a, f[2]), 0),
    batchesMax: calm.reduce((a, f) => Math.max(a, f[4]), 0),
    callbackMedian: median(frames.map((f) => f[1])),
  };
}

// The worst of each scene change: it starts where the scene's name changes or a fade starts
// (a next round keeps its scene's name), and lasts the fade and 2 s after it.
function sceneChanges(frames) {
  const stepped = frames.filter((f) => f[3] !== null);
  const changes = [];
  for (let i = 1; i < stepped.length; i++) {
    const [t, , , scene, , fade] = stepped[i], prev = stepped[i - 1];
    if (scene === prev[3] && !(fade && !prev[5])) continue;
    if (changes.length && changes[changes.length - 1].at === i - 1) continue;  // the fade came with the scene
    let end = i;
    while (end + 1 < stepped.length && (stepped[end + 1][5] || stepped[end + 1][0] <= t)) end++;
    const until = stepped[end][0] + 2000;
    const inWindow = frames.filter((f) => f[0] >= prev[0] && f[0] <= until);
    let gap = 0;
    for (let k = 1; k < inWindow.length; k++) gap = Math.max(gap, inWindow[k][0] - inWindow[k - 1][0]);
    changes.push({ at: i, from: prev[3], to: scene, callback: Math.max(...inWindow.map((f) => f[1])),
      work: Math.max(...inWindow.filter((f) => f[7] !== null).map((f) => f[7])),
      own: Math.max(...inWindow.filter((f) => f[8] !== null).map((f) => f[8])), gap });
  }
  return changes;
}

async function click(page, x, y) {
  // A finger's tap, not an instant one.
  await page.mouse.move(x, y);
  await sleep(100);
  await page.mouse.down();
  await sleep(100);
  await page.mouse.up();
}

const sceneNow = (page) => page.evaluate(() => {
  const f = window.zuvaBench.frames;
  for (let i = f.length - 1; i >= 0; i--) if (f[i][3] !== null) return f[i][3];
  return null;
});

// Taps until `scene` runs (a tap can land while a button is still busy); a page with no frame
// log gets one tap.
async function tapUntil(page, x, y, scene) {
  for (let i = 0; i < 4; i++) {
    await click(page, x, y);
    for (let k = 0; k < 20; k++) {
      await sleep(100);
      const now = await sceneNow(page);
      if (now === null) return true;
      if (now === scene) return true;
    }
    await sleep(1000);
  }
  console.error(`bench: ${scene} never opened`);
  return false;
}

const count = (page) => page.evaluate(() => window.zuvaBench.frames.length);
const slice = (page, from, to) => page.evaluate((a, b) => window.zuvaBench.frames.slice(a, b), from, to);
// The wasm heap's size, and (the game only) malloc's bytes in use and the heap's top.
const heapMB = (page) => page.evaluate(() => {
  const M = window.Module || {};
  return { size: M.HEAPU8 ? M.HEAPU8.length / 1048576 : NaN, used: M._zuva_heap_in_use ? M._zuva_heap_in_use() / 1048576 : NaN,
    top: M._zuva_heap_top ? M._zuva_heap_top() / 1048576 : NaN };
});

// One screen: 8 s of it.
async function measure(browser, page, root, name) {
  const from = await count(page);
  const cpu = await cpuShare(root, 8000);
  const frames = await slice(page, from, await count(page));
  return { name, cpu, mem: memory(root), heap: await heapMB(page), ...frameStats(frames) };
}

// Hidden behind another tab for 5 s: the share of a core, and the animation frames that came.
async function hidden(browser, page, root) {
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction('document.visibilityState === "hidden"');
  await sleep(1000);
  const from = await count(page);
  const cpu = await cpuShare(root, 5000);
  const frames = await slice(page, from, await count(page));
  await page.bringToFront();
  await page.waitForFunction('document.visibilityState === "visible"');
  await other.close();
  return { cpu, ...frameStats(frames) };
}

// The page the browser opened with, instrumented and at `url` (a fresh browser each program).
async function open(browser, url) {
  const [page] = await browser.pages();
  // What the program says went wrong (a picture missing, say) goes with the figures.
  let said = 0;
  page.on('console', (m) => {
    if ((m.type() === 'warn' || m.type() === 'error') && said++ < 10) console.error(`page: ${m.text()}`);
  });
  page.on('pageerror', (e) => console.error(`page: ${e}`));
  await page.evaluateOnNewDocument(INSTRUMENT);
  await page.goto(url);
  await page.waitForFunction('window.zuvaMarks && window.zuvaMarks.frame !== undefined', { timeout: 120000, polling: 20 });
  return page;
}

async function walkBare(launch, url) {
  const browser = await launch();
  const root = browser.process().pid;
  const page = await open(browser, url);
  await sleep(3000);
  const rows = [await measure(browser, page, root, 'bare')];
  const away = await hidden(browser, page, root);
  await browser.close();
  return { rows, hidden: away };
}

async function walkGame(launch, url) {
  const browser = await launch();
  const root = browser.process().pid;
  const page = await open(browser, url);
  // Everything loaded, then the cover's tap (which starts the sound), as a child does.
  await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 120000, polling: 50 });
  await page.click('#start');
  await sleep(5000);  // the play button comes at 2 s
  const rows = [await measure(browser, page, root, 'home screen')];
  const W = 1280, H = 720;
  // The play button stands on its base line at (534, 106): aim at its middle.
  await tapUntil(page, Math.round((534 * W) / 1024), Math.round(H - (200 * H) / 768), 'LoadingScreen');
  await sleep(7000);  // the loading screen's 4.5 s and two fades
  rows.push(await measure(browser, page, root, 'level screen'));
  const away = await hidden(browser, page, root);
  await sleep(4000);  // the strip glides back before it takes taps
  await tapUntil(page, Math.round((512 * W) / 1024), Math.round(H - (384 * H) / 768), 'View1_SelectAlphabets');
  await sleep(4000);
  rows.push(await measure(browser, page, root, 'activity 1'));
  const changes = sceneChanges(await slice(page, 0, await count(page)));
  await browser.close();
  return { rows, hidden: away, changes };
}

// The home screen with the browser's frame rate unlimited (animation frames as fast as it can
// make them, as on a fast display): frames a second, stepped and drawn.
async function unlimited(launch, url, game) {
  const browser = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  const root = browser.process().pid;
  const page = await open(browser, url);
  if (game) await page.waitForFunction('window.zuvaMarks.rest !== undefined', { timeout: 120000, polling: 50 });
  await sleep(4000);
  const from = await count(page);
  const t0 = performance.now();
  const cpu = await cpuShare(root, 5000);
  const secs = (performance.now() - t0) / 1000;
  const s = frameStats(await slice(page, from, await count(page)));
  await browser.close();
  return { cpu, perSecond: { callbacks: s.callbacks / secs, stepped: s.stepped / secs, drawn: s.drawn / secs } };
}

const pct = (x) => `${x.toFixed(1)}%`;
const x2 = (a, b) => `${(a / b).toFixed(2)}x`;
const mb = (x) => `${x.toFixed(1)} MB`;
// A figure the page could not give (NaN comes back from the page as null).
const fix = (x, digits) => (typeof x === 'number' ? x.toFixed(digits) : '-');

export async function screens({ launch, gameUrl, bareUrl, runs = 1 }) {
  for (let run = 1; run <= runs; run++) {
    const bare = await walkBare(launch, bareUrl);
    const game = await walkGame(launch, gameUrl + '?framelog=1');
    const b = bare.rows[0];
    console.log(`\nscreens, run ${run} of ${runs} (load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}):`);
    console.log('\n| screen | share of a core, all of Chromium | ratio to the bare program | renderer | GPU process | animation frames | stepped | drawn | WebGL draws per drawn frame, median / most | batches, most | wasm heap: size / in use / top | renderer resident | GPU process resident |');
    console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|');
    for (const r of [b, ...game.rows]) {
      // The bare program only clears: no draw call, and no frame log.
      const own = r === b ? `every one | clears only | clears only | none` :
        `${r.stepped} | ${r.drawn} | ${r.drawsMedian} / ${r.drawsMax} | ${r.batchesMax}`;
      console.log(`| ${r.name} | ${pct(r.cpu.all)} | ${x2(r.cpu.all, b.cpu.all)} | ${pct(r.cpu.renderer)} | ${pct(r.cpu.gpu)} | ${r.callbacks} | ${own} | ${fix(r.heap.size, 0)} / ${fix(r.heap.used, 1)} / ${fix(r.heap.top, 1)} MB | ${mb(r.mem.renderer)} | ${mb(r.mem.gpu)} |`);
    }
    for (const [name, h] of [['bare', bare.hidden], ['game (level screen)', game.hidden]])
      console.log(`| hidden tab: ${name} | ${pct(h.cpu.all)} | ${x2(h.cpu.all, b.cpu.all)} | ${pct(h.cpu.renderer)} | ${pct(h.cpu.gpu)} | ${h.callbacks} | ${h.stepped} | ${h.drawn} | | | | | |`);
    console.log(`\nthe game's resident memory over the bare program's (renderer and GPU process): ${game.rows.map((r) =>
      `${r.name} ${mb(r.mem.renderer + r.mem.gpu - b.mem.renderer - b.mem.gpu)}`).join(', ')}`);
    console.log('\n| scene change | worst animation frame callback | worst frame work (frame log) | the game\'s own part, at most (before the present) | longest gap between animation frames |');
    console.log('|---|---|---|---|---|');
    for (const c of game.changes)
      console.log(`| ${c.from} to ${c.to} | ${c.callback.toFixed(1)} ms | ${c.work.toFixed(1)} ms | ${c.own.toFixed(2)} ms | ${c.gap.toFixed(1)} ms |`);
    const ub = await unlimited(launch, bareUrl, false), ug = await unlimited(launch, gameUrl + '?framelog=1', true);
    console.log('\nframe rate unlimited (--disable-frame-rate-limit), home screen, a second:');
    console.log('\n| program | animation frames | frames stepped | frames drawn | share of a core |');
    console.log('|---|---|---|---|---|');
    console.log(`| bare | ${ub.perSecond.callbacks.toFixed(0)} | ${ub.perSecond.callbacks.toFixed(0)} | ${ub.perSecond.callbacks.toFixed(0)} (clears) | ${pct(ub.cpu.all)} |`);
    console.log(`| game | ${ug.perSecond.callbacks.toFixed(0)} | ${ug.perSecond.stepped.toFixed(0)} | ${ug.perSecond.drawn.toFixed(0)} | ${pct(ug.cpu.all)} (${x2(ug.cpu.all, ub.cpu.all)}) |`);
  }
}

// WebGL draws per frame in every scene, the driven page (`?seed=1`) playing the driver's scripts
// (each activity's among them): every frame of every wait is stepped and drawn alone, and its
// draws counted; the scene is the trace's last "scene" line. The frames within 1.5 s of a
// scene change (its fade, which draws both scenes) are counted apart.
export async function drawsPerScene({ launch, gameUrl, scripts }) {
  const browser = await launch();
  const seen = new Map();  // scene -> [frames, most, draws of all its frames, most near a change]
  for (const script of scripts) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(INSTRUMENT);
    await page.evaluateOnNewDocument(() => {
      window.zuvaScene = null;
      const log = console.log;
      console.log = (...a) => {
        const m = /"ev":"scene","name":"([^"]+)"/.exec(String(a[0]));
        if (m) window.zuvaScene = m[1];
        else log(...a);
      };
    });
    await page.goto(gameUrl + '?seed=1');
    await page.waitForFunction('window.zuvaReady === true', { timeout: 60000 });
    const lines = fs.readFileSync(script, 'utf8').split('\n');
    const all = [];
    for (let i = 0; i < lines.length; i++) {
      const w = lines[i].trim().split(/\s+/);
      if (w[0] === 'screenshot') continue;
      const frames = w[0] === 'wait' ? Math.round(Number(w[1]) * 60) : 0;
      const counts = await page.evaluate((line, n, k) => {
        const out = [];
        const one = (fn) => { const d0 = window.zuvaBench.draws; fn(); out.push([window.zuvaScene, window.zuvaBench.draws - d0]); };
        if (n > 0) for (let f = 0; f < n; f++) one(() => Module._zuva_step(1));
        else one(() => Module.ccall('zuva_command', 'number', ['string', 'number'], [line, k]));
        return out;
      }, lines[i], frames, i + 1);
      all.push(...counts);
    }
    const near = new Set();
    for (let k = 1; k < all.length; k++)
      if (all[k][0] !== all[k - 1][0]) for (let d = -90; d <= 90; d++) near.add(k + d);
    all.forEach(([scene, draws], k) => {
      if (!scene) return;
      const s = seen.get(scene) || [0, 0, [], 0];
      if (near.has(k)) {
        s[3] = Math.max(s[3], draws);
      } else {
        s[0]++;
        s[1] = Math.max(s[1], draws);
        s[2].push(draws);
      }
      seen.set(scene, s);
    });
    await page.close();
  }
  await browser.close();
  console.log(`\nWebGL draws per frame in every scene (the driven page playing ${scripts.length} scripts, every frame drawn):`);
  console.log('\n| scene | frames away from a change | median | most | most within 1.5 s of a change |');
  console.log('|---|---|---|---|---|');
  for (const [scene, [n, most, all, changing]] of [...seen].sort((a, b) => b[1][1] - a[1][1]))
    console.log(`| ${scene} | ${n} | ${median(all)} | ${most} | ${changing} |`);
}
