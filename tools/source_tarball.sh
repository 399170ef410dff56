#!/usr/bin/env bash
# The upstream tarball of a commit, the same bytes each time it is made, by
# anyone: the commit's files as git archive writes them, each carrying the
# commit's time, under the folder zephyr-outpost-VERSION/, compressed by gzip
# with no name or time of its own. The modes and line ends are fixed here, so
# that no one's git configuration (tar.umask, core.autocrlf) changes a byte.
#   tools/source_tarball.sh [COMMIT [FOLDER]]
# COMMIT is any revision (HEAD by default), FOLDER where the tarball goes (the
# current folder by default); VERSION is the one the commit's CMakeLists.txt
# gives. Prints the tarball's path: FOLDER/zephyr-outpost-VERSION.tar.gz
# (a Debian source package takes it as zephyr-outpost_VERSION.orig.tar.gz).
set -euo pipefail
commit="${1:-HEAD}"
folder="${2:-.}"
repo="$(dirname "$0")/.."

git=(git -C "$repo" -c tar.umask=0022 -c core.autocrlf=false -c core.eol=lf)
id="$("${git[@]}" rev-parse --verify --quiet "$commit^{commit}")" ||
  { echo "source_tarball: $commit names no commit" >&2; exit 1; }
version="$("${git[@]}" show "$id:CMakeLists.txt" |
  sed -n 's/^project(zephyr_outpost VERSION \([0-9][0-9.]*\).*/\1/p')"
[ -n "$version" ] || { echo "source_tarball: no version in $commit's CMakeLists.txt" >&2; exit 1; }

name="zephyr-outpost-$version"
tarball="$folder/$name.tar.gz"
partial="$tarball.partial"
trap 'rm -f "$partial"' EXIT
"${git[@]}" archive --format=tar --prefix="$name/" "$id" | gzip -9n >"$partial"
mv "$partial" "$tarball"
echo "$tarball"
