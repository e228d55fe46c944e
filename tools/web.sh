#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly and WebGL2, with Debian's emscripten) into build/web/site/
# and serves that folder at http://127.0.0.1:8080/.
#
#   ./tools/web.sh [--build-only | --check [--desktop PROGRAM] [--figures]] [--port N] [--jobs N]
#                  [--pthreads] [--sdl-checks]
#
# The libraries that Debian ships no web build of are built once from Debian's own source packages into a
# cache, build/web/libs/<variant>/ (a stamp per library with its version and recipe; a second run reuses
# them and needs no network). The sources are fetched with apt-get through a private sources list and
# state folder under build/web/apt/: the machine's apt configuration is never changed. Each library's
# build time and CPU time are written to build/web/libs/<variant>/timings.tsv.
#
#   --build-only  build and exit
#   --check       build, then check the page in headless Chromium (tools/web/check.cjs) and exit
#   --desktop P   with --check: the desktop program whose pictures and frame times the page's are put
#                 beside (default: build/release/quayside, build/ci/quayside or build/test/quayside, the
#                 first that exists; none: those checks are skipped)
#   --figures     with --check: also the frame-time figures (600 frames of the busiest harbour view, in
#                 the page and in the desktop program); without it only the cheap figures are printed
#   --port N      serve on port N (8080)
#   --jobs N      parallel compile jobs (6, or $QS_WEB_JOBS)
#   --pthreads    a second variant with threads and shared memory, for measurements only (the site is
#                 built without; docs/architecture.md, "The web build", says why)
#   --sdl-checks  build SDL2 again with all of its configure checks run, and write their results to
#                 tools/web/libraries/sdl2-checks.cmake (which later builds give SDL's CMake instead)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
# Everything the web build makes, the library cache included ($QS_WEB_DIR: elsewhere, e.g. a CI cache).
WEB=${QS_WEB_DIR:-$ROOT/build/web}

PORT=8080
BUILD_ONLY=0
JOBS=${QS_WEB_JOBS:-6}
VARIANT=st
DESKTOP=""
SDL_CHECKS=seeded
FIGURES=0
usage() { sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) BUILD_ONLY=1 ;;
    --check) BUILD_ONLY=check ;;
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      PORT=$2; shift ;;
    --jobs)
      [ $# -ge 2 ] || { echo "web.sh: --jobs needs a number" >&2; exit 2; }
      JOBS=$2; shift ;;
    --pthreads) VARIANT=mt ;;
    --sdl-checks) SDL_CHECKS=measure ;;
    --figures) FIGURES=1 ;;
    --desktop)
      [ $# -ge 2 ] || { echo "web.sh: --desktop needs a program" >&2; exit 2; }
      DESKTOP=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "web.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
for n in "$PORT" "$JOBS"; do
  [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -ge 1 ] && [ "$n" -le 65535 ] ||
    { echo "web.sh: '$n' is not a number from 1 to 65535" >&2; exit 2; }
done

# The compiler, the tools that make the libraries' sources (dpkg-source, tclsh for SQLite's amalgamation,
# a host compiler), the header-only libraries, which come from the installed headers, and the widgets'
# fonts.
./tools/install-deps.sh emscripten nodejs dpkg-dev tcl time build-essential cmake ninja-build python3 \
  nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core

# emcc's JavaScript optimiser needs the acorn parser of Debian's node-acorn; Debian's nodejs finds it by
# itself, another build of node (NodeSource's) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

PREFIX=$WEB/libs/$VARIANT
mkdir -p "$PREFIX/stamps" "$WEB/src" "$WEB/logs"
# -O2, not -O3: nearly the same speed for less code and a shorter build. No debug information.
LIB_FLAGS="-O2"
if [ "$VARIANT" = mt ]; then
  LIB_FLAGS="$LIB_FLAGS -pthread"
fi
TIMINGS=$PREFIX/timings.tsv
[ -f "$TIMINGS" ] || printf 'library\tversion\twall_s\tcpu_user_s\tcpu_sys_s\tjobs\n' >"$TIMINGS"

# --- Debian's source packages, through a private sources list -------------------------------------------

APT_DIR=$WEB/apt
APT_OPTS=(-o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o "Dir::Etc::SourceParts=$APT_DIR/sources.list.d"
          -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache")
APT_READY=0

# deb-src lines for the Debian archives this machine installs from (the same mirror and suites), in a list
# of our own; the lists they fetch live in build/web/apt/, not in /var/lib/apt.
prepare_apt() {
  [ "$APT_READY" = 1 ] && return 0
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  local keyring="" line
  [ -r /usr/share/keyrings/debian-archive-keyring.gpg ] && keyring="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
  : >"$APT_DIR/sources.list.new"
  while read -r uri suite component; do
    [ -n "$uri" ] && echo "deb-src ${keyring}$uri $suite $component" >>"$APT_DIR/sources.list.new"
  done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' \
             'Origin: Debian' 2>/dev/null | sort -u)
  if [ ! -s "$APT_DIR/sources.list.new" ]; then
    rm -f "$APT_DIR/sources.list.new"
    echo "web.sh: apt knows no Debian archive on this machine to take the source packages from" \
         "(apt-get indextargets lists none from Debian); run 'apt-get update' and try again" >&2
    exit 1
  fi
  mv "$APT_DIR/sources.list.new" "$APT_DIR/sources.list"
  # The _apt user that root's apt-get downloads as must be able to write the private folders.
  if [ "$(id -u)" -eq 0 ] && getent passwd _apt >/dev/null; then
    chown -R _apt "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" 2>/dev/null || true
  fi
  # An index fetched in the last week is used as it is: a rebuild from the packages already downloaded
  # needs no network.
  if cmp -s "$APT_DIR/sources.list" "$APT_DIR/sources.fetched" &&
     [ -n "$(find "$APT_DIR/lists" -maxdepth 1 -name '*_Sources*' -mtime -7 2>/dev/null | head -1)" ]; then
    APT_READY=1
    return 0
  fi
  echo "web.sh: fetching Debian's source index with a private sources list ($APT_DIR/sources.list)"
  if ! apt-get "${APT_OPTS[@]}" -q update >"$WEB/logs/apt-update.log" 2>&1 ||
     grep -q '^\(E:\|W: Failed to fetch\)' "$WEB/logs/apt-update.log"; then
    echo "web.sh: cannot fetch Debian's source index; apt-get update with these sources said:" >&2
    sed 's/^/    /' "$APT_DIR/sources.list" >&2
    grep -E '^(E:|W:|Err:)' "$WEB/logs/apt-update.log" | sed 's/^/    /' >&2 || true
    echo "web.sh: the libraries the web build needs come from there; check the network and the mirror" \
         "(full output in $WEB/logs/apt-update.log)" >&2
    exit 1
  fi
  cp "$APT_DIR/sources.list" "$APT_DIR/sources.fetched"
  APT_READY=1
}

# The newest version of source package $1 in the private lists.
source_version() {
  apt-cache "${APT_OPTS[@]}" showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' |
    sort -V -r | head -1 | tr -d '\n' || true
}

# Fetches and unpacks source package $1 at version $2 into build/web/src/; prints the tree's path.
fetch_source() {
  local name=$1 version=$2 upstream tree
  upstream=${version#*:}
  upstream=${upstream%-*}
  tree=$WEB/src/$name-$upstream
  if [ ! -d "$tree" ]; then
    if ! (cd "$WEB/src" && apt-get "${APT_OPTS[@]}" -q source --download-only "$name=$version") \
           >"$WEB/logs/source-$name.log" 2>&1; then
      echo "web.sh: cannot fetch Debian's source package '$name' ($version); apt-get source said:" >&2
      grep -E '^(E:|W:|Err:)' "$WEB/logs/source-$name.log" | sed 's/^/    /' >&2 || true
      exit 1
    fi
    # apt-get has checked the files against the signed index; the Debian patches are applied.
    (cd "$WEB/src" && dpkg-source -x "${name}_${version#*:}.dsc" "$tree") >>"$WEB/logs/source-$name.log" 2>&1 || {
      echo "web.sh: cannot unpack '$name' (see $WEB/logs/source-$name.log)" >&2
      exit 1
    }
  fi
  echo "$tree"
}

# --- The library cache ------------------------------------------------------------------------------------

# Runs a library's build, timed: wall, user and system seconds (the children's CPU, all jobs together).
timed_build() {
  local lib=$1 version=$2; shift 2
  local log=$WEB/logs/build-$lib-$VARIANT.log tfile
  tfile=$(mktemp)
  if ! /usr/bin/time -f '%e\t%U\t%S' -o "$tfile" bash -c '"$@"' build "$@" >"$log" 2>&1; then
    rm -f "$tfile"
    echo "web.sh: building $lib failed; the end of $log:" >&2
    tail -20 "$log" | sed 's/^/    /' >&2
    exit 1
  fi
  printf '%s\t%s\t%s\t%s\n' "$lib" "$version" "$(cat "$tfile")" "$JOBS" >>"$TIMINGS"
  echo "web.sh: built $lib $version ($(cut -f1 "$tfile") s, $(cut -f2 "$tfile") s CPU)"
  rm -f "$tfile"
}

emcmake_build() {  # work-dir cmake-args...
  local work=$1; shift
  rm -rf "$work"
  emcmake cmake -G Ninja -B "$work" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_C_FLAGS_RELEASE="$LIB_FLAGS -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$LIB_FLAGS -DNDEBUG" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" "$@" &&
    cmake --build "$work" -j "$JOBS" && cmake --install "$work"
}

# SQLite's source package holds the sources the amalgamation is made from: make sqlite3.c on the host.
sqlite_amalgamation() {
  local tree=$1 out=$2
  rm -rf "$out" && mkdir -p "$out" &&
    (cd "$out" && "$tree/configure" --disable-tcl --disable-readline --disable-shared && make -j "$JOBS" sqlite3.c)
}

build_sqlite() {
  local tree=$1 work=$WEB/work/sqlite-$VARIANT threadsafe=0
  [ "$VARIANT" = mt ] && threadsafe=1
  sqlite_amalgamation "$tree" "$work/amalgamation" &&
    emcmake_build "$work/build" -S "$ROOT/tools/web/libraries" -DQS_LIB=sqlite -DQS_LIB_SOURCE="$work/amalgamation" \
      -DCMAKE_C_FLAGS="-DSQLITE_THREADSAFE=$threadsafe"
}

# The results of SDL's configure checks in its cache $1 (version $2), as the list given to later builds.
write_sdl_checks() {
  local cache=$1 version=$2
  {
    sed -n '1,/^[^#]/p' "$SDL_CHECKS_FILE" | sed '$d' | sed "s/(SDL [0-9.]*)/(SDL ${version%%+*})/"
    grep -E '^(HAVE_|LIBC_IS_|STDC_HEADERS)[A-Za-z0-9_]*:INTERNAL=' "$cache" | LC_ALL=C sort |
      sed -E 's/^([A-Za-z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
  } >"$SDL_CHECKS_FILE.new"
  mv "$SDL_CHECKS_FILE.new" "$SDL_CHECKS_FILE"
  echo "web.sh: wrote SDL's $(grep -c '^set(' "$SDL_CHECKS_FILE") configure results to $SDL_CHECKS_FILE"
}

# Builds library $1 (Debian source package $2, or "-" for installed headers) unless its stamp says done.
ensure_library() {
  local lib=$1 package=$2 stamp=$PREFIX/stamps/$1 version tree work=$WEB/work/$1-$VARIANT
  if [ -f "$stamp" ] && [ "$(sed -n 's/^recipe //p' "$stamp")" = "$RECIPE_ID" ] &&
     ! { [ "$lib" = sdl2 ] && [ "$SDL_CHECKS" = measure ]; }; then
    return 0
  fi
  if [ "$package" = - ]; then
    version=$(dpkg-query -W -f='${Version}' libstb-dev)
    tree=/usr/include/stb
  else
    prepare_apt
    version=$(source_version "$package")
    if [ -z "$version" ]; then
      echo "web.sh: Debian's source index has no package '$package' (sources: $APT_DIR/sources.list)" >&2
      exit 1
    fi
    tree=$(fetch_source "$package" "$version")
  fi
  echo "web.sh: building $lib $version for the web cache ($VARIANT)"
  case "$lib" in
    sdl2)
      local threads=(-DSDL_THREADS=OFF -DSDL_PTHREADS=OFF) checks=(-C "$SDL_CHECKS_FILE")
      [ "$VARIANT" = mt ] && threads=(-DSDL_THREADS=ON -DSDL_PTHREADS=ON)
      [ "$SDL_CHECKS" = measure ] && checks=()
      timed_build "$lib" "$version" emcmake_build "$work" "${checks[@]}" -S "$tree" -DSDL_SHARED=OFF \
        -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF "${threads[@]}" -DSDL_HIDAPI=OFF -DSDL_HAPTIC=OFF \
        -DSDL_SENSOR=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF -DSDL_RENDER=OFF
      [ "$SDL_CHECKS" = measure ] && write_sdl_checks "$work/CMakeCache.txt" "$version" ;;
    sdl2_mixer)
      # WAV only: the game's sounds and music are WAV files.
      timed_build "$lib" "$version" emcmake_build "$work" -S "$tree" -DBUILD_SHARED_LIBS=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS="" -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" ;;
    sqlite) timed_build "$lib" "$version" build_sqlite "$tree" ;;
    *)
      timed_build "$lib" "$version" emcmake_build "$work" -S "$ROOT/tools/web/libraries" -DQS_LIB="$lib" \
        -DQS_LIB_SOURCE="$tree" ;;
  esac
  rm -rf "$work"
  [ "$package" = - ] || rm -rf "$tree"  # the downloaded package stays in build/web/src/ for a rebuild
  printf 'library %s\nversion %s\nrecipe %s\n' "$lib" "$version" "$RECIPE_ID" >"$stamp"
}

# The header-only libraries: links into the cache to the installed headers (never the whole /usr/include).
link_headers() {
  local dir
  for dir in glm nlohmann; do
    [ -e "$PREFIX/include/$dir" ] || ln -s "/usr/include/$dir" "$PREFIX/include/$dir"
  done
}

# The recipes' inputs (the library recipes, the flags, the compiler, the build steps written above): a
# change to any of them rebuilds the libraries.
SDL_CHECKS_FILE=$ROOT/tools/web/libraries/sdl2-checks.cmake
RECIPE_ID=$(cat "$ROOT/tools/web/libraries/CMakeLists.txt" "$SDL_CHECKS_FILE" <(echo "$LIB_FLAGS") <(emcc --version | head -1) \
              <(declare -f ensure_library emcmake_build sqlite_amalgamation build_sqlite write_sdl_checks) |
              sha256sum | cut -c1-16)

# The timed builds run in a child shell.
export PREFIX LIB_FLAGS JOBS ROOT VARIANT WEB
export -f emcmake_build sqlite_amalgamation build_sqlite
mkdir -p "$PREFIX/include"
phase_start=$SECONDS
ensure_library sdl2 libsdl2
ensure_library sdl2_mixer libsdl2-mixer
ensure_library stb -
ensure_library imgui imgui
ensure_library bullet bullet
ensure_library pugixml pugixml
ensure_library sqlite sqlite3
ensure_library zlib zlib
link_headers
echo "web.sh: library cache $PREFIX: $(du -sh --apparent-size "$PREFIX" | cut -f1) ($((SECONDS - phase_start)) s)"
phase_start=$SECONDS

# --- The game and its site ---------------------------------------------------------------------------------

GAME=$WEB/game
SITE=$WEB/site
SERVE_OPTS=()
if [ "$VARIANT" = mt ]; then
  GAME=$WEB/game-mt SITE=$WEB/site-mt SERVE_OPTS=(--isolated)
fi
echo "web.sh: building the game for the web ($GAME)"
gtime=$(mktemp)
if ! { emcmake cmake -S "$ROOT" -B "$GAME" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_WEB_LIBS="$PREFIX" \
         -DQS_WEB_PTHREADS=$([ "$VARIANT" = mt ] && echo ON || echo OFF) >"$WEB/logs/game-configure.log" 2>&1 &&
       /usr/bin/time -f '%e\t%U\t%S' -o "$gtime" cmake --build "$GAME" --target quayside_web -j "$JOBS" \
         >"$WEB/logs/game-build.log" 2>&1; }; then
  echo "web.sh: building the game failed; the end of $WEB/logs/game-build.log:" >&2
  tail -30 "$WEB/logs/game-build.log" | sed 's/^/    /' >&2
  exit 1
fi
printf 'game\t-\t%s\t%s\n' "$(cat "$gtime")" "$JOBS" >>"$TIMINGS"
rm -f "$gtime"
rm -rf "$SITE.new" && mkdir -p "$SITE.new"
# The page, its manifest and icons (tools/art/draw_icons.py draws them), the game's .js, .wasm and .data
# (.worker.js with threads).
cp -r "$ROOT"/tools/web/site/. "$SITE.new/"
cp "$GAME"/site/quayside.* "$SITE.new/"
# The service worker keeps this build's files under a version of their own: a hash of them all.
(
  cd "$SITE.new"
  files=$(find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
  version=$(printf '%s\n' $files | xargs sha256sum | sha256sum | cut -c1-16)
  list=$(printf '"./"'; for f in $files; do printf ', "%s"' "$f"; done)
  sed -i "s|@VERSION@|$version|; s|@FILES@|[$list]|" sw.js
)
rm -rf "$SITE" && mv "$SITE.new" "$SITE"
echo "web.sh: the site is $SITE ($(du -sh --apparent-size "$SITE" | cut -f1); the game built in $((SECONDS - phase_start)) s)"

[ "$BUILD_ONLY" = 1 ] && exit 0
if [ "$BUILD_ONLY" = check ]; then
  # Debian's Chromium (WebGL2 on SwiftShader) driven through the DevTools protocol by puppeteer-core,
  # installed from npm into build/web/node/ as tools/web/package-lock.json pins it (again when it changes).
  # Debian's npm only where no npm comes with the installed node.
  ./tools/install-deps.sh chromium
  command -v npm >/dev/null 2>&1 || ./tools/install-deps.sh npm
  if ! cmp -s "$ROOT/tools/web/package-lock.json" "$WEB/node/package-lock.json" ||
     [ ! -d "$WEB/node/node_modules/puppeteer-core" ]; then
    rm -rf "$WEB/node" && mkdir -p "$WEB/node"
    cp "$ROOT/tools/web/package.json" "$ROOT/tools/web/package-lock.json" "$WEB/node/"
    (cd "$WEB/node" && npm ci --no-audit --no-fund --loglevel=error) >"$WEB/logs/npm.log" 2>&1 || {
      echo "web.sh: cannot install the check's puppeteer-core from npm (npm ci in $WEB/node); the end of" \
           "$WEB/logs/npm.log:" >&2
      tail -15 "$WEB/logs/npm.log" | sed 's/^/    /' >&2
      rm -f "$WEB/node/package-lock.json"  # tried again next time
      exit 1
    }
  fi
  if [ -z "$DESKTOP" ]; then
    for candidate in build/release/quayside build/ci/quayside build/test/quayside; do
      [ -x "$candidate" ] && { DESKTOP=$ROOT/$candidate; break; }
    done
  fi
  [ -z "$DESKTOP" ] || [ -x "$DESKTOP" ] || { echo "web.sh: --desktop $DESKTOP is not a program" >&2; exit 2; }
  # check.cjs serves the site itself, on a free port: it stops the server to start the page offline.
  phase_start=$SECONDS
  status=0
  QS_WEB_FIGURES=$FIGURES node "$ROOT/tools/web/check.cjs" "$SITE" "$WEB/node" "$WEB/check" ${DESKTOP:+"$DESKTOP"} ||
    status=$?
  echo "web.sh: the check in Chromium took $((SECONDS - phase_start)) s (pictures in $WEB/check/)"
  exit $status
fi
exec python3 "$ROOT/tools/web/serve.py" "$SITE" "$PORT" "${SERVE_OPTS[@]}"
