# Copies the page, the manifest and the app icons into the site and writes the service worker.
# The build is named by a digest of everything the page loads: the page and its worker carry
# that name, and the worker carries each file's own digest, so that it keeps a file only when
# it is this build's. The image sets, the game music and the game's effects are cached as the
# page first fetches them: a device keeps the set its screen uses and never downloads the other.
set(icons hexlume-32.png hexlume-192.png hexlume-512.png hexlume-maskable-192.png
    hexlume-maskable-512.png hexlume-touch-180.png)
file(REMOVE_RECURSE ${SITE}/icons)  # icons of an earlier build
set(files hexlume.js hexlume.wasm hexlume.data manifest.webmanifest)
set(later hexlume-1x.js hexlume-1x.data hexlume-2x.js hexlume-2x.data hexlume-music.js hexlume-music.data
    hexlume-effects.js hexlume-effects.data)
file(COPY ${WEB}/manifest.webmanifest DESTINATION ${SITE})
foreach(icon ${icons})
  if(NOT EXISTS ${ICONS}/${icon})
    message(FATAL_ERROR "No app icon ${ICONS}/${icon}: the asset generator draws it")
  endif()
  file(COPY ${ICONS}/${icon} DESTINATION ${SITE}/icons)
  list(APPEND files icons/${icon})
endforeach()

file(READ ${WEB}/index.html page)
file(SHA256 ${WEB}/index.html digest)
foreach(f ${files} ${later})
  file(SHA256 ${SITE}/${f} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 build)
string(REPLACE "@BUILD@" "${build}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

# "./" is the page as a start address or a bookmark opens it.
set(entries)
file(SHA256 ${SITE}/index.html pageDigest)
foreach(f "./" index.html)
  list(APPEND entries "['${f}', '${pageDigest}']")
endforeach()
foreach(f ${files})
  file(SHA256 ${SITE}/${f} one)
  list(APPEND entries "['${f}', '${one}']")
endforeach()
list(JOIN entries ",\n  " list)
set(laterEntries)
foreach(f ${later})
  file(SHA256 ${SITE}/${f} one)
  list(APPEND laterEntries "['${f}', '${one}']")
endforeach()
list(JOIN laterEntries ",\n  " laterList)
file(READ ${WEB}/sw.js worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "@FILES@" "${list}" worker "${worker}")
string(REPLACE "@LATER@" "${laterList}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
message(STATUS "Site build ${build}")
