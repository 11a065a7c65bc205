// The page around the game: the packages of pictures and sounds fetched in the order the child
// needs them, with progress, retries and a picture when the network is gone; the tap that
// starts the sound, the back button, full screen, the device held upright, offline. The game
// itself is the program (zuva-*.js, zuva-*.wasm) named in window.zuvaBuild.
'use strict';
(function () {
  const build = window.zuvaBuild;
  const query = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const cover = $('cover'), start = $('start'), fill = $('fill'), full = $('full'), canvas = $('canvas');
  const offline = $('offline'), retry = $('retry');
  const t0 = performance.now();
  // When things happened, for a test or a person with the console open.
  const marks = (window.zuvaMarks = {});
  const mark = (name) => { if (!(name in marks)) marks[name] = Math.round(performance.now() - t0); };

  // A problem the person must see: on the page and in the console, and nothing is played.
  function fail(message) {
    console.error('zuva: ' + message);
    let box = $('error');
    if (!box) {
      box = document.createElement('div');
      box.id = 'error';
      document.body.appendChild(box);
    }
    box.textContent += (box.textContent ? '\n' : '') + message;
    cover.classList.add('gone');
    window.zuvaError = box.textContent;
  }

  // ?seed=N makes the page the driven game of the headless driver; N is a decimal number.
  const driven = query.has('seed');
  if (driven && !/^\d{1,20}$/.test(query.get('seed'))) {
    fail(`?seed= wants a decimal number, not "${query.get('seed').slice(0, 40)}"`);
    return;
  }
  // ?script=PATH: a driver script of this page's own site, given as a relative path.
  let scriptUrl = null;
  if (query.has('script')) {
    const s = query.get('script');
    const url = new URL(s, location.href);
    if (!driven) { fail('?script= needs ?seed='); return; }
    if (!s || /^[a-z][a-z0-9+.-]*:/i.test(s) || /^[\\/]{2}/.test(s) || url.origin !== location.origin) {
      fail(`?script= takes a path on this site, not "${s.slice(0, 80)}"`);
      return;
    }
    scriptUrl = url.href;
  }

  // ---- the packages ----
  // Each holds a table of its files and their bytes (web/pack-assets.py); they go into the
  // game's file system under /assets as they come. The first is what the home screen needs.
  const packages = build.packages.map((p) => ({ ...p, got: 0, data: null, done: false }));
  const total = packages.reduce((n, p) => n + p.size, 0);
  let shown = 0;
  function progress() {
    // Never backwards: a package fetched again after a failure starts from nothing.
    const now = packages.reduce((n, p) => n + (p.done ? p.size : p.got), 0);
    shown = Math.max(shown, now);
    fill.style.width = ((100 * shown) / total).toFixed(1) + '%';
  }

  function unpack(p) {
    const view = new Uint8Array(p.data);
    const n = new DataView(p.data).getUint32(0, true);
    const table = JSON.parse(new TextDecoder().decode(view.subarray(4, 4 + n)));
    for (const [name, from, to] of table) {
      Module.FS.writeFile('/assets/' + name, view.subarray(4 + n + from, 4 + n + to), { canOwn: true });
    }
    p.data = null;
  }

  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  // One package, read as it comes for the progress; a stalled download counts as failed.
  async function fetchOnce(p) {
    const stop = new AbortController();
    let timer = setTimeout(() => stop.abort(), 20000);
    try {
      const r = await fetch(p.file, { signal: stop.signal });
      if (!r.ok) throw new Error(`${p.file}: ${r.status}`);
      const reader = r.body.getReader();
      const parts = [];
      p.got = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        p.got += value.length;
        clearTimeout(timer);
        timer = setTimeout(() => stop.abort(), 20000);
        progress();
      }
      if (p.got !== p.size) throw new Error(`${p.file}: ${p.got} of ${p.size} bytes`);
      const whole = new Uint8Array(p.size);
      let at = 0;
      for (const part of parts) { whole.set(part, at); at += part.length; }
      return whole.buffer;
    } finally {
      clearTimeout(timer);
    }
  }

  // Tried three times, a little apart; then the child sees the "no connection" picture, whose
  // button starts again from the package that failed. What came stays.
  async function fetchPackage(p) {
    for (let attempt = 1; ; attempt++) {
      try {
        p.data = await fetchOnce(p);
        p.done = true;
        progress();
        return;
      } catch (e) {
        p.got = 0;
        console.warn(`zuva: ${p.file} did not come (try ${attempt}): ${e.message || e}`);
        if (attempt < 3) { await sleep(attempt * 1000); continue; }
        await noConnection();
        attempt = 0;
      }
    }
  }
  // One picture for every download that waits on it; its button lets them all try again.
  let waitForRetry = null;
  function noConnection() {
    mark('offline');
    offline.classList.remove('gone');
    if (!waitForRetry) {
      waitForRetry = new Promise((resolve) => {
        retry.onclick = () => { offline.classList.add('gone'); waitForRetry = null; resolve(); };
      });
    }
    return waitForRetry;
  }

  let runtimeUp = false;
  const waitingToUnpack = [];
  function land(p) {
    if (runtimeUp) unpack(p); else waitingToUnpack.push(p);
  }

  // The home screen's package before the game starts; from the first frame on, the loading and
  // level screens' and what the activities share, one after the other so that each has the
  // whole link; then each activity's own, in the order of the level screen's cards, a few at a
  // time (most are small, and a phone's network is slow to answer more than it is narrow).
  async function fetchAll(list, lanes = 1) {
    let next = 0;
    const lane = async () => {
      while (next < list.length) {
        const p = list[next++];
        if (p.done) continue;
        await fetchPackage(p);
        land(p);
        mark('package ' + p.name);
      }
    };
    await Promise.all(Array.from({ length: lanes }, lane));
  }
  // `?prefetch=loading`: only the loading screen's during the home screen, the rest once the
  // play button has been taken (an alternative the figures compare; not the default).
  const first = ['loading', 'level', 'shared'];
  let playTaken = () => {};
  const tapped = query.get('prefetch') === 'loading' ? new Promise((r) => { playTaken = r; }) : Promise.resolve();
  const fetchTheRest = () => fetchAll(packages.filter((p) => p.name === 'loading'))
    .then(() => tapped)
    .then(() => fetchAll(packages.filter((p) => first.includes(p.name))))
    .then(() => fetchAll(packages.filter((p) => p.name !== 'home' && !first.includes(p.name)), 3));

  // The game asks before it leaves a scene whether what comes next has arrived; while it has
  // not, the scene it is on plays on (the loading screen's dots, the home screen's children).
  const arrived = (...names) => names.every((n) => { const p = packages.find((q) => q.name === n); return !p || p.done; });
  const readyAfter = (scene, level) => {
    if (scene === 'HomeScreen') { playTaken(); return arrived('loading'); }
    if (scene === 'LoadingScreen') return arrived('level', 'shared');
    if (scene === 'LevelScreen') return arrived('shared', 'activity-' + level);
    return true;
  };

  function allLoaded() {
    mark('rest');
    // Offline from now on. Not sooner: the worker keeps every file of the game, and those
    // the page has fetched are already in the browser's cache; the others it would fetch while
    // the child waits for the home screen.
    if ('serviceWorker' in navigator && !driven && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('zuva: no offline copy: ' + e.message));
    }
  }

  // ---- the canvas's backing store ----
  // The game's pictures are baked for its 1024 x 768 design, the largest a little over it:
  // past about one and a half times the design's pixels a canvas shows nothing more, and every
  // pixel more is drawn and composited in every frame. SDL sizes the canvas by the page's
  // pixel ratio, so the page gives it a ratio that keeps the backing store within that.
  // `?pixels=N` sets another cap (0: none), to compare.
  const cap = query.has('pixels') ? Number(query.get('pixels')) : 1200000;
  const ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  if (cap > 0 && ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get() {
        const real = ratio.get.call(window) || 1;
        const css = Math.max(1, canvas.clientWidth * canvas.clientHeight);
        return Math.max(1, Math.min(real, Math.sqrt(cap / css)));
      },
    });
  }

  // ---- the sound ----
  // SDL's browser audio mixes on the main thread, a block of 1024 frames at a time, and plays
  // the blocks through a ScriptProcessorNode, which the browsers have deprecated (Chromium says
  // so on the console of every load). The mixing stays as it is; only the node that plays the
  // blocks changes: SDL's call for a script processor gets a stand-in whose AudioWorkletNode
  // asks for a block whenever no more than two are queued or on their way, the stand-in has
  // SDL mix one, and hands it over. The script processor plays what it is given one buffer
  // later, so a main thread busy for longer than a block (a slow phone while the packages land
  // and the loading screen decodes) breaks the sound up; two blocks ahead, one block later than
  // there (23 ms at 44.1 kHz), it kept up in the same conditions (docs/WEB.md, "The sound").
  // Without AudioWorklet (an old browser, a plain http address other than this machine's), if
  // its module will not load or the worklet fails, SDL gets the script processor it asked for,
  // as before. The worklet's module is made here, from the function below, so there is no file
  // more to fetch or to keep offline.
  const sound = (window.zuvaSound = { node: null });  // the node playing; and for tests, report()

  function worklet() {
    class Feed extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.block = options.processorOptions.block;
        this.ahead = 2 * this.block;  // frames queued or asked for, at the least
        this.queue = [];   // blocks to play, each a Float32Array a channel
        this.at = 0;       // frames of queue[0] already played
        this.queued = 0;   // frames queued, not yet played
        this.asked = 0;    // blocks asked for, not yet come
        this.spent = [];   // blocks played, going back to be mixed into again
        // Frames queued ahead of each block as it came, blocks that had a sound in them, and
        // render quanta the queue ran dry in once sound had begun.
        this.seen = { blocks: 0, loud: 0, ahead: [], starved: 0 };
        this.port.onmessage = ({ data }) => {
          if (data === 'report') { this.port.postMessage({ report: this.seen }); return; }
          if (data === 'stop') { this.stopped = true; return; }
          this.asked--;
          this.seen.blocks++;
          if (this.seen.ahead.length < 10000) this.seen.ahead.push(this.queued);
          if (data.some((ch) => ch.some((v) => Math.abs(v) > 1e-4))) this.seen.loud++;
          this.queue.push(data);
          this.queued += this.block;
        };
      }
      process(inputs, outputs) {
        if (this.stopped) return false;
        const out = outputs[0], n = out[0].length;
        let done = 0;
        while (done < n && this.queue.length) {
          const block = this.queue[0], take = Math.min(n - done, this.block - this.at);
          for (let c = 0; c < out.length; c++) out[c].set(block[c].subarray(this.at, this.at + take), done);
          done += take;
          this.at += take;
          this.queued -= take;
          if (this.at === this.block) { this.spent.push(this.queue.shift()); this.at = 0; }
        }
        if (done < n) {
          for (const ch of out) ch.fill(0, done);
          if (this.seen.blocks) this.seen.starved++;
        }
        if (this.queued + this.asked * this.block <= this.ahead) {
          this.asked++;
          const spent = this.spent.splice(0);
          this.port.postMessage({ more: 1, spent }, spent.flatMap((b) => b.map((ch) => ch.buffer)));
        }
        return true;
      }
    }
    registerProcessor('zuva-feed', Feed);
  }

  function playThroughWorklet() {
    const Context = window.AudioContext;
    if (!Context || typeof AudioWorkletNode !== 'function' || !('audioWorklet' in Context.prototype)) return;
    // `?sound=script-processor`: SDL's own way, to compare (not the default).
    if (query.get('sound') === 'script-processor') return;
    const scriptProcessor = Context.prototype.createScriptProcessor;
    const source = URL.createObjectURL(new Blob([`(${worklet})();`], { type: 'text/javascript' }));
    const modules = new WeakMap();
    const reports = [];
    sound.report = () => new Promise((resolve) => {
      if (!(sound.node instanceof AudioWorkletNode)) { resolve(null); return; }
      reports.push(resolve);
      sound.node.port.postMessage('report');
    });

    Context.prototype.createScriptProcessor = function (size, inputs, outputs) {
      // Only a node that plays is ours to stand in for.
      if (!size || inputs) return scriptProcessor.apply(this, arguments);
      const ctx = this, channels = outputs || 2;
      if (!modules.has(ctx)) modules.set(ctx, ctx.audioWorklet.addModule(source));
      const stand = {
        onaudioprocess: null, node: null, to: null, closed: false,
        connect(to) { stand.to = to; if (stand.node) stand.node.connect(to); },
        disconnect() {
          stand.closed = true;
          if (!stand.node) return;
          stand.node.disconnect();
          if (stand.node.port) stand.node.port.postMessage('stop');
        },
      };
      const play = (node) => {
        stand.node = sound.node = node;
        if (stand.to) node.connect(stand.to);
      };
      modules.get(ctx).then(() => {
        if (stand.closed) return;
        const node = new AudioWorkletNode(ctx, 'zuva-feed', { numberOfInputs: 0, numberOfOutputs: 1,
          outputChannelCount: [channels], processorOptions: { block: size } });
        const pool = [];
        node.port.onmessage = ({ data }) => {
          if (data.report) { reports.shift()(data.report); return; }
          if (stand.closed) return;
          pool.push(...data.spent);
          const block = pool.pop() || Array.from({ length: channels }, () => new Float32Array(size));
          // A block SDL does not fill (its device closing) is silence, not a block played before.
          for (const ch of block) ch.fill(0);
          try {
            if (stand.onaudioprocess) {
              stand.onaudioprocess({ outputBuffer: { numberOfChannels: channels, length: size,
                sampleRate: ctx.sampleRate, getChannelData: (c) => block[c] } });
            }
          } finally {
            node.port.postMessage(block, block.map((ch) => ch.buffer));
          }
        };
        // A worklet that fails on the audio thread plays nothing from then on.
        node.onprocessorerror = () => fallBack(new Error('the audio worklet failed'));
        play(node);
      }).catch(fallBack);
      function fallBack(e) {
        if (stand.closed || ctx.state === 'closed') return;
        console.warn('zuva: the sound plays through a script processor: ' + (e && e.message || e));
        if (stand.node) stand.node.disconnect();
        const node = scriptProcessor.call(ctx, size, 0, channels);
        node.onaudioprocess = (ev) => { if (stand.onaudioprocess) stand.onaudioprocess(ev); };
        play(node);
      }
      return stand;
    };
  }
  playThroughWorklet();

  // ---- the program ----
  window.Module = {
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    locateFile: (name) => (name.endsWith('.wasm') ? build.wasm : name),
    preRun: [() => {
      Module.FS.mkdirTree('/assets');
      runtimeUp = true;
      // The home screen's files must be there before main() runs.
      Module.addRunDependency('zuva-home');
      homeReady.then(() => {
        for (const p of waitingToUnpack.splice(0)) unpack(p);
        Module.removeRunDependency('zuva-home');
      });
    }],
    onRuntimeInitialized: () => { mark('runtime'); tellUpright(); },
    zuvaReadyAfter: readyAfter,
    onDriven: () => { mark('driven'); window.zuvaReady = true; },
    // The game's first frame is the home screen.
    onFirstFrame: () => {
      mark('frame');
      start.disabled = false;
      fetchTheRest().then(allLoaded);
    },
  };

  function script(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('could not load ' + src));
      document.body.appendChild(s);
    });
  }

  // A driven page is played by its script or by a test: no cover, everything loaded first.
  const homeReady = driven ? fetchAll(packages) : fetchAll(packages.slice(0, 1));
  if (driven) {
    cover.classList.add('gone');
    full.style.display = 'none';
    homeReady.then(allLoaded);
  }
  // The program comes in parallel with the home package (the page asked for both at once).
  const program = () => script(build.js).catch((e) => noConnection().then(program));
  program().then(() => { if (scriptUrl) runScriptFromQuery(); });

  // ---- the child's side ----
  // Sound needs a gesture: the cover's tap is one. It can be tapped once the home screen is
  // there; the rest of the game comes while the child plays.
  function begin(ev) {
    if (start.disabled) return;
    ev.preventDefault();
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    cover.classList.add('gone');
    canvas.focus();
    mark('started');
  }
  start.addEventListener('click', begin);
  cover.addEventListener('click', begin);

  // Held upright the game waits, as it does in the background, under the turn picture.
  const upright = window.matchMedia('(orientation: portrait)');
  function tellUpright() {
    if (Module._zuva_upright) Module._zuva_upright(upright.matches ? 1 : 0);
  }
  upright.addEventListener('change', tellUpright);

  // The browser's back button is the game's back key: keep one page of history to catch.
  history.pushState({ zuva: 1 }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ zuva: 1 }, '');
    if (Module._zuva_back) Module._zuva_back();
  });

  full.addEventListener('click', () => {
    const el = document.documentElement;
    const ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (ask) Promise.resolve(ask.call(el)).catch(() => {});
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
  });

  // ?seed=N&script=PATH: the page plays the script itself, a command per animation frame so
  // that it can be watched, and says when it is done.
  function runScriptFromQuery() {
    const whenReady = () => (window.zuvaReady ? Promise.resolve() : sleep(50).then(whenReady));
    const text = fetch(scriptUrl).then((r) => {
      if (!r.ok) throw new Error(`${r.status} ${r.statusText}`);
      return r.text();
    });
    Promise.all([text, whenReady()]).then(([body]) => {
      const lines = body.split('\n');
      const run = Module.cwrap('zuva_command', 'number', ['string', 'number']);
      let i = 0;
      const next = () => {
        if (i >= lines.length) { console.log('zuva: script done'); window.zuvaDone = 0; return; }
        const code = run(lines[i], i + 1);
        i++;
        if (code !== 0) { console.log('zuva: script stopped'); window.zuvaDone = code; return; }
        requestAnimationFrame(next);
      };
      next();
    }).catch((e) => { fail(`the script ${query.get('script')} could not be read: ${e.message}`); window.zuvaDone = 2; });
  }
})();
