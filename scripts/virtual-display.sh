# Sourced by the scripts that need a display. start_virtual_display starts a private Xvfb
# on a display number it picks itself, exports DISPLAY, and stops it when the script exits.
start_virtual_display() {
  local fifo
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/pavorel-display.XXXXXX")
  mkfifo "$fifo"
  # -noreset: without it the server resets whenever its last client leaves, and a program
  # that connects during the reset fails to open the display.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  virtual_display_pid=$!
  local number
  read -r -t 20 number <"$fifo" || number=""
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "could not start a virtual display (Xvfb)" >&2
    return 1
  fi
  export DISPLAY=":$number"
  trap 'kill "$virtual_display_pid" 2>/dev/null || true' EXIT
}
