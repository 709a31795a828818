#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, WebGL 2) into build-web/, a folder any static
# file server can serve:
#
#   scripts/web.sh          install what is missing, build the libraries once, bake the maps'
#                           navigation meshes with the native game (scripts/build.sh game),
#                           build the page
#   scripts/web.sh test     the same, then the headless browser test (tests/web/); options
#                           after "test" go to the test (tests/web/run.mjs: --shots DIR,
#                           --fps, --native BIN)
#   scripts/web.sh serve    the same as the first, then serve build-web/ on port 8080
#   scripts/web.sh libs     only install and build the libraries
#   scripts/web.sh prepare  install everything the test needs and build the libraries, so
#                           that "ready" holds (the first step of a cold start, see test.sh)
#   scripts/web.sh ready    exit 0 when the toolchain is installed and the libraries cached
#   scripts/web.sh help     this text
#
# Everything comes from Debian's archive (emscripten, chromium, the libraries' sources) and,
# for the test, npm (puppeteer-core). The libraries are built from their Debian sources once
# and cached outside the checkout, in ${TANKBATTLE_WEB_CACHE:-~/.cache/tankbattle-web}, in a
# folder named by their versions and the compiler's; a library whose recipe below changes is
# built again. TB_JOBS caps the parallel jobs (default: the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
action="${1:-build}"
shift || true
jobs="${TB_JOBS:-$(nproc)}"
cache="${TANKBATTLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tankbattle-web}"
tree="$root/build-web-obj"
out="$root/build-web"

say() { echo "web: $*"; }
die() {
    echo "web: error: $*" >&2
    exit 1
}

[[ "$action" == test || $# -eq 0 ]] || die "only 'test' takes further options (got: $*)"
case "$action" in
    build | test | serve | libs | prepare) ;;
    help | -h | --help)
        sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed -n 's/^# \{0,1\}//p'
        exit 0
        ;;
    ready)
        # Whether the web test can run without installing or building libraries: the
        # toolchain and the browser are installed and the libraries are cached.
        command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1 &&
            compgen -G "$cache/libs-*/.built-stb" >/dev/null
        exit
        ;;
    *) die "unknown action '$action' (build, test, serve, libs, prepare, ready or help)" ;;
esac

# --- Packages ---------------------------------------------------------------------------------
# The native build's packages bring the header-only libraries (GLM, nlohmann-json, CLI11, stb)
# and the fonts; the web build adds the compiler, and the test a browser.
"$root/scripts/setup.sh"
# Each as "command:package": a command found (from any package) is enough, so a machine whose
# Node.js brings its own npm keeps it.
web_packages=(emcc:emscripten dpkg-source:dpkg-dev xz:xz-utils)
if [[ "$action" == test || "$action" == prepare ]]; then
    web_packages+=(chromium:chromium npm:npm)
fi
missing=()
for entry in "${web_packages[@]}"; do
    command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry#*:}")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    say "installing ${missing[*]}"
    sudo=()
    if [[ $EUID -ne 0 ]]; then
        command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null ||
            die "installing packages needs root or password-less sudo; missing: ${missing[*]}"
        sudo=(sudo -n)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q || die "the Debian package archive cannot be reached"
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
        die "apt-get could not install: ${missing[*]}"
fi

# The toolchain's optimising link step runs acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs
# (sed reads the whole answer: a reader that stops early breaks emcc's pipe.)
emver="$(emcc --version | sed -n -E '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')"

# --- Library sources --------------------------------------------------------------------------
# Debian's source packages, fetched once with a private apt folder (the system's sources list
# is left alone) and unpacked with Debian's patches applied.
sources=(libsdl2 bullet freetype fmtlib spdlog recastnavigation)
src="$cache/src"
apt_dir="$cache/apt"
mkdir -p "$src" "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
apt_opts=(-o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Etc::SourceList=/dev/null")
fetch_sources() {
    local line uris suites
    # The deb-src entries mirror the system's own Debian entries.
    uris="$(grep -h -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 |
        awk '{print $2}')"
    suites="$(grep -h -E '^Suites:' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        head -n 1 | cut -d' ' -f2-)"
    if [[ -z "$uris" ]]; then
        line="$(grep -h -E '^deb ' /etc/apt/sources.list 2>/dev/null | head -n 1 || true)"
        uris="$(awk '{print $2}' <<<"$line")"
        suites="$(awk '{print $3}' <<<"$line")"
    fi
    [[ -n "$uris" ]] || die "no Debian archive found in the system's apt sources"
    cat >"$apt_dir/sources.list.d/debian-src.sources" <<EOF
Types: deb-src
URIs: $uris
Suites: $suites
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get "${apt_opts[@]}" update -q >/dev/null || die "cannot read Debian's source index"
}
version_of() {
    apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
# unpacked NAME: the folder of the unpacked source, fetched and unpacked if need be; empty
# when the archive does not have it.
unpacked() {
    local name="$1" version dir
    version="$(version_of "$name")"
    [[ -n "$version" ]] || return 0
    dir="$src/$name-$version"
    if [[ ! -f "$dir/.unpacked" ]]; then
        (cd "$src" && apt-get "${apt_opts[@]}" source --download-only "$name=$version" \
            >"$src/$name.fetch.log" 2>&1) || {
            say "Debian's archive did not give the source of $name $version (see $src/$name.fetch.log)" >&2
            return 0
        }
        rm -rf "$dir"
        (cd "$src" && dpkg-source --no-check -x "${name}_${version#*:}.dsc" "$dir" \
            >"$src/$name.unpack.log" 2>&1) || die "cannot unpack $name (see $src/$name.unpack.log)"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

if [[ ! -s "$apt_dir/sources.list.d/debian-src.sources" || -z "$(version_of libsdl2)" ]]; then
    say "reading Debian's source index"
    fetch_sources
fi
key_text="emscripten $emver"
for name in "${sources[@]}"; do
    key_text+=" $name $(version_of "$name")"
done
key="$(sha256sum <<<"$key_text" | cut -c1-16)"
prefix="$cache/libs-$key"

# --- Libraries --------------------------------------------------------------------------------
# Each library is built once into $prefix (include/, lib/); a stamp marks a finished build.
emflags=(-O2 -fno-exceptions)
lib_sdl2() {
    local s b dir
    s="$(unpacked libsdl2)"
    [[ -n "$s" ]] || die "no source for SDL2"
    b="$cache/work/sdl2"
    rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include/SDL2"
    # SDL's own header for this platform (include/SDL_config_emscripten.h, which SDL_config.h
    # picks) names its drivers, so its sources compile as they are: SDL's build system would
    # spend minutes on configure checks, each a full emscripten link. The folders are the
    # core and the drivers that header selects (no threads, haptics or HID devices).
    local dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
        filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen
        locale locale/emscripten misc misc/emscripten power power/emscripten render
        render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer
        timer/unix video video/emscripten video/yuv2rgb)
    for dir in "${dirs[@]}"; do
        printf '%s\n' "$s/src/$dir"/*.c
    done | SRC="$s/src" OUT="$b" xargs -P "$jobs" -I{} sh -c \
        'f="$1"; o="$(printf %s "${f#"$SRC"/}" | sed "s|^\./||" | tr / _)"; emcc -O2 -I"$SRC/../include" -c "$f" -o "$OUT/${o%.c}.o"' \
        sh {} >"$b.log" 2>&1 || die "SDL2 build failed (see $b.log)"
    rm -f "$prefix/lib/libSDL2.a" && emar rcs "$prefix/lib/libSDL2.a" "$b"/*.o
    cp "$s"/include/*.h "$prefix/include/SDL2/"
}
lib_bullet() {
    local s b unit
    s="$(unpacked bullet)"
    [[ -n "$s" ]] || die "no source for Bullet"
    b="$cache/work/bullet"
    rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include/bullet"
    # The unity files hold the whole float build of the three libraries the game uses.
    for unit in btLinearMathAll btBulletCollisionAll btBulletDynamicsAll; do
        em++ "${emflags[@]}" -I"$s/src" -c "$s/src/$unit.cpp" -o "$b/$unit.o" ||
            die "Bullet: $unit failed"
    done
    rm -f "$prefix/lib/libbullet.a" && emar rcs "$prefix/lib/libbullet.a" "$b"/*.o
    (cd "$s/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' \
        -exec cp --parents {} "$prefix/include/bullet/" \;) || die "Bullet: headers"
    cp "$s/src/btBulletCollisionCommon.h" "$s/src/btBulletDynamicsCommon.h" \
        "$prefix/include/bullet/"
}
lib_freetype() {
    local s b
    s="$(unpacked freetype)"
    [[ -n "$s" ]] || die "no source for FreeType"
    b="$cache/work/freetype"
    rm -rf "$b"
    emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON >"$b.log" 2>&1 || die "FreeType configure failed (see $b.log)"
    ninja -C "$b" -j "$jobs" install >>"$b.log" 2>&1 || die "FreeType build failed (see $b.log)"
}
lib_fmt_spdlog() {
    local f s b file
    f="$(unpacked fmtlib)"
    s="$(unpacked spdlog)"
    [[ -n "$f" && -n "$s" ]] || die "no source for fmt or spdlog"
    b="$cache/work/spdlog"
    rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include"
    # As Debian builds them: spdlog compiled, over the separate fmt library.
    for file in format os; do
        em++ -std=c++20 -O2 -fexceptions -I"$f/include" -c "$f/src/$file.cc" -o "$b/fmt_$file.o" ||
            die "fmt: $file failed"
    done
    for file in spdlog stdout_sinks color_sinks file_sinks async cfg; do
        em++ -std=c++20 -O2 -fexceptions -DSPDLOG_COMPILED_LIB -DSPDLOG_FMT_EXTERNAL -I"$s/include" \
            -I"$f/include" -c "$s/src/$file.cpp" -o "$b/spdlog_$file.o" ||
            die "spdlog: $file failed"
    done
    rm -f "$prefix/lib/libfmt.a" "$prefix/lib/libspdlog.a"
    emar rcs "$prefix/lib/libfmt.a" "$b"/fmt_*.o
    emar rcs "$prefix/lib/libspdlog.a" "$b"/spdlog_*.o
    cp -r "$f/include/fmt" "$s/include/spdlog" "$prefix/include/"
}
lib_recast() {
    local s b file
    s="$(unpacked recastnavigation)"
    b="$cache/work/recast"
    rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include/recastnavigation"
    if [[ -z "$s" ]]; then
        echo "absent" >"$prefix/recast-status"
        say "WARNING: Recast/Detour cannot be built: its Debian source is not available here;" \
            "the page is built without navigation meshes (building one fails with a logged" \
            "error). Run again where the archive has it." >&2
        return 0
    fi
    for file in "$s"/Recast/Source/*.cpp "$s"/Detour/Source/*.cpp "$s"/DetourCrowd/Source/*.cpp; do
        em++ "${emflags[@]}" -I"$s/Recast/Include" -I"$s/Detour/Include" \
            -I"$s/DetourCrowd/Include" -c "$file" -o "$b/$(basename "$file" .cpp).o" ||
            die "Recast/Detour: $file failed"
    done
    rm -f "$prefix/lib/librecastnavigation.a" && emar rcs "$prefix/lib/librecastnavigation.a" "$b"/*.o
    cp "$s"/Recast/Include/*.h "$s"/Detour/Include/*.h "$s"/DetourCrowd/Include/*.h \
        "$prefix/include/recastnavigation/"
    echo "built" >"$prefix/recast-status"
}
lib_stb() {
    # Debian's libstb holds the implementations natively; here they are one small unit.
    mkdir -p "$cache/work/stb" "$prefix/lib"
    printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
        >"$cache/work/stb/stb.c"
    emcc -O2 -I/usr/include/stb -c "$cache/work/stb/stb.c" -o "$cache/work/stb/stb.o" ||
        die "stb failed"
    rm -f "$prefix/lib/libstb.a" && emar rcs "$prefix/lib/libstb.a" "$cache/work/stb/stb.o"
}
# --- End of libraries -------------------------------------------------------------------------

# Each library's stamp holds its recipe's hash: changing a recipe builds that library again.
mkdir -p "$prefix" "$cache/work"
echo "$key_text" >"$prefix/versions"
for lib in sdl2 bullet freetype fmt_spdlog recast stb; do
    recipe="$(declare -f "lib_$lib" | sha256sum | cut -c1-16)"
    if [[ "$(cat "$prefix/.built-$lib" 2>/dev/null)" != "$recipe" ]]; then
        say "building $lib for WebAssembly into $prefix (once)"
        "lib_$lib"
        echo "$recipe" >"$prefix/.built-$lib"
    fi
done
# The test's own packages, from npm as the lock file pins them.
npm_packages() {
    if [[ ! -d "$root/tests/web/node_modules/puppeteer-core" ||
        "$root/tests/web/package-lock.json" -nt "$root/tests/web/node_modules/.package-lock.json" ]]; then
        (cd "$root/tests/web" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null) ||
            die "npm could not install the test's packages"
    fi
}
[[ "$action" == libs ]] && exit 0
if [[ "$action" == prepare ]]; then
    npm_packages
    exit 0
fi

# --- Navigation meshes ------------------------------------------------------------------------
# The browser has no Recast to build navigation meshes with: the native game bakes them (its
# cache files of each map, keyed by the map's geometry and settings) and the page carries
# them. Baking opens each scene with a navigation surface for one headless frame.
bake_navmeshes() {
    local native="$root/build/app/tankbattle" data scene
    say "baking the navigation meshes with the native game"
    TB_JOBS="$jobs" "$root/scripts/build.sh" game >"$tree/native.log" 2>&1 ||
        die "the native game does not build (see $tree/native.log)"
    rm -rf "$tree/navmesh" && mkdir -p "$tree/navmesh"
    data="$(mktemp -d)"
    for scene in "${navmesh_scenes[@]}"; do
        env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
            XDG_DATA_HOME="$data" TANKBATTLE_CACHE="$tree/navmesh" \
            "$native" --headless --scene "$scene" --frames 1 >>"$tree/bake.log" 2>&1 || {
            rm -rf "$data"
            die "baking the navigation mesh of $scene failed (see $tree/bake.log)"
        }
    done
    rm -rf "$data"
    compgen -G "$tree/navmesh/*.navmesh" >/dev/null || die "no navigation mesh was baked"
}
# The scenes whose maps have a navigation surface.
navmesh_scenes=(02GameScene TankShowroom)

# --- The page ---------------------------------------------------------------------------------
mkdir -p "$tree"
bake_navmeshes
launcher=()
if command -v ccache >/dev/null 2>&1; then
    # The launcher keeps precompiled headers out of the cache, as the native builds do.
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$root/scripts/ccache-launch.sh"
        -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/ccache-launch.sh")
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
say "building the page"
emcmake cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF \
    -DTB_BUILD_BENCH=OFF -DTB_WEB_PREFIX="$prefix" -DTB_WEB_OUTPUT="$out" -DTB_WEB_NAVMESH="$tree/navmesh" "${launcher[@]}" \
    >"$tree/configure.log" 2>&1 || {
    tail -n 30 "$tree/configure.log" >&2
    die "configuring the web build failed (see $tree.configure.log)"
}
ninja -C "$tree" -j "$jobs" tankbattle
size="$(du -ck "$out"/tankbattle.{js,wasm,data} | tail -n 1 | cut -f1)"
say "wrote $out (index.html, tankbattle.js, .wasm, .data: $size KiB)"

case "$action" in
    test)
        npm_packages
        node "$root/tests/web/run.mjs" --page "$out" "$@"
        ;;
    serve)
        say "serving $out on http://0.0.0.0:8080/ (Ctrl-C stops)"
        cd "$out" && exec python3 -m http.server 8080
        ;;
esac
