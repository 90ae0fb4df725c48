#!/usr/bin/env bash
# Drives reinpay-host's real window on the X display of xvfb-run the way a person
# does, with X key and mouse events from xdotool: the employee lookup (criteria, row,
# accept), the prototype, the accept button and the three boxes of the run; then a
# picture of the screen.
#   real-window.sh HOST-PROGRAM GRABBER PICTURE CONTRACT-EDIT PROTOTYPE-EDIT ACCEPT
# (GRABBER --grab FILE writes the screen; the three controls are given as "X Y", the
# middle of each in the host's window.)
set -euo pipefail
[ -n "${REAL_WINDOW_TRACE:-}" ] && set -x
host="$1" grabber="$2" picture="$3"
read -r contract_x contract_y <<<"$4"
read -r prototype_x prototype_y <<<"$5"
read -r accept_x accept_y <<<"$6"

"$host" >"$picture.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
# A click near a window's corner gives it the keyboard; Enter then presses its default
# button. Until the window has gone, as a person would, click and press again.
enter_in() {
  local id
  id=$(window "$1")
  for _ in 1 2 3 4 5; do
    click "$id" 12 12
    xdotool key Return
    for _ in $(seq 1 20); do
      xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$id" || return 0
      sleep 0.1
    done
  done
  echo "the window \"$1\" did not close" >&2
  return 1
}

main=$(window "GESTION ADMON")
sleep 0.5
click "$main" "$contract_x" "$contract_y"
xdotool key F2                           # the contract's lookup: its criteria come first
click "$(window "Query By Example")" 170 31   # the first criterion, the contract
xdotool type --delay 20 "000000000101"
xdotool key Return
enter_in "Lista de Empleados"            # the one row, accepted
click "$main" "$prototype_x" "$prototype_y"
xdotool type --delay 20 "1"
xdotool key Tab
sleep 0.3
click "$main" "$accept_x" "$accept_y"
enter_in "^Liquidación por Reintegro$"   # Desea Iniciar la Liquidación por Reintegro ?
enter_in "^Liquidación por Reintegro$"   # the progress notice
enter_in "^Liquidación por Reintegro$"   # the result
"$grabber" --grab "$picture"
