// Keeps the game on the device after the first visit: every file of the build in one cache,
// named after this page's place and the build, so a new build replaces it whole and an old one
// never mixes in. The program and the packages are named after their content: a file of the
// new build whose name an older cache of ours holds is taken from there, not fetched again;
// the others are asked of the browser's own cache first (the page has just fetched them) and
// revalidated with the server, so each byte crosses the network once.
'use strict';
const BUILD = @BUILD@;
const VERSION = '@VERSION@';
// Ours alone: two builds served from two paths of one site each keep their own copy.
const SCOPE = 'zuva ' + new URL('./', self.location.href).pathname;
const CACHE = SCOPE + ' ' + VERSION;
const NAMED = [BUILD.js, BUILD.wasm, ...BUILD.packages.map((p) => p.file)];
const PLAIN = ['./', 'index.html', 'page.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
               'icon-maskable-512.png', 'apple-touch-icon.png'];
const ours = (key) => key.startsWith(SCOPE + ' ');

async function install() {
  const cache = await caches.open(CACHE);
  const older = [];
  for (const key of await caches.keys()) if (ours(key) && key !== CACHE) older.push(await caches.open(key));
  await Promise.all(NAMED.map(async (file) => {
    for (const c of older) {
      const hit = await c.match(file);
      if (hit) return cache.put(file, hit);
    }
    const r = await fetch(file);
    if (!r.ok) throw new Error(`${file}: ${r.status}`);
    return cache.put(file, r);
  }));
  await Promise.all(PLAIN.map(async (file) => {
    const r = await fetch(file, { cache: 'no-cache' });
    if (!r.ok) throw new Error(`${file}: ${r.status}`);
    return cache.put(file, r);
  }));
}

self.addEventListener('install', (e) => {
  e.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => ours(k) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page and its files from the cache, the network for anything else. The page itself is
// asked of the network first when it can be reached, so that a new build is seen at once.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  const url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  if (e.request.mode === 'navigate') {
    e.respondWith(fetch(e.request).catch(() => caches.open(CACHE).then((c) => c.match('index.html'))));
    return;
  }
  e.respondWith(caches.open(CACHE).then((c) =>
    c.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request))));
});
