# Sourced by the benchmarks: one Xvfb display with openbox for every run.
# Sets DISPLAY, and xvfb and wm to the two processes for the script's
# cleanup to end.
start_display() {
  local display=:$((100 + RANDOM % 800))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
}
