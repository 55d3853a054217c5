// sw.js -- the page's service worker: keeps a copy of every file of the page,
// so that after one visit it opens and runs without the network. The network
// is asked first and each answer refreshes the copy; the copy answers when
// the network does not. So a visitor online always gets the page as it is
// now, and plovdemo.js never meets an older plovdemo.wasm from a stale copy.
'use strict';
var kCache = 'plovdemo-page';
var kFiles = ['./', 'index.html', 'page.js', 'plovdemo.js', 'plovdemo.wasm', 'favicon.png', 'preview.png',
              'icon-192.png', 'icon-512.png', 'manifest.webmanifest'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kFiles); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      // The page under any ?scene= is the one page.
      var key = request.mode === 'navigate' ? './' : request;
      caches.open(kCache).then(function (cache) { return cache.put(key, copy); });
    }
    return response;
  }, function () {
    return caches.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: request.mode === 'navigate' })
      .then(function (kept) { return kept || Response.error(); });
  }));
});
