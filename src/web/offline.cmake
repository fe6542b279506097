# Stamps the page in the build folder ROOT with its version: the SHA-256 of
# every file the page is made of goes into index.html (from the page's
# source, SOURCE/index.html), which checks the game and its pictures against
# them as it loads them, and into sw.js (from SOURCE/sw.js), the service
# worker that keeps exactly those files for playing offline. The stamp is
# the hash of them all: a change to any file is a new version.
#
#   cmake -DROOT=build-web -DSOURCE=src/web -P src/web/offline.cmake
foreach(variable ROOT SOURCE)
  if(NOT ${variable})
    message(FATAL_ERROR "offline.cmake needs -D${variable}=...")
  endif()
endforeach()

# What the page fetches; not the single pictures nor the unpacked pack,
# which only the runner under node reads.
file(GLOB scripts RELATIVE ${ROOT} ${ROOT}/page_*.js)
file(GLOB icons RELATIVE ${ROOT} ${ROOT}/icons/*.png)
file(GLOB sounds RELATIVE ${ROOT} ${ROOT}/Data/*.wav)
set(files vendra.js vendra.wasm manifest.webmanifest Data/pictures.pack.gz ${scripts} ${icons} ${sounds})

# path -> [hashes it may have]; the pack may also come unpacked, where a
# server sends it with its own gzip encoding.
function(hash_of path out)
  if(NOT EXISTS ${ROOT}/${path})
    message(FATAL_ERROR "${ROOT}/${path}: not built")
  endif()
  file(SHA256 ${ROOT}/${path} hash)
  set(${out} ${hash} PARENT_SCOPE)
endfunction()
set(entries "")
set(all "")
foreach(path ${files})
  hash_of(${path} hash)
  set(also "")
  if(path STREQUAL "Data/pictures.pack.gz")
    hash_of(Data/pictures.pack unpacked)
    set(also ", \"${unpacked}\"")
  endif()
  string(APPEND entries "  \"${path}\": [\"${hash}\"${also}],\n")
  string(APPEND all "${path} ${hash}\n")
endforeach()
file(SHA256 ${SOURCE}/index.html page)
string(APPEND all "index.html ${page}\n")
string(SHA256 stamp "${all}")
string(SUBSTRING ${stamp} 0 16 stamp)

# The page: its stamp and the hashes of the files it checks.
file(READ ${SOURCE}/index.html text)
string(REPLACE "@VENDRA_STAMP@" ${stamp} text "${text}")
string(REPLACE "@VENDRA_FILES@" "{\n${entries}}" text "${text}")
file(WRITE ${ROOT}/index.html.new "${text}")
file(RENAME ${ROOT}/index.html.new ${ROOT}/index.html)

# The service worker: the page itself among the files it keeps.
file(SHA256 ${ROOT}/index.html hash)
string(APPEND entries "  \"index.html\": [\"${hash}\"],\n")
file(READ ${SOURCE}/sw.js text)
string(REPLACE "@VENDRA_STAMP@" ${stamp} text "${text}")
string(REPLACE "@VENDRA_FILES@" "{\n${entries}}" text "${text}")
file(WRITE ${ROOT}/sw.js.new "${text}")
file(RENAME ${ROOT}/sw.js.new ${ROOT}/sw.js)
message(STATUS "The page's version: ${stamp}")
