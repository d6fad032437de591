// Offline play after the first visit: the game's files are kept in a cache named by the build,
// answered from it first, and fetched again when the build changes. Anything else (promotion
// feeds, pictures) goes to the network. Every answer carries the isolation headers the game's
// threads need, so a host that cannot send them still runs it once this worker is in.
'use strict';
const BUILD = 'skyhop-@SKYHOP_BUILD_ID@';
const FILES = ['./', 'index.html', 'page.js', 'skyhop.js', 'skyhop.worker.js', 'skyhop.wasm', 'skyhop.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(BUILD).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('skyhop-') && k !== BUILD).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === 'opaque') return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin) return;
  e.respondWith(caches.open(BUILD).then((c) => c.match(e.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(e.request)).then(isolated)));
});
