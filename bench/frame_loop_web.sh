#!/usr/bin/env bash
# Builds bench_frame_loop for WebAssembly with em++ straight from the game's
# and graphics' sources, runs it under node and the native one beside it,
# in turns, and prints both frame rates and their ratio:
#
#   bench/frame_loop_web.sh [NATIVE_BUILD_DIR] [FRAMES [REPETITIONS]]
#
# The native build directory (default build/, configured with
# -DVELSKER_BENCH=ON) gives the native program and the built-in resources'
# table, the same one both programs embed. The WebAssembly build goes to
# build-bench-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
shift || true
out=build-bench-web
# em++'s JavaScript optimiser finds Debian's acorn here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake --build "$native" --target bench_frame_loop >/dev/null
table=$native/resources/EmbeddedResources.cpp
[[ -f $table ]] || { echo "no built-in resources in $native" >&2; exit 1; }

# As the native Release build: optimised, no assertions; 16-byte vectors.
flags=(-std=c++20 -O3 -DNDEBUG -msimd128 -Isrc -Itests -Ibench)
sources=(src/graphics/*.cpp src/game/*.cpp bench/frame_loop.cpp "$table")
mkdir -p "$out/obj"
newest_header=$(find src tests/support bench -name '*.h' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2)
objects=()
for source in "${sources[@]}"; do
    object=$out/obj/$(echo "$source" | tr / _).o
    objects+=("$object")
    if [[ ! -f $object || $source -nt $object || $newest_header -nt $object ]]; then
        while [[ $(jobs -rp | wc -l) -ge 4 ]]; do wait -n; done
        em++ "${flags[@]}" -c "$source" -o "$object" &
    fi
done
while [[ $(jobs -rp | wc -l) -gt 0 ]]; do wait -n; done
# The module inside the script: this Emscripten's loader would otherwise
# fetch() the .wasm, which node's own fetch cannot do with a file path.
em++ "${flags[@]}" "${objects[@]}" -o "$out/frame_loop.js" \
    -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1

# Three rounds, each native then WebAssembly, so that a change in the
# machine's load falls on both; the median of each side is compared.
fps() { sed -n 's/.* fps=\([0-9.]*\).*/\1/p'; }
median() { sort -n | sed -n 2p; }
native_fps=() web_fps=()
for round in 1 2 3; do
    native_line=$("$native/bench/bench_frame_loop" "$@")
    web_line=$(node "$out/frame_loop.js" "$@")
    echo "round $round native: $native_line"
    echo "round $round wasm:   $web_line"
    native_fps+=("$(fps <<<"$native_line")")
    web_fps+=("$(fps <<<"$web_line")")
done
n=$(printf '%s\n' "${native_fps[@]}" | median)
w=$(printf '%s\n' "${web_fps[@]}" | median)
awk -v n="$n" -v w="$w" 'BEGIN { printf "frame_loop native fps=%s wasm fps=%s ratio=%.2f\n", n, w, (n > 0 ? w / n : 0) }'
