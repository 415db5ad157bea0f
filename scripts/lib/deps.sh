# Sourced by the scripts: installs the Debian packages given when any is missing.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs (every script).
BUILD_PACKAGES=(cmake make g++ pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libpng-dev
    libjpeg62-turbo-dev)
# What running it in a virtual X server and taking screenshots needs
# (scripts/demo without a display, and the end-to-end tests).
X_PACKAGES=(xvfb xdotool imagemagick)
# What the helpers shared by the tests and the benchmarks need: a GL context
# through EGL, and zlib for the image writers' checksums.
SUPPORT_PACKAGES=(libegl-dev zlib1g-dev)
# What the tests need on top: GoogleTest, Xlib for the window closer, valgrind
# for the memcheck run, qemu to run the bit-identity tests on older CPUs, MPFR
# as the trigonometry's oracle.
TEST_PACKAGES=(libgtest-dev libx11-dev valgrind qemu-user libmpfr-dev)
# What the toolchain matrix needs on top (scripts/matrix): the other compiler.
MATRIX_PACKAGES=(clang)
# What the cross builds need (scripts/cross): Debian's cross compilers for the
# other architectures; qemu-user (TEST_PACKAGES) runs their programs.
CROSS_PACKAGES=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-riscv64-linux-gnu
    g++-powerpc64le-linux-gnu g++-s390x-linux-gnu g++-i686-linux-gnu)
# What the full test run (scripts/test) needs on top: a compiler cache, so
# that a run compiles only what changed since the last one.
CI_PACKAGES=(ccache)
# What building the benchmarks needs (scripts/test compiles them, scripts/bench
# runs them).
BENCH_PACKAGES=(libbenchmark-dev)
# What the browser build needs (scripts/web).
WEB_PACKAGES=(emscripten cmake make xz-utils bzip2)
# node: the quick tier's test of the page's touch mapping, and the browser
# tests' driver.
NODE_PACKAGES=(nodejs)
# What the browser tests need on top: two real browsers, the X server Firefox
# needs for WebGL, node with npm for the driver, and ffmpeg to decode the
# clips the page exports.
BROWSER_PACKAGES=(chromium firefox-esr xvfb ffmpeg "${NODE_PACKAGES[@]}")

# The npm packages of the browser tests and benchmarks (puppeteer-core, pngjs)
# and the page's muxer (mediabunny, copied into the page by its build) as
# package-lock.json pins them, into node_modules/ of the checkout. No
# browser is downloaded: they drive Debian's. Run from the checkout's root.
# A copy is kept in the user's cache under the lock file's and node's digest:
# a fresh clone copies it (under a second) instead of running npm ci (15 to
# 20 s of unpacking, the whole browser build's stage waiting on it).
ensure_node_modules() {
    [ node_modules/.package-lock.json -nt package-lock.json ] && return 0
    local key kept partial
    key=$({ cat package-lock.json; node --version; } | sha256sum | cut -c1-16)
    kept="${XDG_CACHE_HOME:-$HOME/.cache}/strandix/node_modules/$key"
    if [ -f "$kept/.package-lock.json" ]; then
        rm -rf node_modules
        cp -a "$kept" node_modules
        touch node_modules/.package-lock.json
        echo "node_modules: the copy kept in $kept"
        return 0
    fi
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
    # Copied under another name and renamed, so that a run beside this one
    # finds a whole copy or none.
    mkdir -p "$(dirname "$kept")"
    partial=$(mktemp -d "$kept.XXXXXX")
    cp -a node_modules/. "$partial/"
    mv -T "$partial" "$kept" 2>/dev/null || rm -rf "$partial"
}
