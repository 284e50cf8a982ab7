// The game's service worker: keeps one build of the game (the page and every file it names,
// the voices of both languages and the music too) so that a second visit and a start without
// network fetch nothing. A new build is fetched in the background and waits: it is taken at the
// next start, once no page plays the old one, never in the middle of a game. Only this
// worker's caches are touched; the saved game lives in IndexedDB and stays as it is.
'use strict';

const kVersion = /*VERSION*/'';
const kFiles = /*FILES*/[];
const kCache = `tovrel-tales-${kVersion}`;

self.addEventListener('install', (event) => {
  // The game's files carry their content's hash in their names and are kept by the browser's
  // own cache too, so what the page has just downloaded is not downloaded again here.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(
    kFiles.map((f) => new Request(f, { cache: f === './' ? 'no-cache' : 'default' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('tovrel-tales-') && n !== kCache)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Any address of the page (with `?renderer=software` or not) opens this build's page.
  const key = request.mode === 'navigate' ? new URL('./', self.registration.scope).href : request;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(key, { ignoreSearch: request.mode === 'navigate' })
    .then((hit) => hit || fetch(request))));
});
