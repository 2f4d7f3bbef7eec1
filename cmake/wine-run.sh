#!/usr/bin/env bash
# CMAKE_CROSSCOMPILING_EMULATOR: runs one Windows program in the test run's
# Wine session. VESK_WINE_STATE names the session's folder; by default it is
# the "wine" folder beside the program's output folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:?usage: wine-run.sh PROGRAM [ARGS...]}
state=${VESK_WINE_STATE:-$(cd "$(dirname "$program")/.." && pwd)/wine}
exec "$here/wine-session.sh" run "$state" "$@"
