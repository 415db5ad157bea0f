# Sourced by scripts/fuzz: builds libpng and libjpeg-turbo from Debian's
# sources for the installed versions, instrumented like the fuzzers, so that
# coverage guides the fuzzers through the decoders and not only the readers.
# Sets FUZZ_DEPS to the install folder (include/, lib/).
. "$(dirname "${BASH_SOURCE[0]}")/debian_source.sh"

build_fuzz_deps() {
    local root=$1
    FUZZ_DEPS="$root/install"
    [ -f "$FUZZ_DEPS/.done" ] && return 0
    local src="$root/src"
    rm -rf "$root"
    mkdir -p "$FUZZ_DEPS/include" "$FUZZ_DEPS/lib"
    fetch_installed_sources "$src" libpng16-16 libjpeg62-turbo
    local png_tar jpeg_tar
    png_tar=$(ls "$src"/libpng1.6_*.orig.tar.* | head -n1)
    jpeg_tar=$(ls "$src"/libjpeg-turbo_*.orig.tar.* | head -n1)
    [ -f "$png_tar" ] && [ -f "$jpeg_tar" ] || { echo "could not fetch the library sources"; return 1; }
    mkdir -p "$src/png" "$src/jpeg"
    tar -xf "$png_tar" -C "$src/png" --strip-components=1
    tar -xf "$jpeg_tar" -C "$src/jpeg" --strip-components=1

    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"
    (cd "$src/jpeg" &&
        cmake -S . -B build -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$flags" \
            -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 -DWITH_SIMD=0 >/dev/null &&
        cmake --build build -j "$(nproc)" --target jpeg-static >/dev/null &&
        cp build/libjpeg.a "$FUZZ_DEPS/lib/" &&
        cp jpeglib.h jmorecfg.h jerror.h build/jconfig.h "$FUZZ_DEPS/include/") || return 1
    (cd "$src/png" &&
        ./configure -q CC=clang CFLAGS="$flags" --disable-shared >/dev/null &&
        make -j "$(nproc)" libpng16.la >/dev/null &&
        cp .libs/libpng16.a "$FUZZ_DEPS/lib/" &&
        cp png.h pngconf.h pnglibconf.h "$FUZZ_DEPS/include/") || return 1
    touch "$FUZZ_DEPS/.done"
}
