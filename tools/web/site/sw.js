// Keeps every file of one build for visits without a network. The cache is named after the
// build: a new build's worker fills its own cache, takes over and deletes the old ones, so
// the page never mixes the files of two builds. Files are served from the cache first.
'use strict';
var CACHE = 'velkarion-@VERSION@';
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      // The page has put the big files it downloaded in already; the rest comes straight
      // from the server, past any HTTP cache that may still hold an older build.
      return Promise.all(FILES.map(function (file) {
        return cache.match(file).then(function (hit) {
          if (hit) return null;
          return fetch(new Request(file, { cache: 'reload' })).then(function (response) {
            if (!response.ok) throw new Error(file + ': ' + response.status);
            return cache.put(file, response);
          });
        });
      }));
    }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches.keys().then(function (keys) {
      return Promise.all(keys.filter(function (k) {
        return k.indexOf('velkarion-') === 0 && k !== CACHE;
      }).map(function (k) { return caches.delete(k); }));
    }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page itself, asked for by its folder, is index.html.
  var key = request.mode === 'navigate' && /\/$/.test(url.pathname) ? 'index.html' : request;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(key, { ignoreSearch: true }).then(function (hit) {
        return hit || fetch(request);
      });
    }));
});
