// The game's service worker: it keeps a copy of the whole site, so that the game starts without a
// network after the first visit and installs to a home screen. tools/web.sh writes the site's version
// (a hash of its files) and their list in place of the two markers below, so that a new build is a new
// worker: it fetches the new files while the old ones still serve, then takes over, and the next start
// runs the new build. Requests for other sites (the cross-promotion's feeds and pictures) are not its own.
"use strict";
const VERSION = "quayside-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("quayside-") && name !== VERSION)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  // The page's own queries (?driver, ?set=...) ask for the same files.
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(request)));
});
