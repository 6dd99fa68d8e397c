#!/usr/bin/env bash
# Builds the browser version of the game into build/web/:
#
#   index.html                the page (src/app/web/shell.html)
#   farerush.js, .wasm        the game, built with Debian's emscripten (WebAssembly, WebGL 2)
#   farerush.data, .data.js   the shipped files the page loads before the game starts:
#                             assets/Resources, assets/demo and what the native build generates
#                             (build/release/assets: tables, meshes), but for the maps below
#   packages/<map>.data       one per map but the tutorial's: its scene and meshes, fetched when a
#                             stage on that map starts (src/platform/WebPackages.h)
#
# Steps: the libraries (scripts/web-deps.sh, built once from Debian's source packages and cached
# under ${FR_WEB_CACHE:-$HOME/.cache/farerush-web}), the native build's generated content (the
# native build runs when it is missing or stale), the CMake `web` preset in build/web-cmake, the
# asset package, then the page. Safe to run again: only what changed is rebuilt.
#
#   scripts/web-build.sh            everything above
#   scripts/web-build.sh --no-deps  skip web-deps.sh (the prefix is there already)
#
# Environment: FR_WEB_CACHE (the libraries' cache), FR_WEB_JOBS (parallel jobs, default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
CACHE="${FR_WEB_CACHE:-$HOME/.cache/farerush-web}"
PREFIX="$CACHE/prefix"
JOBS="${FR_WEB_JOBS:-4}"
OUT="$ROOT/build/web"
CMAKE_DIR="$ROOT/build/web-cmake"
deps=1
for a in "$@"; do
  case "$a" in
    --no-deps) deps=0 ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web-build: unknown option $a (see --help)" >&2; exit 2 ;;
  esac
done

t0=$(date +%s)
step() { echo "web-build: [$(( $(date +%s) - t0 ))s] $*"; }
die() { echo "web-build: error: $*" >&2; exit 1; }

command -v emcc >/dev/null || die "emcc is missing: install Debian's emscripten (apt-get install emscripten)"
command -v pkg-config >/dev/null || die "pkg-config is missing: run scripts/setup.sh"
# emcc's JavaScript optimizer needs node's acorn, which Debian keeps in /usr/share/nodejs; a node
# from elsewhere does not look there by itself.
if [[ -d /usr/share/nodejs/acorn && :${NODE_PATH:-}: != *:/usr/share/nodejs:* ]]; then
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
fi

# 1. The libraries.
if [ "$deps" = 1 ] && [ ! -x scripts/web-deps.sh ]; then
  echo "web-build: scripts/web-deps.sh is not in this tree; using the libraries already in $PREFIX" >&2
  deps=0
fi
if [ "$deps" = 1 ]; then
  step "libraries (scripts/web-deps.sh; the first run builds them from source, later runs check them)"
  FR_WEB_CACHE="$CACHE" FR_WEB_JOBS="$JOBS" scripts/web-deps.sh || die "scripts/web-deps.sh failed (its log says why)"
fi
for pc in sdl2 SDL2_mixer SDL2_image SDL2_ttf bullet libzip sqlite3 botan-2; do
  PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" pkg-config --exists "$pc" ||
    die "library $pc is not in $PREFIX (scripts/web-deps.sh builds it)"
done

# 2. The native build's generated content (the tools that make it run on this machine).
if [ ! -f build/release/assets/Config/ConfigStage.msconfig ] || [ ! -d build/release/assets/Resources/Meshes ] ||
   [ -n "$(find assets tools -newer build/release/assets/Resources -print -quit 2>/dev/null)" ]; then
  step "native build for the generated content (build/release)"
  scripts/setup.sh release
  cmake --build build/release -j"$JOBS"
fi
[ -d build/release/assets/Resources ] || die "build/release/assets was not made (see the native build)"

# 3. The game, with emscripten.
step "configure (cmake --preset web, in build/web-cmake)"
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"
unset PKG_CONFIG_PATH
cmake --preset web -B "$CMAKE_DIR" >"$ROOT/build/web-configure.log" 2>&1 ||
  { tail -30 "$ROOT/build/web-configure.log" >&2; die "configure failed (build/web-configure.log)"; }
step "compile and link (build/web-cmake; $JOBS jobs)"
cmake --build "$CMAKE_DIR" -j"$JOBS" --target farerush 2>&1 | grep -E --line-buffered "error|warning:|Linking|^\[ *[0-9]+%\] Built" || true
[ "${PIPESTATUS[0]}" = 0 ] || die "the build failed (run: cmake --build $CMAKE_DIR --target farerush)"
APP="$CMAKE_DIR/src/app"
for f in farerush.html farerush.js farerush.wasm; do [ -f "$APP/$f" ] || die "$APP/$f was not made"; done

# 4. The page and the asset package.
mkdir -p "$OUT"
cp "$APP/farerush.html" "$OUT/index.html"
cp "$APP/farerush.js" "$APP/farerush.wasm" "$OUT/"
PACKAGER=/usr/share/emscripten/tools/file_packager.py
[ -f "$PACKAGER" ] || die "$PACKAGER is missing (Debian's emscripten)"
GEN=build/release/assets/Resources
# One package per map (its scene file and its meshes), fetched when a stage on it starts; the
# tutorial's map stays in the game's own package, as a first start goes straight to it.
tutorial=$(python3 -c 'import json,sys; print(" ".join(m["name"] for m in json.load(open(sys.argv[1]))["maps"] if m.get("kind") == "tutorial"))' assets/maps.json)
maps=()
for scene in "$GEN"/Scenes/*.json; do
  m=$(basename "$scene" .json)
  [[ " $tutorial " == *" $m "* ]] && continue
  maps+=("$m")
done
step "map packages (packages/<map>.data: ${maps[*]})"
PKG_TMP="$ROOT/build/web-packages"
rm -rf "$OUT/packages" "$PKG_TMP"
mkdir -p "$OUT/packages" "$PKG_TMP"
# The half-scale sprite pages stay out: a phone's page draws at 2-3 device pixels per CSS pixel,
# above the size that picks them, and a small desktop window falls back to the full pages.
excludes=(--exclude '*@half*' --exclude '*.psd' --exclude '*.xcf')
for m in "${maps[@]}"; do
  args=("$GEN/Scenes/$m.json@/game/build/assets/Resources/Scenes/$m.json")
  [ -d "$GEN/Meshes/$m" ] && args+=("$GEN/Meshes/$m@/game/build/assets/Resources/Meshes/$m")
  python3 "$PACKAGER" "$OUT/packages/$m.data" --js-output="$PKG_TMP/$m.js" --separate-metadata \
    --preload "${args[@]}" >/dev/null 2>"$PKG_TMP/$m.log" || { cat "$PKG_TMP/$m.log" >&2; die "packing the map $m failed"; }
  excludes+=(--exclude "*/Scenes/$m.json" --exclude "*/Meshes/$m")
done
# The manifest the game reads (src/platform/WebPackages.cpp): per package its address, its size
# and each file's place in it.
python3 - "$PKG_TMP" "$OUT/packages" "${maps[@]}" >"$PKG_TMP/packages.json" <<'PY' || die "writing the package manifest failed"
import json, os, sys
tmp, out, names = sys.argv[1], sys.argv[2], sys.argv[3:]
packages = {}
for name in names:
    meta = json.load(open(os.path.join(tmp, name + ".js.metadata")))
    size = os.path.getsize(os.path.join(out, name + ".data"))
    files = [{"path": f["filename"], "start": f["start"], "end": f["end"]} for f in meta["files"]]
    assert max(f["end"] for f in files) == size, name
    packages[name] = {"url": "packages/" + name + ".data", "bytes": size, "files": files}
json.dump({"format": 1, "packages": packages}, sys.stdout, indent=1)
PY
step "asset package (farerush.data: everything else)"
python3 "$PACKAGER" "$OUT/farerush.data" --js-output="$OUT/farerush.data.js" \
  --preload "assets/Resources@/game/assets/Resources" "assets/demo@/game/assets/demo" \
            "build/release/assets@/game/build/assets" "$PKG_TMP/packages.json@/game/packages.json" \
  "${excludes[@]}" >/dev/null || die "packing the assets failed"
rm -rf "$PKG_TMP"

# Sizes: as served, and gzip-compressed as a server would send them.
step "done: $OUT"
for f in index.html farerush.js farerush.wasm farerush.data farerush.data.js; do
  raw=$(stat -c %s "$OUT/$f")
  gz=$(gzip -9 -c "$OUT/$f" | wc -c)
  printf '  %-30s %10s bytes  %10s gzip\n' "$f" "$raw" "$gz"
done
echo "  fetched when a stage on the map starts:"
for m in "${maps[@]}"; do
  f="packages/$m.data"
  raw=$(stat -c %s "$OUT/$f")
  gz=$(gzip -9 -c "$OUT/$f" | wc -c)
  printf '  %-30s %10s bytes  %10s gzip\n' "$f" "$raw" "$gz"
done
echo "web-build: serve it with ./play --web (or scripts/web-serve.sh), which prints the addresses to open"
