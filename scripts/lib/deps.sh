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

# What building the program needs.
BUILD_PACKAGES=(cmake make g++ pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libegl-dev
    libpng-dev libjpeg62-turbo-dev libx11-dev)
# What running it in a virtual X server and checking screenshots needs.
X_PACKAGES=(xvfb xauth xdotool x11-apps imagemagick)
# What the tests need on top.
TEST_PACKAGES=(libgtest-dev clang libclang-rt-14-dev valgrind qemu-user)
# What the benchmarks need on top (scripts/bench).
BENCH_PACKAGES=(libbenchmark-dev python3)
