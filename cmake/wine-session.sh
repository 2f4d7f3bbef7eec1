#!/usr/bin/env bash
# One Wine session for a whole test run: a private Xvfb (unless
# VESK_TEST_DISPLAY names a display to use), one persistent wineserver and a
# 32-bit WINEPREFIX kept under STATE_DIR and reused by later runs.
#
#   wine-session.sh start STATE_DIR   start (or reuse) the session
#   wine-session.sh stop  STATE_DIR   stop what "start" started
#   wine-session.sh run   STATE_DIR PROGRAM [ARGS...]
#                                     run a Windows program in the session,
#                                     starting a temporary one if none runs
set -euo pipefail

cmd=${1:?usage: wine-session.sh start|stop|run STATE_DIR ...}
state=${2:?missing STATE_DIR}
shift 2
mkdir -p "$state"
state=$(cd "$state" && pwd)
envfile="$state/session.env"

export WINEPREFIX="$state/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

session_alive() {
  [ -f "$envfile" ] || return 1
  # shellcheck disable=SC1090
  . "$envfile"
  if [ -n "${VESK_XVFB_PID:-}" ] && ! alive "$VESK_XVFB_PID"; then return 1; fi
  alive "${VESK_WINESERVER_PID:-}" || return 1
  return 0
}

start() {
  exec 9>"$state/lock"
  flock 9
  if session_alive; then exec 9>&-; return 0; fi
  rm -f "$envfile"

  local display xvfb_pid=""
  if [ -n "${VESK_TEST_DISPLAY:-}" ]; then
    display=$VESK_TEST_DISPLAY
  else
    command -v Xvfb >/dev/null || { echo "wine-session: Xvfb is missing (run scripts/setup.sh)" >&2; exit 1; }
    local fifo="$state/displayfd"
    rm -f "$fifo"
    : > "$fifo"
    Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp -noreset 8>"$fifo" 9>&- >/dev/null 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 1 200); do
      if [ -s "$fifo" ]; then break; fi
      alive "$xvfb_pid" || { echo "wine-session: Xvfb did not start" >&2; exit 1; }
      sleep 0.05
    done
    display=":$(tr -dc '0-9' < "$fifo")"
    rm -f "$fifo"
  fi
  export DISPLAY=$display

  mkdir -p "$WINEPREFIX"
  # Foreground mode keeps the server's pid; -p keeps it alive between programs.
  wineserver -f -p 9>&- >/dev/null 2>&1 </dev/null &
  local server_pid=$!
  if [ ! -f "$state/prefix.v2" ]; then
    echo "wine-session: preparing the Wine prefix in $WINEPREFIX (once)" >&2
    wineboot -i 9>&- >/dev/null 2>&1 </dev/null || true
    # No window manager runs here: windows Wine considers managed would wait
    # for one on every hide (seconds each), so none is.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f 9>&- >/dev/null 2>&1 </dev/null || true
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f 9>&- >/dev/null 2>&1 </dev/null || true
    touch "$state/prefix.v2"
  else
    # Bring up the prefix's services now, with their output going nowhere.
    # Otherwise the first test program starts them, they inherit its output
    # pipe, and CTest waits for that pipe to close until the test times out.
    wineboot 9>&- >/dev/null 2>&1 </dev/null || true
  fi

  {
    echo "export DISPLAY='$display'"
    echo "export VESK_XVFB_PID='$xvfb_pid'"
    echo "export VESK_WINESERVER_PID='$server_pid'"
  } > "$envfile"
  exec 9>&-
}

stop() {
  exec 9>"$state/lock"
  flock 9
  [ -f "$envfile" ] || { exec 9>&-; return 0; }
  # shellcheck disable=SC1090
  . "$envfile"
  wineserver -k >/dev/null 2>&1 || true
  for _ in $(seq 1 100); do
    alive "${VESK_WINESERVER_PID:-}" || break
    sleep 0.05
  done
  if alive "${VESK_XVFB_PID:-}"; then kill "$VESK_XVFB_PID" 2>/dev/null || true; fi
  rm -f "$envfile"
  exec 9>&-
}

run() {
  local temporary=0
  if ! session_alive; then
    start
    temporary=1
  fi
  # shellcheck disable=SC1090
  . "$envfile"
  set +e
  wine "$@"
  local rc=$?
  set -e
  if [ "$temporary" = 1 ]; then stop; fi
  return $rc
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  run) run "$@" ;;
  *) echo "usage: wine-session.sh start|stop|run STATE_DIR ..." >&2; exit 2 ;;
esac
