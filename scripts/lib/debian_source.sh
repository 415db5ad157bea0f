# Sourced by the scripts that build libraries from Debian's source packages
# (scripts/fuzz, scripts/web).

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

# "source=version" of the installed binary package.
installed_source() {
    dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

# fetch_installed_sources DIR BINARY_PACKAGE...: downloads into DIR the
# upstream tarballs of the source packages of the installed binary packages,
# through a private apt configuration. The installed Debian revision is tried
# first, then every other revision the archive lists: a stable release keeps
# the upstream version, and a revision whose files the archive no longer
# serves (a security update superseded there) is no matter. A missing Debian
# patch file is no matter either. apt's complaints go to DIR/apt.log; callers
# check for the tarballs they need.
fetch_installed_sources() {
    local dir=$1
    shift
    mkdir -p "$dir/lists/partial"
    write_source_lists "$dir/sources.list.d" || return 1
    local config=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/sources.list.d"
        -o Dir::State::Lists="$dir/lists")
    local apt=(apt-get -qq "${config[@]}")
    "${apt[@]}" update
    local pkg src installed version
    for pkg in "$@"; do
        installed=$(installed_source "$pkg")
        src=${installed%%=*}
        for version in "${installed#*=}" $(apt-cache "${config[@]}" showsrc "$src" 2>/dev/null |
            sed -n 's/^Version: //p' | sort -u); do
            (cd "$dir" && "${apt[@]}" source --download-only "$src=$version") \
                >>"$dir/apt.log" 2>&1 || true
            compgen -G "$dir/${src}_*.orig.tar.*" >/dev/null && break
        done
    done
}
