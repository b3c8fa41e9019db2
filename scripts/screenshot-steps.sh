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

# Ctrl+Q must end the program.
quit_program() {
  press ctrl+q
  for _ in $(seq 1 20); do
    kill -0 "$program" 2>/dev/null || { program=; break; }
    sleep 0.5
  done
  [[ -z $program ]] || { echo "screenshots: Ctrl+Q did not end the program" >&2; return 1; }
}

# The program started on a save ($2 ends in .sv): the Save Game window
# beside the main window, an item of the save chosen with the Down key and
# shown in edit mode (Ctrl+E), into $1/save.png.
take_save_screenshot() {
  local out=$1 list
  list=$(wait_for "^Save Game - ")
  main=$(wait_for "^Quib's Item Viewer")
  sleep 2
  xdotool windowactivate --sync "$list" 2>/dev/null || xdotool mousemove --window "$list" 100 8 click 1
  sleep 0.5
  for _ in 1 2 3; do  # past a group's caption, which shows nothing
    xdotool key Down
    sleep 1
    xdotool search --onlyvisible --name "^Quib's Item Viewer - .*[.]sv, " >/dev/null && break
  done
  wait_for "^Quib's Item Viewer - .*[.]sv, " >/dev/null
  press ctrl+e
  sleep 1
  import -window root "$out/save.png"
  quit_program
  echo "screenshots: $out/save.png"
}

# The main window showing the item, then the About box (F1), the sites list
# (F3) and the Details window (Ctrl+D) over it, into $1; then Ctrl+Q must end
# the program. A save ($2 ends in .sv) is taken by take_save_screenshot.
take_screenshots() {
  local out=$1
  [[ ${2:-} == *.sv ]] && { take_save_screenshot "$out"; return; }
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

  quit_program
  echo "screenshots: $out/main.png $out/about.png $out/sites.png $out/details.png"
}
