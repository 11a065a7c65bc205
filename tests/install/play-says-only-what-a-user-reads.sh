#!/bin/sh
# `make play` on a machine with no display and no sound device: everything it prints is for the
# person who typed it (what happens, where the pictures are), nothing of advertising, of the
# sound library or the renderer, no class or developer's word.
#   play-says-only-what-a-user-reads.sh SOURCE_DIR BUILD_DIR
set -u
SRC=$1 BUILD=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# No display, and a sound library told to look for a card that is not there.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp" XDG_CONFIG_HOME="$tmp" XDG_DATA_HOME="$tmp" XDG_CACHE_HOME="$tmp" \
    AUDIODEV=hw:9 SDL_AUDIODRIVER=alsa "$SRC/scripts/play" "$BUILD" "$tmp/shots" > "$tmp/said" 2>&1
rc=$?
status=0
[ $rc -eq 0 ] || { echo "make play failed ($rc)"; status=1; }
if grep -v '^play: ' "$tmp/said"; then
    echo "make play printed the lines above, which are not for its user"
    status=1
fi
if grep -i -E 'ads?:|advertis|alsa|renderer|View[0-9]|software' "$tmp/said"; then
    echo "make play spoke of the above"
    status=1
fi
[ -s "$tmp/shots/contact-sheet.png" ] || { echo "no contact sheet in $tmp/shots"; status=1; }
[ $status -eq 0 ] && cat "$tmp/said"
exit $status
