// The page around the game: loading in two steps with progress, the tap that starts the sound,
// the back button, full screen, offline. The game itself is zuva.js (and zuva.wasm).
'use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const driven = query.has('seed');
  const cover = document.getElementById('cover');
  const start = document.getElementById('start');
  const fill = document.getElementById('fill');
  const full = document.getElementById('full');
  const canvas = document.getElementById('canvas');
  const t0 = performance.now();
  // When things happened, for a test or a person with the console open.
  const marks = (window.zuvaMarks = {});
  const mark = (name) => { if (!(name in marks)) marks[name] = Math.round(performance.now() - t0); };

  // Progress over both packages: the file packager reports "... (done/total)".
  const parts = {};
  function progress() {
    let done = 0, total = 0;
    for (const p of Object.values(parts)) { done += p[0]; total += p[1]; }
    if (total) fill.style.width = Math.min(100, (100 * done) / total) + '%';
  }

  let restLoaded = false;
  function restReady() {
    restLoaded = true;
    mark('rest');
    fill.style.width = '100%';
    start.disabled = false;
    // Offline from now on. Not sooner: the worker fetches every file of the game, and on a
    // phone's network that would race the home screen's own download.
    if ('serviceWorker' in navigator && !driven && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }

  window.Module = {
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) { parts[currentPart] = [Number(m[1]), Number(m[2])]; progress(); }
    },
    onRuntimeInitialized: () => mark('runtime'),
    onDriven: () => { mark('driven'); window.zuvaReady = true; },
    // The game's first frame is the home screen.
    onFirstFrame: () => { mark('frame'); loadRest(); },
  };
  let currentPart = 'home';

  function script(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('could not load ' + src));
      document.body.appendChild(s);
    });
  }

  // The rest of the pictures and sounds, after the home screen is up. Its files land in the
  // game's file system when the whole package has come.
  function loadRest() {
    currentPart = 'rest';
    const before = Module.removeRunDependency;
    let pending = 0;
    // The packager takes a run dependency while it loads; its release is the end of loading.
    Module.addRunDependency = ((add) => (id) => { pending++; add(id); })(Module.addRunDependency);
    Module.removeRunDependency = (id) => { before(id); if (--pending === 0) restReady(); };
    script('rest.js').catch((e) => console.warn(e.message));
  }

  // Sound needs a gesture: the cover's tap is one. It stays until everything has loaded, so a
  // child never reaches a picture that is not there yet.
  function begin(ev) {
    if (!restLoaded) return;
    ev.preventDefault();
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    cover.classList.add('gone');
    canvas.focus();
    mark('started');
  }
  start.addEventListener('click', begin);
  cover.addEventListener('click', begin);

  // The browser's back button is the game's back key: keep one page of history to catch.
  history.pushState({ zuva: 1 }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ zuva: 1 }, '');
    if (Module._zuva_back) Module._zuva_back();
  });

  full.addEventListener('click', () => {
    const el = document.documentElement;
    (el.requestFullscreen || el.webkitRequestFullscreen || (() => {})).call(el);
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
  });


  if (driven) {
    // A driven page is played by its script or by a test: no cover, everything loaded first.
    cover.classList.add('gone');
    full.style.display = 'none';
    script('home.js').then(() => script('rest.js')).then(() => script('zuva.js')).then(runScriptFromQuery);
  } else {
    script('home.js').then(() => script('zuva.js'));
  }

  // ?seed=N&script=URL: the page plays the script itself, a command per animation frame so
  // that it can be watched, and says when it is done.
  function runScriptFromQuery() {
    const url = query.get('script');
    if (!url) return;
    const whenReady = () => (window.zuvaReady ? Promise.resolve() : new Promise((r) => setTimeout(r, 50)).then(whenReady));
    Promise.all([fetch(url).then((r) => r.text()), whenReady()]).then(([text]) => {
      const lines = text.split('\n');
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
    });
  }
})();
