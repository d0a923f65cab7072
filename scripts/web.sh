#!/usr/bin/env bash
# The web build: Spook compiled with Debian's emscripten into a page that plays in a phone's browser.
#
#   scripts/web.sh deps    builds the C libraries from Debian's source packages into build-web/deps (once)
#   scripts/web.sh build   deps, then the game, into build-web/site/
#   scripts/web.sh serve   serves build-web/site/ on 127.0.0.1 and prints the URL
#   scripts/web.sh test    build, then plays level 1 in headless Chromium (tests/web)
#
# The libraries come from Debian's sources rather than emscripten's ports because the ports download at build
# time; Debian's apt state is left alone by fetching through a private apt configuration inside build-web.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=${SPOOK_WEB_JOBS:-$(nproc)}

# emcc runs its JavaScript helpers with the node on PATH; Debian's acorn is only found through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Source packages built for the web, with the CMake options each needs: static, no samples, and no optional
# dependency we do not ship (zlib, PNG, harfbuzz...). SDL2_image decodes PNG with its built-in stb_image; it counts
# as "vendored" so that its installed CMake package does not look for a libpng that it does not use.
source_packages=(libsdl2 freetype libsdl2-ttf libsdl2-image)
declare -A cmake_options=(
  [libsdl2]="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF"
  [freetype]="-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
              -DFT_DISABLE_BROTLI=ON"
  [libsdl2-ttf]="-DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF"
  [libsdl2-image]="-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_JPG=OFF
                   -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF
                   -DSDL2IMAGE_WEBP=OFF"
)

# Installs a Debian package (as root, or through sudo).
need_package() {
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "$1"
}

# Installs package $2 unless command $1 is there.
need() {
  command -v "$1" >/dev/null 2>&1 || need_package "$2"
}

# The first Debian archive URI the machine's own apt uses (deb822 or one-line format).
debian_uri() {
  local uri
  uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | grep -m1 -v security | awk '{print $2}' || true)
  [ -n "$uri" ] || uri=$(grep -hs '^deb ' /etc/apt/sources.list | grep -m1 -v security | awk '{print $2}' || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

# Downloads the Debian source packages through apt options that point every state file into build-web/deps/apt.
fetch_sources() {
  local apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_uri) bookworm main" \
    >"$apt/sources.list"
  local options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${options[@]}" update -qq
  for p in "${source_packages[@]}"; do
    ls "$deps/src/$p"_*.orig.tar.* >/dev/null 2>&1 && continue
    (cd "$deps/src" && apt-get "${options[@]}" source --download-only -qq "$p") || {
      echo "web deps: cannot download Debian's source of $p from $(debian_uri); the web build needs it" >&2
      exit 1
    }
  done
}

# Unpacks one source package with Debian's patches applied; prints its folder.
unpack() {
  local dsc
  dsc=$(ls "$deps/src/$1"_*.dsc | head -1)
  local folder=$deps/src/$1
  [ -d "$folder" ] || dpkg-source --no-check -x "$dsc" "$folder" >/dev/null
  echo "$folder"
}

# Configures, builds and installs one source package into the prefix; its output goes to build-<package>.log.
build_package() {
  local p=$1 source log=$deps/build-$1.log
  source=$(unpack "$p")
  echo "web deps: building $p"
  # shellcheck disable=SC2086 # the option lists are meant to split into words
  if emcmake cmake -S "$source" -B "$deps/build/$p" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    ${cmake_options[$p]} >"$log" 2>&1 && cmake --build "$deps/build/$p" -j"$jobs" >>"$log" 2>&1 &&
    cmake --install "$deps/build/$p" >>"$log" 2>&1; then
    touch "$deps/stamp/$p"
  else
    tail -30 "$log"
    echo "web deps: $p failed (see $log)" >&2
    return 1
  fi
}

# Builds the packages named, side by side: their configure steps test the compiler one program at a time, so on a
# machine of few cores two of them together take little longer than one.
build_side_by_side() {
  local pids=() p failed=0
  for p in "$@"; do
    [ -f "$deps/stamp/$p" ] && continue
    build_package "$p" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return "$failed"
}

build_deps() {
  need emcmake emscripten
  need dpkg-source dpkg-dev
  local missing=()
  for p in "${source_packages[@]}"; do [ -f "$deps/stamp/$p" ] || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  local started=$SECONDS
  fetch_sources
  mkdir -p "$deps/stamp" "$prefix/include"
  # SDL2 and freetype need nothing built here; SDL2_ttf needs both, SDL2_image needs SDL2.
  build_side_by_side libsdl2 freetype
  build_side_by_side libsdl2-ttf libsdl2-image
  echo "web deps: built in $((SECONDS - started)) s"
}

# The header-only libraries come from their Debian packages; only their own folders are copied, so that no other
# system header reaches the web compiler. Copied once, with their dates, so that a second build recompiles nothing.
copy_headers() {
  [ -f /usr/include/nlohmann/json.hpp ] || need_package nlohmann-json3-dev
  [ -f /usr/include/glm/glm.hpp ] || need_package libglm-dev
  for library in nlohmann glm; do
    [ -d "$prefix/include/$library" ] || cp -a "/usr/include/$library" "$prefix/include/"
  done
}

# The files the page's program reads, packed into spook.data: the game's assets and its UI font, less the sounds
# that the program renders from their recipes as it starts (the recipe table names them).
stage_files() {
  local files=$out/files
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ] || need_package fonts-dejavu-core
  rm -rf "$files"
  mkdir -p "$files"
  cp -a assets "$files/assets"
  grep -o '"sounds/[A-Za-z0-9_]*\.wav"' app/audio/synth/sound_set.cpp | tr -d '"' | (cd "$files/assets" && xargs rm)
  mkdir -p "$files/assets/fonts"
  cp -a /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$files/assets/fonts/"
}

# Icons are drawn once per change of their drawing script (the large one takes a while in pure Python).
make_icons() {
  mkdir -p "$out/icons"
  for size in 192 512; do
    local icon=$out/icons/icon-$size.png
    [ "$icon" -nt web/make_icon.py ] || python3 web/make_icon.py "$size" "$icon"
  done
}

build_site() {
  build_deps
  copy_headers
  stage_files
  make_icons
  local started=$SECONDS
  emcmake cmake -S . -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DSPOOK_WEB_PREFIX="$prefix" \
    -DSPOOK_WEB_FILES="$out/files" >"$out/configure.log" 2>&1 || { tail -30 "$out/configure.log"; exit 1; }
  cmake --build "$out/game" -j"$jobs" --target spook
  echo "web: game built in $((SECONDS - started)) s"

  local site=$out/site
  rm -rf "$site"
  mkdir -p "$site"
  cp "$out/game/spook.js" "$out/game/spook.wasm" "$out/game/spook.data" "$site/"
  cp web/index.html web/page.js web/manifest.webmanifest "$out/icons/"*.png "$site/"
  # The service worker names its cache after the site's content, so that a new build replaces what phones kept.
  local version files
  version=$(cd "$site" && cat ./* | sha256sum | cut -c1-16)
  files=$(cd "$site" && printf "'./',"; ls | sed "s/.*/'.\/&'/" | paste -sd, -)
  sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$files|" web/service-worker.js >"$site/service-worker.js"
  echo "web: site in $site ($(du -sb "$site" | cut -f1) bytes, $(tar -cf - -C "$site" . | gzip -9 | wc -c) gzipped)"
}

serve_site() {
  [ -f "$out/site/index.html" ] || { echo "web: no site yet; run scripts/web.sh build" >&2; exit 1; }
  local port=${SPOOK_WEB_PORT:-8080}
  echo "web: serving http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
}

# The browser test: Debian's chromium driven by puppeteer-core, pinned by tests/web/package-lock.json.
test_site() {
  build_site
  need chromium chromium
  need npm npm
  if [ ! -d tests/web/node_modules ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
    (cd tests/web && npm ci --no-audit --no-fund)
  fi
  (cd tests/web && node --test)
}

case "${1:-}" in
  deps) build_deps ;;
  build) build_site ;;
  serve) serve_site ;;
  test) test_site ;;
  *)
    echo "usage: scripts/web.sh deps|build|serve|test" >&2
    exit 2
    ;;
esac
