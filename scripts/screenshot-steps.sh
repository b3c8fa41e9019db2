# Sourced by the screenshot scripts once the program runs as $program. The
# caller defines press KEY, which hands a key to the main window ($main).

wait_for() {  # a window whose title matches $1
  for _ in $(seq 1 120); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  echo "screenshots: no window \"$1\" appeared" >&2
  return 1
}

# The main window showing the item, then the About box (F1), the sites list
# (F3) and the Details window (Ctrl+D) over it, into $1; then Ctrl+Q must end
# the program.
take_screenshots() {
  local out=$1
  main=$(wait_for "^Quib's Item Viewer")
  sleep 2
  import -window root "$out/main.png"

  press F1
  wait_for "^About Quib's Item Viewer" >/dev/null
  sleep 1
  import -window root "$out/about.png"

  press F3
  wait_for "^Internet Sites To Visit" >/dev/null
  sleep 1
  import -window root "$out/sites.png"

  press ctrl+d
  wait_for "^Item Details" >/dev/null
  sleep 1
  import -window root "$out/details.png"

  press ctrl+q
  for _ in $(seq 1 20); do
    kill -0 "$program" 2>/dev/null || { program=; break; }
    sleep 0.5
  done
  [[ -z $program ]] || { echo "screenshots: Ctrl+Q did not end the program" >&2; return 1; }
  echo "screenshots: $out/main.png $out/about.png $out/sites.png $out/details.png"
}
