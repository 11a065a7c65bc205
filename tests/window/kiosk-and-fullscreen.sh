#!/bin/bash
# The game's window on a virtual display, as a parent meets it:
#  - a settings file with one bad line, on a machine with no sound card: the game starts, and says
#    so in one line naming the file and the line, and that it plays without sound, and nothing
#    else (no word of advertising, none of the sound library's own);
#  - --kiosk: full screen with the keyboard grabbed; a short Escape, or the window's close, does
#    not leave; Escape, or Ctrl+Alt+Q, held for three seconds does;
#  - F11 and Alt+Enter: full screen and back, the picture drawn over the whole screen.
# Usage: kiosk-and-fullscreen.sh ZUVA X11_PROBE. Exits 77 (skipped) without Xvfb or xdotool.
set -u
zuva=$1 probe=$2
for tool in Xvfb xdotool; do
    command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
tmp=$(mktemp -d)
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2> /dev/null
    kill "$xvfb" 2> /dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x600x24 3> "$tmp/display" 2> /dev/null & xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
# The display's libraries keep a little memory to their exit; the game's leaks are caught headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
unset SDL_VIDEODRIVER
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the game; waits until its window is on the screen.
start() {
    "$zuva" "$@" > "$tmp/out" 2> "$tmp/err" & game=$!
    # A loaded machine (the other tests running) may take a while to bring a window up.
    for _ in $(seq 450); do
        "$probe" geometry > /dev/null 2>&1 && return 0
        alive || break
        sleep 0.1
    done
    fail "no window after 45 s ($*)"; cat "$tmp/err"
    return 1
}
alive() { kill -0 "$game" 2> /dev/null; }
# Whether the game has ended within $1 s, with exit code 0.
ended() {
    for _ in $(seq $(($1 * 10))); do
        alive || { wait "$game"; local rc=$?; game=; [ $rc -eq 0 ]; return; }
        sleep 0.1
    done
    return 1
}
full() { read -r x y w h sw sh < <("$probe" geometry); [ "$x $y $w $h" = "0 0 $sw $sh" ]; }
sized() { read -r _ _ w h _ _ < <("$probe" geometry); [ "$w $h" = "$1 $2" ]; }
drawn() { [ "$("$probe" pixel "$@")" != "0 0 0" ]; }
# Whether a check comes true within 5 s: a loaded machine may take a while to lay a window out.
soon() { for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done; return 1; }

mkdir -p "$tmp/config/zuva"
conf=$tmp/config/zuva/zuva.conf
printf 'music-volume = 40\nvolum = 3\ninstructions = yes\n' > "$conf"

# The kiosk, with a sound card that is not there.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:9 start --kiosk || exit 1
sleep 1
expected="zuva: settings: $conf:2: unknown setting 'volum'; ignored
zuva: no sound device found: the game plays without sound"
[ "$(cat "$tmp/err")" = "$expected" ] || fail "the terminal said: $(cat "$tmp/err") (wanted only: $expected)"
soon full || fail "the kiosk is not full screen: $("$probe" geometry)"
"$probe" grabbed > /dev/null || fail "the kiosk does not hold the keyboard"
xdotool key Escape
"$probe" close
sleep 1.5
alive || fail "a short Escape or the window's close left the kiosk"
xdotool keydown Escape
sleep 2
alive || fail "the kiosk was left before Escape was held three seconds"
ended 4 || fail "Escape held for three seconds did not leave the kiosk"
xdotool keyup Escape
[ -n "$game" ] && kill "$game" && game=

# The other gesture, Ctrl+Alt+Q: a press does not leave, three seconds held does.
SDL_AUDIODRIVER=dummy start --kiosk || exit 1
xdotool key ctrl+alt+q
sleep 1
alive || fail "a press of Ctrl+Alt+Q left the kiosk"
xdotool keydown ctrl+alt+q
ended 5 || fail "Ctrl+Alt+Q held for three seconds did not leave the kiosk"
xdotool keyup ctrl+alt+q
[ -n "$game" ] && kill "$game" && game=

# Full screen at any time, without the kiosk: the window closes as any window does.
SDL_AUDIODRIVER=dummy start --windowed 640x400 || exit 1
soon sized 640 400 || fail "the window opened at $("$probe" geometry), not 640 x 400"
"$probe" grabbed > /dev/null && fail "a window that is no kiosk holds the keyboard"
for keys in F11 alt+Return; do
    xdotool key $keys
    soon full || fail "$keys did not make the window full screen: $("$probe" geometry)"
    # The layout follows: the picture covers the whole screen, corners and middle.
    for at in "1 1" "1022 1" "1 598" "1022 598" "512 300"; do
        soon drawn $at || fail "after $keys the screen is black at $at"
    done
    xdotool key $keys
    soon sized 640 400 || fail "$keys again left a window of $("$probe" geometry), not 640 x 400"
done
"$probe" close
ended 5 || fail "the window's close did not end the game"

[ $failures -eq 0 ] && echo "kiosk and full screen: all held"
exit $((failures > 0))
