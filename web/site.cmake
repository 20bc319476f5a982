# Copies the page, the manifest, the icons and the service worker into the site, naming the
# worker's cache after a digest of the game's files.
file(COPY ${WEB}/index.html ${WEB}/manifest.webmanifest DESTINATION ${SITE})
file(COPY ${ICONS}/hexlume-192.png ${ICONS}/hexlume-512.png DESTINATION ${SITE}/icons)
set(digest "")
foreach(f hexlume.js hexlume.wasm hexlume.data index.html manifest.webmanifest)
  file(SHA256 ${SITE}/${f} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 version)
file(READ ${WEB}/sw.js worker)
string(REPLACE "@BUILD@" "${version}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
