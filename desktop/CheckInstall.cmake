# Installs the build into a scratch prefix and checks that the program, its
# desktop entry, its metadata and every icon land where a desktop looks for
# them, the data files unchanged. Called by CTest with BUILD (the build
# folder), ROOT (the repository), PREFIX (a scratch folder), GAMEDIR (the
# game's folder) and DATADIR (GNUInstallDirs' data folder), ID (the desktop
# id) and SIZES (the icon sizes, separated by commas).
if(IS_ABSOLUTE "${GAMEDIR}" OR IS_ABSOLUTE "${DATADIR}")
    message("SKIPPED: the install folders are absolute (${GAMEDIR}, ${DATADIR}), so they cannot go into a scratch prefix")
    return()
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${text}")
endif()

set(program "${PREFIX}/${GAMEDIR}/velsker-vidurezar")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
    message(SEND_ERROR "the program is not installed as ${program}")
else()
    file(READ "${program}" head LIMIT 4 HEX)
    if(NOT head STREQUAL "7f454c46")
        message(SEND_ERROR "${program} is not an executable")
    endif()
endif()

function(expect installed source)
    if(NOT EXISTS "${PREFIX}/${installed}")
        message(SEND_ERROR "${installed} is not installed")
        return()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${PREFIX}/${installed}" "${source}"
        RESULT_VARIABLE different)
    if(different)
        message(SEND_ERROR "${installed} differs from ${source}")
    endif()
endfunction()

expect("${DATADIR}/applications/${ID}.desktop" "${ROOT}/desktop/${ID}.desktop")
expect("${DATADIR}/metainfo/${ID}.metainfo.xml" "${ROOT}/desktop/${ID}.metainfo.xml")
string(REPLACE "," ";" sizes "${SIZES}")
foreach(size IN LISTS sizes)
    expect("${DATADIR}/icons/hicolor/${size}x${size}/apps/${ID}.png"
        "${ROOT}/resources/icons/hicolor/${size}x${size}/apps/${ID}.png")
endforeach()

# The desktop entry names the installed program and icon.
set(entry "${PREFIX}/${DATADIR}/applications/${ID}.desktop")
if(EXISTS "${entry}")
    file(STRINGS "${entry}" exec REGEX "^Exec=")
    file(STRINGS "${entry}" icon REGEX "^Icon=")
    if(NOT exec MATCHES "^Exec=velsker-vidurezar( |$)")
        message(SEND_ERROR "the desktop entry starts '${exec}', not the installed program")
    endif()
    if(NOT icon STREQUAL "Icon=${ID}")
        message(SEND_ERROR "the desktop entry shows '${icon}', not the installed icon ${ID}")
    endif()
endif()
