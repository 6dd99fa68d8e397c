#!/usr/bin/env bash
# Builds the libraries the browser build links, as static WebAssembly archives, from Debian's own
# source packages, with Debian's emscripten. Everything lands in one prefix:
#
#   ${FR_WEB_CACHE:-$HOME/.cache/farerush-web}/prefix/{include,lib,lib/pkgconfig}
#
# Use it with PKG_CONFIG_LIBDIR=<prefix>/lib/pkgconfig (or EM_PKG_CONFIG_PATH under emcmake).
#
# Every tarball is pinned by Debian version and sha256 (the values in the package's .dsc) and
# fetched from deb.debian.org only; once the tarballs are cached the script works offline. Each
# library is rebuilt only when its own pins or recipe change; a rerun with everything built does
# nothing. At the end a small program linked against all of them runs under node.
#
#   scripts/web-deps.sh            build what is missing, then run the check
#   scripts/web-deps.sh --fetch    only download (and verify) the tarballs
#   scripts/web-deps.sh --check    only run the check against the prefix
#   scripts/web-deps.sh --clean    forget everything built (keeps the downloaded tarballs)
#
# Environment: FR_WEB_CACHE (cache root), FR_WEB_JOBS (parallel jobs, default 4),
# FR_WEB_STATUS (a file that gets "<lib> ok" per library and finally "all ok"; default
# <cache>/ready), FR_WEB_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CACHE="${FR_WEB_CACHE:-$HOME/.cache/farerush-web}"
SRC="$CACHE/src"
BUILD="$CACHE/build"
PREFIX="$CACHE/prefix"
STAMPS="$PREFIX/.stamps"
LOGS="$CACHE/logs"
STATUS="${FR_WEB_STATUS:-$CACHE/ready}"
JOBS="${FR_WEB_JOBS:-4}"
MIRROR="${FR_WEB_MIRROR:-http://deb.debian.org/debian}"

# Flags every library is compiled with. No -pthread anywhere: a page served over plain http to a
# phone has no SharedArrayBuffer, so wasm threads are out. C++ libraries that throw (Botan) keep
# exceptions, as the game does natively; the game must be compiled with the same EH flag.
OPT="-O2"
EH="-fexceptions"
# (Only CMAKE_*_FLAGS_RELEASE carry it into CMake projects: their configure checks then link at -O0,
# which is several times faster with emcc.)
unset CFLAGS CXXFLAGS LDFLAGS
# The recipe version: bump it to rebuild everything (for instance after an emscripten change).
RECIPE=1

# name | pool directory | Debian version | tarball sha256 (orig first, then debian) ...
PINS=(
  "zlib       pool/main/z/zlib             1:1.2.13.dfsg-1
     zlib_1.2.13.dfsg.orig.tar.bz2 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1
     zlib_1.2.13.dfsg-1.debian.tar.xz f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44"
  "sdl2       pool/main/libs/libsdl2       2.26.5+dfsg-1
     libsdl2_2.26.5+dfsg.orig.tar.gz b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3
     libsdl2_2.26.5+dfsg-1.debian.tar.xz 45a0454e18b1bea85960d090e691c39216442610e600a6aec7cc99de525f4158"
  "libpng     pool/main/libp/libpng1.6     1.6.39-2+deb12u5
     libpng1.6_1.6.39.orig.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441
     libpng1.6_1.6.39-2+deb12u5.debian.tar.xz ab14906eda9fddf14cbb1e589b9ba7439c22e233dc3c5e3cf9356c9625565a82"
  "sdl2_image pool/main/libs/libsdl2-image 2.6.3+dfsg-1
     libsdl2-image_2.6.3+dfsg.orig.tar.gz 6ab05c624f6c7a5d2701e36d6b16079be8c6445fca29f6f0a85eb8e746b4b3d6
     libsdl2-image_2.6.3+dfsg-1.debian.tar.xz bb78718c374366c4997698203b8d8658eafe7a7e5097562c2fb56ca74194ef07"
  "freetype   pool/main/f/freetype         2.12.1+dfsg-5+deb12u4
     freetype_2.12.1+dfsg.orig.tar.xz 7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1
     freetype_2.12.1+dfsg-5+deb12u4.debian.tar.xz c625a97a78e4c74acd32e5b63b3973c9ea8a5c3d7b7f8f7c02def4421589c61b"
  "sdl2_ttf   pool/main/libs/libsdl2-ttf   2.20.1+dfsg-2
     libsdl2-ttf_2.20.1+dfsg.orig.tar.xz 89a5712f569ef3444b3388561eaa3cfa2ddfe2551c3146efac774a88c2e2e8af
     libsdl2-ttf_2.20.1+dfsg-2.debian.tar.xz 864ae48a3b65f08bd14544ad50718037555c49f775d2622035723dcc629ee546"
  "sdl2_mixer pool/main/libs/libsdl2-mixer 2.6.2+dfsg-2
     libsdl2-mixer_2.6.2+dfsg.orig.tar.xz 648d9545a92a4839b5edecc775d54608516bc8963d609a8d2193df94518ca072
     libsdl2-mixer_2.6.2+dfsg-2.debian.tar.xz 46b574b7567c8cc682a387f7199cca229d59e6dcfca2a2d8e608b74d4f478b3a"
  "bullet     pool/main/b/bullet           3.24+dfsg-2
     bullet_3.24+dfsg.orig.tar.xz 43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7
     bullet_3.24+dfsg-2.debian.tar.xz dc105d1eeaaaf9820e8e4eb355bbce15c3e5181ac48fa5403ec152c28eef08ae"
  "sqlite3    pool/main/s/sqlite3          3.40.1-2+deb12u2
     sqlite3_3.40.1.orig.tar.xz aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655
     sqlite3_3.40.1-2+deb12u2.debian.tar.xz 0843bc12e4364076477935ce313a6d0796fd899a989ff18ebb6545540e10e4ca"
  "botan      pool/main/b/botan            2.19.3+dfsg-1+deb12u1
     botan_2.19.3+dfsg.orig.tar.xz a9005fe9965123f9613f5bc87d2a38b8cc33e8789cf8e82696dae8f07d1cb959
     botan_2.19.3+dfsg-1+deb12u1.debian.tar.xz 5d53f418f689ff18d4b354c1980454ce771843dafe15dab375f5147c32fc1076"
  "libzip     pool/main/libz/libzip        1.7.3-1
     libzip_1.7.3.orig.tar.xz a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132
     libzip_1.7.3-1.debian.tar.xz 40e53fe29b6572f6a7e68d274e759487a72d44a8cb46bf4483f990b9b5683cae"
)

# Debian patches to leave out, per library, with the reason. Every other patch in
# debian/patches/series is applied, so the code is what Debian ships (security fixes included).
declare -A SKIP_PATCHES=(
  # These touch only the demo programs and the HTML manual, which come in separate tarballs
  # (orig-ft2demos, orig-ft2docs) that the library does not need.
  [freetype]="no-web-fonts.patch hide-donations-information.patch CVE-2022-31782.patch hardening.patch"
)

die() { echo "web-deps: $*" >&2; exit 1; }
now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

pin_of() {  # pin_of NAME -> the whole pin entry, whitespace-squeezed
  local p
  for p in "${PINS[@]}"; do
    read -r -a f <<<"$(echo $p)"
    if [[ ${f[0]} == "$1" ]]; then echo "${f[*]}"; return; fi
  done
  die "no pin for $1"
}

# Downloads (when missing) and verifies the tarballs of one library. Prints nothing on success.
fetch() {
  local name=$1 f i file sum tmp
  read -r -a f <<<"$(pin_of "$name")"
  mkdir -p "$SRC"
  for ((i = 3; i < ${#f[@]}; i += 2)); do
    file=${f[i]} sum=${f[i + 1]}
    if [[ ! -f $SRC/$file ]]; then
      tmp="$SRC/.$file.part"
      curl -fsSL --retry 3 -o "$tmp" "$MIRROR/${f[1]}/$file" ||
        die "could not download $MIRROR/${f[1]}/$file (offline? put the file into $SRC/)"
      mv "$tmp" "$SRC/$file"
    fi
    local got
    got=$(sha256sum "$SRC/$file" | cut -d' ' -f1)
    if [[ $got != "$sum" ]]; then
      mv "$SRC/$file" "$SRC/$file.bad"
      die "checksum mismatch for $file: expected $sum, got $got (moved aside to $file.bad)"
    fi
  done
}

# Unpacks the orig tarball into $BUILD/NAME/src and applies Debian's patch series.
unpack() {
  local name=$1 f dir
  read -r -a f <<<"$(pin_of "$name")"
  dir="$BUILD/$name"
  rm -rf "$dir"
  mkdir -p "$dir/x" "$dir/deb"
  tar -xf "$SRC/${f[3]}" -C "$dir/x"
  local top
  top=$(find "$dir/x" -mindepth 1 -maxdepth 1 -type d)
  [[ $(echo "$top" | wc -l) == 1 ]] || die "$name: unexpected layout in ${f[3]}"
  mv "$top" "$dir/src"
  rmdir "$dir/x"
  if ((${#f[@]} > 5)); then
    tar -xf "$SRC/${f[5]}" -C "$dir/deb"
    local series="$dir/deb/debian/patches/series" p
    if [[ -f $series ]]; then
      while read -r p _; do
        [[ -z $p || $p == \#* ]] && continue
        if [[ " ${SKIP_PATCHES[$name]:-} " == *" $p "* ]]; then continue; fi
        patch -d "$dir/src" -p1 -N -s <"$dir/deb/debian/patches/$p" || die "$name: Debian patch $p does not apply"
      done <"$series"
    fi
  fi
}

# emcmake + ninja for a CMake project in $BUILD/NAME/src; extra arguments go to cmake.
cmake_build() {
  local name=$1
  shift
  local dir="$BUILD/$name"
  emcmake cmake -S "$dir/src" -B "$dir/b" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$OPT -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$OPT -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@"
}
ninja_install() { cmake --build "$BUILD/$1/b" -j "$JOBS" && cmake --install "$BUILD/$1/b"; }

# write_pc NAME DESCRIPTION VERSION REQUIRES LIBS [CFLAGS]: a pkg-config file for projects whose
# CMake writes one only for shared builds.
write_pc() {
  local cflags=${6:-"-I\${includedir}"}
  mkdir -p "$PREFIX/lib/pkgconfig"
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Requires: $4
Libs: -L\${libdir} $5
Cflags: $cflags
EOF
}

# Everything in the prefix is static, so what a library lists as private (needed only when
# linking statically) is always needed: fold it into the public fields, and the .pc files work
# without --static (CMake's pkg_check_modules included).
flatten_pcs() {
  local pc
  for pc in "$PREFIX"/lib/pkgconfig/*.pc; do
    [[ -f $pc ]] || continue
    awk '
      /^Requires\.private:/ { rp = rp " " substr($0, index($0, ":") + 1); next }
      /^Libs\.private:/ { lp = lp " " substr($0, index($0, ":") + 1); next }
      { lines[++n] = $0 }
      END {
        for (i = 1; i <= n; i++) {
          l = lines[i]
          if (l ~ /^Requires:/) { l = l rp; rp = "" }
          if (l ~ /^Libs:/) { l = l lp; lp = "" }
          print l
        }
        if (rp != "") print "Requires:" rp
      }' "$pc" >"$pc.tmp" && mv "$pc.tmp" "$pc"
  done
}

build_zlib() {
  unpack zlib
  cd "$BUILD/zlib/src"
  CFLAGS="$OPT" emconfigure ./configure --static --prefix="$PREFIX"
  emmake make -j "$JOBS" libz.a
  emmake make install
}

build_sdl2() {
  unpack sdl2
  # Threads off altogether: SDL's own stubs stand in, audio runs from the browser's callback.
  cmake_build sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_AUDIO=ON -DSDL_VIDEO=ON -DSDL_EVENTS=ON
  ninja_install sdl2
}

build_libpng() {
  unpack libpng
  cmake_build libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  ninja_install libpng
}

build_sdl2_image() {
  unpack sdl2_image
  cmake_build sdl2_image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  ninja_install sdl2_image
  write_pc SDL2_image "image loading library for SDL (PNG and BMP only)" 2.6.3 "sdl2 libpng" -lSDL2_image \
    "-I\${includedir}/SDL2"
}

build_freetype() {
  unpack freetype
  cmake_build freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  ninja_install freetype
}

build_sdl2_ttf() {
  unpack sdl2_ttf
  cmake_build sdl2_ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  ninja_install sdl2_ttf
  write_pc SDL2_ttf "TrueType font library for SDL (no HarfBuzz)" 2.20.1 "sdl2 freetype2" -lSDL2_ttf \
    "-I\${includedir}/SDL2"
}

build_sdl2_mixer() {
  unpack sdl2_mixer
  # The game's sounds are all WAV: no codec library at all.
  cmake_build sdl2_mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
  ninja_install sdl2_mixer
  # By path, not -lSDL2_mixer: emcc takes that flag to mean its own SDL2_mixer port (with Ogg),
  # which it would try to download.
  write_pc SDL2_mixer "mixer library for SDL (WAV only)" 2.6.2 sdl2 "\${libdir}/libSDL2_mixer.a" \
    "-I\${includedir}/SDL2"
}

build_bullet() {
  unpack bullet
  # Only the three libraries the game links; single precision, as Debian builds it natively.
  cmake_build bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DINSTALL_LIBS=OFF
  cmake --build "$BUILD/bullet/b" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics
  local s="$BUILD/bullet/src/src" inc="$PREFIX/include/bullet"
  rm -rf "$inc"
  mkdir -p "$inc" "$PREFIX/lib/pkgconfig"
  cp "$s/btBulletCollisionCommon.h" "$s/btBulletDynamicsCommon.h" "$inc/"
  (cd "$s" && find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$inc/" \;)
  find "$BUILD/bullet/b" \( -name libLinearMath.a -o -name libBulletCollision.a -o -name libBulletDynamics.a \) \
    -exec cp {} "$PREFIX/lib/" \;
  cat >"$PREFIX/lib/pkgconfig/bullet.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: bullet
Description: Bullet Continuous Collision Detection and Physics Library (collision, dynamics, math)
Version: 3.24
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}/bullet
EOF
}

build_sqlite3() {
  unpack sqlite3
  local dir="$BUILD/sqlite3"
  # The amalgamation is generated natively (it needs tclsh and a host compiler), then compiled
  # for wasm on its own.
  mkdir -p "$dir/gen"
  (cd "$dir/gen" && CFLAGS="-O1" "$dir/src/configure" --disable-tcl --disable-readline >/dev/null && make -j "$JOBS" sqlite3.c sqlite3.h)
  # WAL works without threads: the wal-index lives in a mmap()ed -shm file, which emscripten's
  # in-memory file systems (MEMFS, IDBFS) support within one page; the check proves it. No
  # extension loading in a browser. Otherwise SQLite's defaults, as natively.
  emcc $OPT -c "$dir/gen/sqlite3.c" -o "$dir/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DHAVE_USLEEP=1
  mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$dir/sqlite3.o"
  cp "$dir/gen/sqlite3.h" "$dir/src/src/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
    cp "$dir/gen/sqlite3.h" "$PREFIX/include/"
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (amalgamation, no threads, no extension loading)
Version: 3.40.1
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_botan() {
  unpack botan
  local dir="$BUILD/botan"
  # Only what the store uses: the Blowfish block cipher and the system random generator.
  cd "$dir/src"
  # Botan's emscripten target insists on its "llvm" CPU, which would emit LLVM bitcode (turning
  # the game's final link into an LTO link). Plain wasm objects are what every other library
  # here is made of, so that CPU's extra flags go.
  sed -i 's/^llvm    -> "-emit-llvm -fno-use-cxa-atexit"/llvm    -> ""/' src/build-data/cc/clang.txt
  grep -q '^llvm    -> ""' src/build-data/cc/clang.txt
  python3 configure.py --os=emscripten --cpu=llvm --cc=clang --cc-bin=em++ --ar-command=emar \
    --prefix="$PREFIX" --libdir=lib --disable-shared-library --build-targets=static \
    --minimized-build --enable-modules=blowfish,system_rng --without-documentation \
    --optimize-for-size --extra-cxxflags="$EH" --with-build-dir="$dir/b"
  make -j "$JOBS" -f "$dir/b/Makefile" libs
  make -f "$dir/b/Makefile" install
}

build_libzip() {
  unpack libzip
  # CMake's type-size probe misreads emscripten's output for these two (it finds 9); wasm32 has a
  # 64-bit off_t and a 32-bit size_t.
  cmake_build libzip -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  ninja_install libzip
}

# SDL2's emscripten code calls two JS library functions that emcc only includes when asked; its
# own SDL2 port asks for them, so a program linking this SDL2 must pass this flag.
SDL2_LINK_FLAG="-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['\$autoResumeAudioContext','\$dynCall']"

ORDER=(zlib sdl2 libpng sdl2_image freetype sdl2_ttf sdl2_mixer bullet sqlite3 botan libzip)

# nlohmann-json is header-only and the same for every target: Debian's own package
# (nlohmann-json3-dev, which scripts/setup.sh installs) is copied in, so the web build never
# needs -I/usr/include (which would mix glibc's headers into a wasm build).
JSON_HEADERS=/usr/include/nlohmann
install_json() {
  local key
  [[ -f $JSON_HEADERS/json.hpp ]] || die "no $JSON_HEADERS/json.hpp (apt-get install nlohmann-json3-dev)"
  key=$(find "$JSON_HEADERS" -type f -print0 | sort -z | xargs -0 cat | sha256sum | cut -d' ' -f1)
  if [[ -f $STAMPS/nlohmann_json && $(<"$STAMPS/nlohmann_json") == "$key" ]]; then
    printf '  %-11s cached\n' nlohmann_json
  else
    rm -rf "$PREFIX/include/nlohmann"
    mkdir -p "$PREFIX/include" "$STAMPS"
    cp -r "$JSON_HEADERS" "$PREFIX/include/nlohmann"
    local version
    version=$(sed -n 's/^#define NLOHMANN_JSON_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\).*/\2/p' \
      "$JSON_HEADERS/detail/abi_macros.hpp" 2>/dev/null | paste -sd.)
    write_pc nlohmann_json "JSON for Modern C++ (header-only, from $JSON_HEADERS)" "${version:-3}" "" ""
    echo "$key" >"$STAMPS/nlohmann_json"
    printf '  %-11s copied from %s\n' nlohmann_json "$JSON_HEADERS"
  fi
  status "nlohmann_json ok"
}

# What a library's build depends on: its pins, its recipe, the flags, the compiler.
stamp_key() {
  local body h
  body=$(declare -f "build_$1")
  {
    pin_of "$1"
    echo "$body"
    # The shared helpers it calls are part of its recipe too.
    for h in unpack cmake_build ninja_install write_pc; do
      [[ $body == *"$h "* ]] && declare -f "$h"
    done
    echo "$RECIPE $OPT $EH ${SKIP_PATCHES[$1]:-}"
    echo "$EMCC_VERSION"
  } | sha256sum | cut -d' ' -f1
}

status() { mkdir -p "$(dirname "$STATUS")" && echo "$*" >>"$STATUS"; }

build_one() {
  local name=$1 key t0 log
  key=$(stamp_key "$name")
  if [[ -f $STAMPS/$name && $(<"$STAMPS/$name") == "$key" ]]; then
    printf '  %-11s cached\n' "$name"
    status "$name ok"
    return
  fi
  t0=$(now)
  printf '  %-11s fetching' "$name"
  fetch "$name"
  printf ' (%ss), building' "$(secs "$t0")"
  t0=$(now)
  log="$LOGS/$name.log"
  mkdir -p "$LOGS" "$STAMPS"
  rm -f "$STAMPS/$name"
  local rc=0
  set +e
  (set -e; "build_$name") >"$log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    echo
    tail -n 25 "$log" >&2
    die "building $name failed; the whole log is $log (build tree kept in $BUILD/$name)"
  fi
  flatten_pcs
  rm -rf "${BUILD:?}/$name"
  echo "$key" >"$STAMPS/$name"
  printf ' ... done in %ss\n' "$(secs "$t0")"
  status "$name ok"
}

check() {
  local key t0 dir="$CACHE/check" log="$LOGS/check.log"
  key=$({ cat "$STAMPS"/* "$HERE/web/deps-check.cpp" "$HERE/web/deps-check-pre.js"; declare -f check; } |
    sha256sum | cut -d' ' -f1)
  if [[ ${1:-} != force && -f $STAMPS/.check && $(<"$STAMPS/.check") == "$key" ]]; then
    printf '  %-11s passed before\n' check
    return
  fi
  t0=$(now)
  printf '  %-11s compiling and running under node' check
  mkdir -p "$dir" "$LOGS"
  local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  [[ -f $font ]] || font="$HERE/../assets/Resources/Fonts/DejaVuSans.ttf"
  [[ -f $font ]] || die "no DejaVu font for the check (install fonts-dejavu-core)"
  cp "$font" "$dir/font.ttf"
  local rc=0
  set +e
  (
    set -e
    cd "$dir"
    export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"
    # shellcheck disable=SC2046
    # libzip's zip.h mixes annotated and plain pointers, which clang flags when it is not
    # included as a system header.
    em++ -std=c++20 $OPT $EH -Wall -Wextra -Wno-nullability-completeness "$HERE/web/deps-check.cpp" -o check.js \
      $(pkg-config --cflags --libs SDL2_image SDL2_ttf SDL2_mixer sdl2 libpng freetype2 bullet sqlite3 botan-2 \
        libzip zlib nlohmann_json) \
      -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 \
      "$SDL2_LINK_FLAG" --pre-js "$HERE/web/deps-check-pre.js" --embed-file font.ttf@/font.ttf
    node check.js
  ) >"$log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    echo
    tail -n 25 "$log" >&2
    die "the check failed; the whole log is $log"
  fi
  echo "$key" >"$STAMPS/.check"
  printf ' ... passed in %ss\n' "$(secs "$t0")"
}

main() {
  local mode=${1:-build}
  case $mode in
    build | --fetch | --check | --clean) ;;
    -h | --help) sed -n '2,21p' "$0"; exit 0 ;;
    *) die "unknown argument $mode (try --help)" ;;
  esac
  if [[ $mode == --clean ]]; then
    rm -rf "$BUILD" "$PREFIX" "$LOGS" "$CACHE/check"
    echo "web-deps: removed the prefix and build trees; tarballs kept in $SRC"
    exit 0
  fi
  mkdir -p "$CACHE"
  exec 9>"$CACHE/.lock"
  flock -n 9 || { echo "web-deps: another run holds $CACHE/.lock, waiting"; flock 9; }

  if [[ $mode == --fetch ]]; then
    local n
    for n in "${ORDER[@]}"; do fetch "$n"; done
    echo "web-deps: all tarballs present and verified in $SRC"
    exit 0
  fi
  command -v emcc >/dev/null || die "emcc not found (apt-get install emscripten)"
  # emcc's JS optimizer needs node's acorn, which Debian keeps in /usr/share/nodejs; a node that
  # is not Debian's own does not look there.
  if [[ -d /usr/share/nodejs/acorn && :${NODE_PATH:-}: != *:/usr/share/nodejs:* ]]; then
    export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
  fi
  # The version file is read instead of asking emcc: a warm rerun stays well under a second.
  local emdir
  emdir=$(dirname "$(readlink -f "$(command -v emcc)")")
  EMCC_VERSION=$(cat "$emdir/emscripten-version.txt" 2>/dev/null) || EMCC_VERSION=$(emcc --version | head -n1)
  if [[ $mode == --check ]]; then check force; exit 0; fi

  local t0
  t0=$(now)
  : >"$STATUS" 2>/dev/null || true
  echo "web-deps: prefix $PREFIX"
  local n
  for n in "${ORDER[@]}"; do build_one "$n"; done
  install_json
  check
  status "all ok"
  echo "web-deps: all libraries ready in $(secs "$t0")s"
}

main "$@"
exit
