# Sourced by scripts/fuzz: builds libpng and libjpeg-turbo from Debian's
# sources for the installed versions, instrumented like the fuzzers, so that
# coverage guides the fuzzers through the decoders and not only the readers.
# Sets FUZZ_DEPS to the install folder (include/, lib/).

# The machine's own package sources, as source-package entries, in DIR: the
# same archives, suites and components apt already uses, so no address is
# written here. Both the one-line and the deb822 formats are read.
write_source_lists() {
    local dir=$1 list parts file
    eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
    mkdir -p "$dir"
    for file in "$list" "$parts"*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
    done >"$dir/machine.list"
    for file in "$parts"*.sources; do
        [ -f "$file" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$file" >"$dir/$(basename "$file")"
    done
    if ! grep -qs . "$dir"/*; then
        echo "no package sources found in the apt configuration" >&2
        return 1
    fi
}

# "source=version" of the installed binary package, so the decoders built are
# the ones the program links against.
installed_source() {
    dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

build_fuzz_deps() {
    local root=$1
    FUZZ_DEPS="$root/install"
    [ -f "$FUZZ_DEPS/.done" ] && return 0
    local src="$root/src"
    rm -rf "$root"
    mkdir -p "$src/lists/partial" "$FUZZ_DEPS/include" "$FUZZ_DEPS/lib"
    write_source_lists "$src/sources.list.d"
    local apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null
        -o Dir::Etc::SourceParts="$src/sources.list.d" -o Dir::State::Lists="$src/lists")
    "${apt[@]}" update
    # Only the upstream tarballs are needed; a missing Debian patch file is no
    # matter. When the archive has moved past the installed Debian revision,
    # the current one is taken: a stable release keeps the upstream version.
    local pkg
    for pkg in libpng16-16 libjpeg62-turbo; do
        (cd "$src" && { "${apt[@]}" source --download-only "$(installed_source "$pkg")" ||
            "${apt[@]}" source --download-only "$(installed_source "$pkg" | cut -d= -f1)"; }) || true
    done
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
