# Runs one validator on one desktop file and fails on anything it objects
# to. Called by CTest with MODE (desktop: desktop-file-validate on a desktop
# entry; appstream: appstreamcli on a metainfo file), TOOL (the validator,
# or a NOTFOUND value) and FILE.
if(MODE STREQUAL "desktop")
    set(package desktop-file-utils)
    set(command "${TOOL}" "${FILE}")
elseif(MODE STREQUAL "appstream")
    set(package appstream)
    set(command "${TOOL}" validate --no-net --pedantic --explain "${FILE}")
else()
    message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
if(NOT TOOL OR NOT EXISTS "${TOOL}")
    message(FATAL_ERROR "The validator for ${FILE} was not found: install the Debian package "
        "${package} (scripts/setup does) and configure the build again")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
message("${text}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FILE} does not validate (${TOOL} returned ${result})")
endif()
# desktop-file-validate reports hints and warnings and still succeeds; they count too.
if(MODE STREQUAL "desktop" AND text MATCHES "(hint|warning|error):")
    message(FATAL_ERROR "${FILE} draws warnings from ${TOOL}")
endif()
