// Keeps the whole game in the browser's cache, so that it plays offline once it has loaded, and
// brings a new build to a player who has the old one.
//
// One cache per build, named by a digest of its files. A new build's worker fills its own cache
// from the copies the page has fetched, else from the host, never trusting a host's max-age (it
// would hand over the old files), and keeps a file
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
// Fetched by the page only when it needs them (the image set of its screen, the game music, the
// game's effects);
// kept once fetched.
const LATER = new Map([
  @LATER@
]);

async function hexDigest(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The body of url if it is this build's file, else null. The copy the page has just fetched
// sits in the browser's HTTP cache; it is taken as it is there, stale or not, since the digest
// tells whether it is the right file.
async function bodyOfThisBuild(url, expected, cache) {
  const response = await fetch(new Request(url, { cache }));
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  return (await hexDigest(body)) === expected ? { body, type: response.headers.get('Content-Type') } : null;
}

async function fetchOfThisBuild(url, expected) {
  // Failing that, the host is asked, never the HTTP cache's idea of fresh: a host's max-age
  // would hand over the old files.
  const found = await bodyOfThisBuild(url, expected, 'force-cache').catch(() => null) ||
                await bodyOfThisBuild(url, expected, 'no-cache');
  if (!found) throw new Error(`${url} is not the file of build ${BUILD}`);
  // Stored as the page will read it: the body decoded, its length the decoded one.
  return new Response(found.body, {
    headers: { 'Content-Type': found.type || 'application/octet-stream',
               'Content-Length': String(found.body.byteLength) },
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
