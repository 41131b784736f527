# The browser build: the same program as the desktop's, with the browser's
# adapters in src/ports/web. Configured with Emscripten's toolchain file
# by scripts/build-web, which also hands in the native resource tool.
if(NOT VELSKER_RES_TOOL)
    message(FATAL_ERROR "The browser build needs -DVELSKER_RES_TOOL=<native velsker-res-bootstrap> (scripts/build-web)")
endif()
add_compile_options(-msimd128)

add_subdirectory(src/platform)
add_subdirectory(src/text)
add_subdirectory(src/ports/headless)
add_subdirectory(src/settings)
add_subdirectory(src/graphics)
add_subdirectory(src/game)
add_subdirectory(src/ui)
add_subdirectory(src/music)
add_subdirectory(src/audio)
add_subdirectory(src/online)
add_subdirectory(src/forms)
add_subdirectory(src/shell)
add_subdirectory(resources)
add_subdirectory(src/ports/web)
add_subdirectory(src/programs/web)
