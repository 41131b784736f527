# Writes the browser game's service worker, velsker-sw.js, into the play
# folder: its template with every file of the folder (but the worker, hidden
# files and .gz forms) and its SHA-256, and the build's version, the first 16
# hex digits of the SHA-256 of that list. Run by the build once the files are
# in place, and by scripts/build-web again after it has added the
# synthesiser's files:
#
#   cmake -DVELSKER_PLAY=DIR -DVELSKER_WORKER_TEMPLATE=velsker-sw.js.in -P OfflineFiles.cmake
#
# The worker is written only when it changes, so an unchanged build keeps it
# byte for byte (and the browsers keep their cache).
if(NOT IS_DIRECTORY "${VELSKER_PLAY}" OR NOT EXISTS "${VELSKER_WORKER_TEMPLATE}")
    message(FATAL_ERROR "OfflineFiles.cmake: needs -DVELSKER_PLAY=<play folder> -DVELSKER_WORKER_TEMPLATE=<template>")
endif()
set(worker velsker-sw.js)
file(GLOB names LIST_DIRECTORIES false RELATIVE "${VELSKER_PLAY}" "${VELSKER_PLAY}/*")
list(SORT names)
set(listing "")
set(entries "")
foreach(name IN LISTS names)
    if(name STREQUAL worker OR name MATCHES "^\\." OR name MATCHES "\\.gz$")
        continue()
    endif()
    # The names go into the worker's script as they are.
    if(NOT name MATCHES "^[A-Za-z0-9._-]+$")
        message(FATAL_ERROR "OfflineFiles.cmake: ${name}: not a plain file name")
    endif()
    file(SHA256 "${VELSKER_PLAY}/${name}" hash)
    string(APPEND listing "${name} ${hash}\n")
    if(entries)
        string(APPEND entries ",\n    ")
    endif()
    string(APPEND entries "\"${name}\": \"${hash}\"")
endforeach()
foreach(required index.html velsker.js velsker.wasm)
    if(NOT EXISTS "${VELSKER_PLAY}/${required}")
        message(FATAL_ERROR "OfflineFiles.cmake: ${VELSKER_PLAY} has no ${required}")
    endif()
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING "${version}" 0 16 version)
set(VELSKER_OFFLINE_BUILD "{\n  version: \"${version}\",\n  files: {\n    ${entries}\n  },\n}")
configure_file("${VELSKER_WORKER_TEMPLATE}" "${VELSKER_PLAY}/${worker}" @ONLY)
