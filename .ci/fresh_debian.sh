#!/usr/bin/env bash
# Runs one command as a user of a fresh Debian 12 system would: as root, in
# a Debian 12 that has nothing but the base system (debootstrap's minbase),
# in this checkout, which is mounted there at its own path so that what the
# command builds can be used here afterwards.
#
#   .ci/fresh_debian.sh COMMAND
#
# The system is made anew for every call, from a base made once and kept in
# a cache of CI's own; it takes this machine's package sources, so that it
# installs the versions this machine has. Its mounts are private to the call
# and go with it; the command sees standard input and output as given, and a
# clean environment but for CXXFLAGS and CMAKE_BUILD_PARALLEL_LEVEL.
#
# Exits with the command's status, or with 125 when no fresh system can be
# made here (not root, no mount namespace, no debootstrap or package
# archive), saying why on standard error.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 COMMAND" >&2; exit 2; }
command=$1
checkout=$(cd "$(dirname "$0")/.." && pwd -P)

cannot() {
    echo "fresh_debian.sh: no fresh Debian 12 here: $*" >&2
    exit 125
}
[ "$(id -u)" = 0 ] || cannot "not root"
command -v debootstrap >/dev/null || cannot "debootstrap is not installed"
command -v unshare >/dev/null || cannot "unshare is not installed"

# The base system, once: debootstrap from the archive this machine's apt
# uses (its own default where none is named).
cache="${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/sito-ci"
base="$cache/debian-12-minbase.tar.gz"
if [ ! -s "$base" ]; then
    mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)[[:space:]]*$/\1/p' \
        /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' \
        /etc/apt/sources.list 2>/dev/null)
    mkdir -p "$cache"
    staging=$(mktemp -d /var/tmp/sito-debian-base.XXXXXX)
    if ! debootstrap --variant=minbase bookworm "$staging" ${mirror:+"$mirror"} >"$staging.log" 2>&1; then
        tail -n 20 "$staging.log" >&2
        rm -rf --one-file-system "$staging" "$staging.log"
        cannot "debootstrap failed"
    fi
    tar -C "$staging" -czf "$base.part" . && mv "$base.part" "$base"
    rm -rf --one-file-system "$staging" "$staging.log"
fi

root=$(mktemp -d /var/tmp/sito-fresh-debian.XXXXXX)
trap 'rm -rf --one-file-system "$root"' EXIT
tar -C "$root" -xzf "$base"
# This machine's package sources and name service, so that apt reaches the
# same archive and installs the same versions.
rm -f "$root/etc/apt/sources.list"
for sources in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$sources" ] || cp "$sources" "$root$sources"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root$checkout"

# In a mount namespace of its own: /proc, /dev (pseudo-terminals and
# /dev/full among it) and the checkout, all gone when the command ends.
unshare --mount --propagation private true 2>/dev/null || cannot "no mount namespace can be made"
status=0
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    ${CXXFLAGS+"CXXFLAGS=$CXXFLAGS"} \
    ${CMAKE_BUILD_PARALLEL_LEVEL+"CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL"} \
    unshare --mount --propagation private /bin/sh -c '
        set -e
        mount -t proc proc "$0/proc"
        mount --rbind /dev "$0/dev"
        mount --bind "$1" "$0$1"
        exec chroot "$0" /bin/bash -c "cd \"\$0\" && eval \"\$1\"" "$1" "$2"' \
    "$root" "$checkout" "$command" || status=$?
exit "$status"
