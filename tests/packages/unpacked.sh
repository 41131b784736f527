#!/usr/bin/env bash
# tests/packages/unpacked.sh DEB_DIR BUILD
#
# The two Debian packages that scripts/package wrote to DEB_DIR, checked as
# they are and run unpacked (dpkg-deb -x) from a scratch root, so that the
# programs find their data from their own folder as an install would:
#
#   - lintian finds no error in either;
#   - every library the game loads by name, and every program it hands web
#     addresses to, comes from a package it depends on;
#   - the game says the packages' version, and a bot game played by the
#     unpacked game writes the same state log as the build tree's game;
#   - the unpacked service, given no --web-root, serves the package's own
#     copy of the browser game at /play/ (the web build's files, the
#     soundfont a real file), the .wasm as application/wasm, takes the
#     unpacked game's score report and lists it on its high-score page;
#   - systemd-analyze verifies the unit without a word, rates its exposure
#     low, and what the unit names is in the packages.
#
# The service listens on a free loopback port and is stopped however the
# script ends.
set -euo pipefail

debs=$1 build=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/support/service_test.sh
source "$here/tests/support/service_test.sh"
service_test packages
root=$work/root
checked() {
    echo "packages: $*"
}

package_file() {
    local found=("$debs/$1"_*.deb)
    [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || fail "not one $1 package in $debs: ${found[*]}"
    echo "${found[0]}"
}
game_deb=$(package_file velsker-vidurezar)
service_deb=$(package_file velsker-service)

# lintian fails on an error; its warnings and notes are shown.
lintian_status=0
report=$(lintian --fail-on error "$game_deb" "$service_deb" 2>&1) || lintian_status=$?
grep -v 'running with root privileges' <<<"$report" | sed 's/^/  lintian: /' || true
[[ $lintian_status -eq 0 ]] || fail "lintian finds errors"
checked "no lintian errors"

mkdir -p "$root"
dpkg-deb -x "$game_deb" "$root"
dpkg-deb -x "$service_deb" "$root"
game=$root/usr/games/velsker-vidurezar
service=$root/usr/bin/velsker-service
[[ -x $game && -x $service && -x $root/usr/bin/velsker-res ]] || fail "the programs are not where the packages should put them"

# What the game opens by name at run time: the libraries its code loads
# (dlopen) and the desktop's launcher for web addresses, named in the
# source (the compiled program may hold short names only as instructions).
# Each must come from a package in its Depends, which the shared-library
# scan cannot fill in.
depends=$(dpkg-deb -f "$game_deb" Depends | tr -d ' ' | tr ',' '\n' | sed 's/[(|].*//')
needed=()
while read -r soname; do
    needed+=("/usr/lib/*/$soname")
done < <(grep -rhoE '"lib[A-Za-z0-9_.+-]+\.so\.[0-9]+"' "$here/src" | tr -d '"' | sort -u)
launcher=$(sed -n 's/.*DefaultHandler = "\([^"]*\)".*/\1/p' "$here/src/ports/qt/DesktopBrowser.h")
needed+=("/usr/bin/$launcher" /usr/bin/sensible-browser)
[[ ${#needed[@]} -ge 5 ]] || fail "found only ${needed[*]} in the game's source"
for path in "${needed[@]}"; do
    owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [[ -n $owner ]] || fail "no installed package has $path"
    grep -qx "$owner" <<<"$depends" || fail "the game loads $path from $owner, which it does not depend on"
done
checked "the game depends on what it loads by name: ${needed[*]##*/}"

version=$(dpkg-deb -f "$game_deb" Version)
[[ $("$game" --version) == "velsker-vidurezar $version" ]] || fail "the game does not say version $version"

# The bot's game, played by both programs: the packaged build (Debian's
# flags) must play exactly as the tested one.
: >"$work/empty.txt"
for which in unpacked built; do
    program=$game
    [[ $which == built ]] && program=$build/src/programs/desktop/velsker-vidurezar
    "$program" --headless --script "$work/empty.txt" --frames 4000 --bot --state-log "$work/$which.jsonl" ||
        fail "the $which game failed"
done
cmp -s "$work/unpacked.jsonl" "$work/built.jsonl" || fail "the unpacked game's bot game differs from the build tree's"
level=$(tail -n 1 "$work/unpacked.jsonl" | sed -n 's/.*"level":\([0-9]*\).*/\1/p')
[[ $level -ge 5 ]] || fail "the bot's game reached only level $level"
checked "the unpacked game plays the build tree's bot game to level $level"

# The package carries the tree's web build and a real soundfont.
play=$root/usr/share/velsker/play
diff -r "$here/build-web/play" "$play" >/dev/null || fail "the package's /play/ files differ from build-web/play"
[[ -f $play/TimGM6mb.sf2 && ! -L $play/TimGM6mb.sf2 ]] || fail "the soundfont is not a file of its own"
find "$play" -type l | grep -q . && fail "links in the web root: $(find "$play" -type l)"
# A mark only the unpacked copy has, so the page shows which copy is served.
echo "<!-- unpacked -->" >>"$play/index.html"

start_service "$service" --db "$work/scores.db"
origin=http://127.0.0.1:$service_port

# fetch PATH NAME: the answer's body to $work/NAME, its status and type out.
fetch() {
    curl -s --max-time 10 -o "$work/$2" -w '%{http_code} %{content_type}' "$origin$1"
}
answer=$(fetch /play/ page)
[[ $answer == "200 text/html"* ]] || fail "/play/ answered $answer"
cmp -s "$work/page" "$play/index.html" || fail "/play/ is not the unpacked index.html"
answer=$(fetch /play/velsker.wasm wasm)
[[ $answer == "200 application/wasm" ]] || fail "/play/velsker.wasm answered $answer"
cmp -s "$work/wasm" "$play/velsker.wasm" || fail "/play/velsker.wasm is not the package's"
answer=$(fetch /play/TimGM6mb.sf2 soundfont)
[[ $answer == 200* ]] || fail "the soundfont answered $answer"
cmp -s "$work/soundfont" "$play/TimGM6mb.sf2" || fail "the soundfont served is not the package's"
checked "the unpacked service serves its own /play/, the .wasm as application/wasm"

stop_service

# The unpacked game's score report to the unpacked service, and the page
# that lists it, as the online headless test has them.
"$here/tests/shell/online_headless.sh" "$game" "$service" "$here/tests/shell/scripts/online.txt" >/dev/null ||
    fail "the unpacked programs' online game failed"
checked "the unpacked service lists the unpacked game's report"

# The unit, against the system's own units copied beside it (systemd-analyze
# looks for every unit it names under --root). Any message is a fault: an
# unknown key or a misspelt system-call group is only "ignored".
unit=lib/systemd/system/velsker-service.service
[[ -f $root/$unit ]] || fail "no $unit"
cp -rn /lib/systemd/system/. "$root/lib/systemd/system/"
messages=$(systemd-analyze --root="$root" verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify: $messages"
[[ -z $messages ]] || fail "systemd-analyze verify: $messages"
# Its exposure, 0 (none) to 10, is given as tenths to --threshold.
systemd-analyze --root="$root" security --offline=yes --threshold=20 "$unit" >"$work/security" 2>&1 ||
    fail "the unit's exposure is over 2.0: $(tail -n 1 "$work/security")"
exec_start=$(sed -e ':a' -e '/\\$/{N;s/\\\n//;ba}' "$root/$unit" | sed -n 's/^ExecStart=//p')
while read -r path; do
    [[ -e $root$path ]] || fail "the unit names $path, which the packages do not have"
done < <(grep -oE '/usr/[^ ]+' <<<"$exec_start")
[[ -f $root/usr/share/man/man1/velsker-service.1.gz ]] || fail "the unit's manual page is missing"
checked "the unit verifies, $(tail -n 1 "$work/security" | sed 's/.*: //')"
echo "packages: all checks passed"
