// Keeps the whole game in the browser's cache after the first visit, so it starts without a
// network. The build writes VERSION from a hash of the files below: a new build is a new
// service worker with a new cache, which replaces the old one once it has every file.
'use strict';

const VERSION = 'unversioned';
const CACHE = 'knucklebout-' + VERSION;
const PREFIX = 'knucklebout-';
const FILES = [
  './',
  'index.html',
  'page.js',
  'page.css',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'knucklebout.js',
  'knucklebout.wasm',
  'knucklebout.data',
];

self.addEventListener('install', (event) => {
  // All or nothing: a cache missing the data file would start a game that cannot load.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
            .map((name) => caches.delete(name))
        )
      )
      .then(() => self.clients.claim())
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The cached copy first (it is this version's), the network for anything else.
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request))
  );
});
