#!/bin/sh
# The game installed as `cmake --install` lays it out, in a scratch prefix: every file in its
# place, the menu entry and the metainfo valid where the validators are installed, the manual
# page naming every option of --help, and the installed program playing from another folder.
#   installed-game.sh BUILD_DIR
set -eu
BUILD=$1
HERE=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=/opt/zuva
DESTDIR="$tmp/stage" cmake --install "$BUILD" --prefix "$prefix" > "$tmp/install.log"
root="$tmp/stage$prefix"

status=0
for f in bin/zuva share/zuva/CREDITS share/zuva/CooperBlackStd.ttf \
         share/applications/com.zuva.zuva.desktop share/metainfo/com.zuva.zuva.metainfo.xml \
         share/icons/hicolor/48x48/apps/zuva.png share/icons/hicolor/128x128/apps/zuva.png \
         share/icons/hicolor/256x256/apps/zuva.png share/icons/hicolor/scalable/apps/zuva.svg \
         share/man/man6/zuva.6 share/doc/zuva/driver.md; do
    [ -s "$root/$f" ] || { echo "not installed: $prefix/$f"; status=1; }
done
# The build's asset folder may not be compiled in: the program finds its assets relative to
# itself. (The debugging information still names the sources.)
if grep -q -F "$(cd "$BUILD" && pwd)/assets" "$root/bin/zuva"; then
    echo "the installed program has the build folder compiled in"
    status=1
fi

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$root/share/applications/com.zuva.zuva.desktop" | grep -v ': hint:' && status=1
else
    echo "desktop-file-validate is not installed: the menu entry is not validated"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net --no-color "$root/share/metainfo/com.zuva.zuva.metainfo.xml" > "$tmp/as.log" ||
        { cat "$tmp/as.log"; status=1; }
else
    echo "appstreamcli is not installed: the metainfo is not validated"
fi

# The manual page documents every option the program offers.
for option in $("$root/bin/zuva" --help | sed -n 's/^  \(--[a-z]*\).*/\1/p'); do
    grep -q -F -- "$(echo "$option" | sed 's/-/\\-/g')" "$root/share/man/man6/zuva.6" ||
        { echo "the manual page does not name $option"; status=1; }
done

# ... and every file and folder of this install it names is there.
for path in $(grep -o -- "$prefix/[^ ]*" "$root/share/man/man6/zuva.6" | sort -u); do
    [ -e "$tmp/stage$path" ] || { echo "the manual page names $path, which is not installed"; status=1; }
done
grep -q '@' "$root/share/man/man6/zuva.6" && { echo "the manual page has a place left unfilled"; status=1; }

"$HERE/../../scripts/check-installed" "$root/bin/zuva" || status=1
exit $status
