# Sourced by the screenshot scripts that run the program on a display of their own.

# start_virtual_display: starts Xvfb on a display number it picks itself (-displayfd: a number
# looked for beforehand could be taken between the look and the start) and waits until it
# answers; sets display and xvfb_pid (the caller's clean-up ends xvfb_pid).
start_virtual_display() {
  local told
  told="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$told" >/dev/null 2>&1 &
  xvfb_pid=$!
  display=""
  for _ in $(seq 1 100); do
    local number
    number=$(head -n 1 "$told" 2>/dev/null || true)
    if [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then display=":$number"; break; fi
    sleep 0.1
  done
  rm -f "$told"
  [ -n "$display" ] || { echo "the virtual display did not come up"; exit 1; }
}

# run_picture_program NAME: builds the picture program tools/NAME in the build folder $build
# and runs it on a virtual display with the default font and style of a desktop without
# settings of its own; it saves its pictures into $repo/docs/screenshots.
run_picture_program() {
  local name="$1"
  picture_work="$(mktemp -d)"
  xvfb_pid=""
  trap 'end_picture_program' EXIT
  cmake --build "$build" --target "$name" >/dev/null
  start_virtual_display
  mkdir -m 700 -p "$picture_work/xdg"
  DISPLAY="$display" XDG_RUNTIME_DIR="$picture_work/xdg" QT_QPA_PLATFORM=xcb \
    "$build/tools/$name/$name" "$repo/docs/screenshots"
}

end_picture_program() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$picture_work"
}
