// Keeps the game on the device after the first visit: every file of the build in one cache,
// named after the build, so a new build replaces it whole and an old one never mixes in.
'use strict';
const CACHE = 'zuva-@VERSION@';
const FILES = ['./', 'index.html', 'page.js', 'zuva.js', 'zuva.wasm', 'home.js', 'home.data', 'rest.js',
               'rest.data', 'manifest.webmanifest', 'icon-128.png', 'icon-256.png'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zuva-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Cache first: the files of one build never change. Anything else goes to the network.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  const url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  e.respondWith(caches.open(CACHE).then((c) =>
    c.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request))));
});
