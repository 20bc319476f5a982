// Keeps the whole game in the browser's cache, so that it plays offline once it has loaded, and
// brings a new build to a player who has the old one.
//
// One cache per build, named by a digest of its files. A new build's worker fills its own cache
// checking each file with the host (a host's max-age would hand it the old files) and keeps a file
// only when its digest is the one this worker was built with, so a cache never holds two
// builds, even from a host that is halfway through an upload. It then waits: the page that is
// running goes on with the files it started with, and the page asks the new worker to take
// over on its next start, before the game loads. The old caches go when it does.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'hexlume-' + BUILD;
const FILES = [
  @FILES@
];
// Fetched by the page only when it needs them (the image set of its screen, the game music);
// kept once fetched.
const LATER = new Map([
  @LATER@
]);

async function hexDigest(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchOfThisBuild(url, expected) {
  // Asked of the host every time, never taken as fresh from the HTTP cache: a host's max-age
  // would hand over the old files. A host that knows the copy the page fetched answers that it
  // is still the file, without sending it again.
  const response = await fetch(new Request(url, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  if ((await hexDigest(body)) !== expected) throw new Error(`${url} is not the file of build ${BUILD}`);
  // Stored as the page will read it: the body decoded, its length the decoded one.
  return new Response(body, {
    headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
               'Content-Length': String(body.byteLength) },
  });
}

async function fillCache() {
  const cache = await caches.open(CACHE);
  try {
    for (const [url, digest] of FILES) await cache.put(url, await fetchOfThisBuild(url, digest));
  } catch (error) {
    await caches.delete(CACHE);  // no half-filled cache; the browser tries again on a later start
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(fillCache()));

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('hexlume-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const later = LATER.get(new URL(request.url).pathname.split('/').pop());
    if (!later) return fetch(request);
    try {
      const response = await fetchOfThisBuild(request.url, later);
      await cache.put(request.url, response.clone());
      return response;
    } catch (error) {
      return fetch(request);  // a file of another build: the page gets it, the cache does not
    }
  }));
});
