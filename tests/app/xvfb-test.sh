#!/bin/sh
# Runs a test program on a virtual X server of its own (the window tests need a real X server to send mouse
# events through). Xvfb picks a free display number itself (-displayfd), so parallel runs never share or fight
# over one; -noreset keeps it from restarting (and refusing connections) each time its last client leaves.
# Exits 77, which CTest counts as skipped, when Xvfb is not installed.
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (./dev deps installs xvfb)"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/quellfort-xvfb.XXXXXX") || exit 1
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
read -r number <"$dir/display"
if [ -z "$number" ]; then
  echo "the virtual X server did not start:" >&2
  cat "$dir/xvfb.log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
# This X server comes without a session bus. Without an address, libdbus (which SDL's video start-up calls)
# launches one by forking from the game while its content is built on another thread, and under the address
# sanitizer such a child can hang in malloc before it execs; it would also leave a bus daemon behind. An address
# that leads nowhere makes the connection simply fail.
bus=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$dir/no-session-bus}
rc=0
DISPLAY=":$number" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS="$bus" "$@" || rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $rc
