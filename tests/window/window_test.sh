#!/usr/bin/env bash
# The real window under Xvfb, driven with real X input (XTEST clicks from xdotool at the button rectangles
# the game prints with --dump-ui):
#   1. --screenshot FILE --after SECONDS writes a picture of a scene and ends by itself;
#   2. a first start: the consent panel is accepted, the daily reward claimed, and the main menu's levels
#      button leads into level selection;
#   3. in the game, the pause button opens the pause panel;
#   4. the rope: aimed at a low building, the E key fires it and Space held drops him off it; E again, the
#      hero flies to the wall, W held crawls him up, and he stands on the roof;
#   5. the exit dialog blocks the menu's Powers button behind it, a quick Escape tap answers it and, on
#      another screen, goes back; level selection's bottom row takes clicks with the advert banner shown;
#   6. the helicopter: boarded by a click on Enter, flown with W held, its engine run up with P, its camera
#      turned by a mouse drag on the empty screen, flown by the on-screen stick, switched to the keys model
#      by its Controls button (Tab then moves the weapon up) and back with F2, and left by a click on Exit.
# Sound goes to OpenAL's silent output (ALSOFT_DRIVERS=null), so every run plays its sounds for real; one
# run has no output at all and must play on after a single line that says so.
# Every picture must hold a scene (many colours), differ from the picture taken before it, and show its
# widgets' sprites as pictures (tests/window/sprites_drawn.py: a button's face is shaded, not the flat
# rectangle of its colour).
# Usage: window_test.sh SKYHOOK_BINARY. Exits 77 (skipped) when xvfb-run or xdotool is not installed.
set -euo pipefail
bin="${1:?skyhook binary}"

if [ -z "${SKYHOOK_UNDER_XVFB:-}" ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "window test skipped: $tool is not installed"; exit 77; }
  done
  export SKYHOOK_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" bash "${BASH_SOURCE[0]}" "$@"
fi

tmp="$(mktemp -d)"
pid=""
cleanup() {
  exec 3>&-
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "${SKYHOOK_WINDOW_KEEP:-}" ]; then cp "$tmp"/*.png "$SKYHOOK_WINDOW_KEEP"/ 2>/dev/null || true; fi
  rm -rf "$tmp"
}
log=""
trap cleanup EXIT
# Mesa and the X libraries keep allocations to the end of the process; the unit tests watch our leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_VIDEODRIVER=x11
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
size=960x540
min_colours=20

fail() {
  echo "FAIL: $*"
  for f in "$tmp"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }; done
  exit 1
}

# wait_for LOG PATTERN: until a line of LOG matches (grep -E), while the game runs; 120 s at most.
wait_for() {
  local log="$1" pattern="$2" i
  for ((i = 0; i < 1200; ++i)); do
    grep -qE "$pattern" "$log" 2>/dev/null && return 0
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      grep -qE "$pattern" "$log" 2>/dev/null && return 0
      fail "the game ended before '$pattern'"
    fi
    sleep 0.1
  done
  fail "no '$pattern' in $log within 120 s"
}

# colours LOG FILE: the colour count the game reported for that screenshot.
colours() {
  sed -nE "s|^screenshot: $2 \(([0-9]+) colours\)$|\1|p" "$1" | tail -n 1
}

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
previous_shot=""
check_picture() {
  local log="$1" file="$2" n out
  [ -s "$file" ] || fail "$file was not written"
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$file is not a PNG"
  n="$(colours "$log" "$file")"
  [ -n "$n" ] && [ "$n" -ge "$min_colours" ] || fail "$file looks blank (${n:-no} colours)"
  echo "ok: $file has $n colours"
  if [ -n "$previous_shot" ] && cmp -s "$previous_shot" "$file"; then
    fail "$file is the same picture as $previous_shot before it"
  fi
  previous_shot="$file"
  out="$(python3 "$here/sprites_drawn.py" "$file" "$log")" || fail "$out"
  echo "$out"
}


# The last rectangle the game printed for a usable button whose path ends in /NAME: "x y w h".
rect_of() {
  sed -nE "s|^ui: button [^ ]*/$1 ([0-9-]+) ([0-9-]+) ([0-9]+) ([0-9]+)$|\1 \2 \3 \4|p" "$log" | tail -n 1
}

# The buttons of the last listing the game printed.
last_listing() {
  awk '/^ui: buttons /{n=NR} {l[NR]=$0} END{for(i=n+1;i<=NR;++i) if (l[i] ~ /^ui: button /) print l[i]}' "$log"
}

# wait_gone NAME: until the game's last listing has no usable button of that name.
wait_gone() {
  local i
  for ((i = 0; i < 1200; ++i)); do
    last_listing | grep -qE "/$1 " || return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before $1 went away"
    sleep 0.1
  done
  fail "$1 still on screen after 120 s"
}

# click NAME: a real click in the middle of the button, then the game's word that it was clicked.
click() {
  local x y w h win
  wait_for "$log" "^ui: button [^ ]*/$1 "
  read -r x y w h < <(rect_of "$1")
  win="$(timeout 60 xdotool search --sync --onlyvisible --name '^Skyhook$' | head -n 1)"
  [ -n "$win" ] || fail "no Skyhook window on the X display"
  xdotool mousemove --window "$win" --sync $((x + w / 2)) $((y + h / 2))
  sleep 0.2
  xdotool click 1  # XTEST: a real button press and release at the pointer
  wait_for "$log" "^ui: click [^ ]*/$1$"
}

# shot NAME: a picture through the console, checked not blank.
shot() {
  echo "screenshot $tmp/$1.png" >&3
  wait_for "$log" "^screenshot: $tmp/$1.png "
  check_picture "$log" "$tmp/$1.png"
}

# start NAME ARGS...: a session whose console lines come from the test.
start() {
  local name="$1"
  shift
  mkfifo "$tmp/$name.in"
  "$bin" --size "$size" --data-dir "$tmp/$name.data" --quiet --dump-ui --commands "$@" \
    <"$tmp/$name.in" >"$tmp/$name.log" 2>&1 &
  pid=$!
  exec 3>"$tmp/$name.in"
  log="$tmp/$name.log"
}

stop() {
  echo exit >&3
  exec 3>&-
  wait "$pid" || fail "the session did not end cleanly"
  pid=""
}

# ask PATH: `answer` becomes what the running game's console says to `get PATH`.
asked=0
answer=""
ask() {
  asked=$((asked + 1))
  echo "echo ask-$asked" >&3
  echo "get $1" >&3
  wait_for "$log" "^ask-$asked$"
  local i
  for ((i = 0; i < 100; ++i)); do
    answer="$(awk -v m="ask-$asked" 'f {print; exit} $0 == m {f = 1}' "$log")"
    [ -n "$answer" ] && return 0
    sleep 0.1
  done
  fail "no answer to get $1"
}

# until_value PATH VALUE: polls the game until PATH reads VALUE; 60 s at most.
until_value() {
  local i
  for ((i = 0; i < 120; ++i)); do
    ask "$1"
    [ "$answer" = "$2" ] && return 0
    sleep 0.5
  done
  fail "$1 never became $2"
}

differ() {
  cmp -s "$tmp/$1.png" "$tmp/$2.png" && fail "$1.png and $2.png are the same picture"
  return 0
}

# 1. The timed screenshot.
"$bin" --scene GamePlay --size "$size" --data-dir "$tmp/timed.data" --quiet \
  --dump-ui --screenshot "$tmp/timed.png" --after 1 >"$tmp/timed.log" 2>&1 || fail "the timed screenshot run failed"
grep -q "^window: open $size$" "$tmp/timed.log" || fail "no window of $size"
check_picture "$tmp/timed.log" "$tmp/timed.png"
grep -q "no sound" "$tmp/timed.log" && fail "the silent sound output did not start: $(grep "no sound" "$tmp/timed.log")"

# 1b. No sound output anywhere (OpenAL given no driver it knows): one line says so, and the game plays on.
ALSOFT_DRIVERS=none "$bin" --scene MainMenu --size "$size" --data-dir "$tmp/mute.data" --quiet --frames 60 \
  >"$tmp/mute.log" 2>&1 || fail "the game did not run without sound"
grep -q "^scene: MainMenu$" "$tmp/mute.log" || fail "no menu without sound"
[ "$(grep -c "sound" "$tmp/mute.log")" = 1 ] || fail "not one line about the missing sound: $(grep -i "sound\|al lib" "$tmp/mute.log")"
grep -q "^skyhook: no sound: OpenAL found no sound output" "$tmp/mute.log" || fail "no word of the missing sound output"
echo "ok: no sound output, one line, and the game played on"

# 2. Consent, the main menu, level selection (a fresh data folder is a first start).
if [ -f scenes/MainMenu.json ] || [ -f "$(dirname "$bin")/scenes/MainMenu.json" ]; then
  start menu --scene MainMenu
  wait_for "$log" "^scene: MainMenu$"
  shot consent
  click AcceptButton
  wait_gone AcceptButton
  if last_listing | grep -qE "/ClaimButton "; then
    click ClaimButton
    wait_gone ClaimButton
  fi
  shot menu
  differ consent menu
  click LevelsButton
  wait_for "$log" "^scene: LevelSelection$"
  wait_for "$log" "^ui: buttons "
  sleep 0.5
  shot levels
  differ menu levels
  stop
  echo "ok: consent, main menu, level selection"
fi

# 3. The pause button opens the pause panel. The city's music is playing (from the sounds the build made).
start game --scene GamePlay
wait_for "$log" "^ui: button [^ ]*/PauseButton "
echo "sound.voices" >&3
wait_for "$log" "^sound: [0-9]+ voices: .*city_theme"
shot playing
click PauseButton
wait_for "$log" "^ui: button /PanelsCanvas/PausePanel/ResumeButton "
shot paused
differ playing paused
stop
echo "ok: the pause button opened the pause panel"

# 4. The rope onto a roof. The console puts the hero before a building 14 high and aims the camera up its
#    wall; the rest is real keys: E fires the rope, W held crawls up the wall and over its edge.
start rope --scene GamePlay
wait_for "$log" "^ui: button [^ ]*/PauseButton "
echo "teleport #player (27, 1, -84)" >&3
sleep 1  # the camera puts itself behind him after the jump
echo "set FollowCamera.yaw = 180" >&3
echo "set FollowCamera.pitch = -25" >&3
sleep 0.5
ask RopeCrosshair.reaches
[ "$answer" = true ] || fail "the crosshair says the rope would not reach"
shot aim
win="$(timeout 60 xdotool search --sync --onlyvisible --name '^Skyhook$' | head -n 1)"
[ -n "$win" ] || fail "no Skyhook window on the X display"
xdotool windowfocus --sync "$win"
# Space held drops him off the rope: anchored, then held past the moment the flight would start.
xdotool key e
until_value "#player.RigidBody.isKinematic" true
xdotool keydown space
until_value "#player.RigidBody.isKinematic" false
sleep 1.5
ask GrapplingHook.isFlying
[ "$answer" = false ] || fail "Space held did not keep the hero off the rope"
ask GrapplingHook.LR.enabled
[ "$answer" = false ] || fail "Space held left the rope drawn"
xdotool keyup space
echo "ok: Space held dropped the hero off the rope"
xdotool key e
until_value GrapplingHook.flyCheck true
echo "ok: the rope flew the hero to the wall"
xdotool keydown w
until_value GrapplingHook.flyCheck false
xdotool keyup w
sleep 1.5
ask "#player.position.y"
awk -v y="$answer" 'BEGIN { exit !(y > 14.9 && y < 15.1) }' || fail "the hero is not standing on the roof (y $answer)"
ask "#player.RigidBody.isKinematic"
[ "$answer" = false ] || fail "the rope still holds the hero"
shot roof
differ aim roof
stop
echo "ok: the hero crawled over the edge onto the roof"

# wait_count LOG PATTERN N: until at least N lines of LOG match.
wait_count() {
  local i
  for ((i = 0; i < 1200; ++i)); do
    [ "$(grep -cE "$2" "$1" 2>/dev/null || true)" -ge "$3" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before $3 lines of '$2'"
    sleep 0.1
  done
  fail "fewer than $3 lines of '$2' in $1 within 120 s"
}

# quick_key KEY: a real key press and release back to back, as a quick tap on a keyboard.
quick_key() {
  local win
  win="$(timeout 60 xdotool search --sync --onlyvisible --name '^Skyhook$' | head -n 1)"
  [ -n "$win" ] || fail "no Skyhook window on the X display"
  xdotool windowfocus --sync "$win"
  xdotool key --delay 0 "$1"
}

# 5. Dialogs, the back key and the banner.
if [ -f scenes/MainMenu.json ] || [ -f "$(dirname "$bin")/scenes/MainMenu.json" ]; then
  start dialogs --scene MainMenu
  wait_for "$log" "^scene: MainMenu$"
  click AcceptButton
  wait_gone AcceptButton
  if last_listing | grep -qE "/ClaimButton "; then
    click ClaimButton
    wait_gone ClaimButton
  fi
  wait_for "$log" "^ui: button [^ ]*/PowersButton "
  read -r px py pw ph < <(rect_of PowersButton)
  click ExitButton
  wait_for "$log" "^ui: button [^ ]*/ExitPanel/NoButton "
  sleep 0.3
  last_listing | grep -qE "/PowersButton " && fail "Powers is listed as reachable behind the exit dialog"
  win="$(timeout 60 xdotool search --sync --onlyvisible --name '^Skyhook$' | head -n 1)"
  xdotool mousemove --window "$win" --sync $((px + pw / 2)) $((py + ph / 2))
  sleep 0.2
  xdotool click 1
  sleep 1
  grep -qE "^ui: click [^ ]*/PowersButton$" "$log" && fail "a click through the exit dialog reached Powers"
  ask "#powersPanel.active"
  [ "$answer" = false ] || fail "a click through the exit dialog opened the power shop"
  ask "#exitPanel.active"
  [ "$answer" = true ] || fail "the exit dialog went away under a click beside its buttons"
  echo "ok: the exit dialog blocked the Powers button behind it"
  quick_key Escape
  until_value "#exitPanel.active" false
  echo "ok: a quick Escape tap answered the exit dialog"

  click LevelsButton
  wait_for "$log" "^scene: LevelSelection$"
  echo 'expect ads contains "banner.show"' >&3
  sleep 0.5
  shot banner_levels
  grep -q "no line of the ads log" "$log" && fail "no banner shown over level selection"
  click ModesButton  # the bottom row, beside the banner's strip
  wait_for "$log" "^scene: ModeSelection$"
  echo "ok: level selection's bottom row took a click with the banner shown"
  quick_key Escape
  wait_count "$log" "^scene: MainMenu$" 2
  echo "ok: a quick Escape tap went back from mode selection"
  stop
fi

# 6. The helicopter on the army base's pad, boarded and flown with the mouse, the keyboard and its stick.
start heli --scene GamePlay
wait_for "$log" "^ui: button [^ ]*/PauseButton "
echo "teleport #player (242, 1, -249.5)" >&3
click EnterHeliButton
until_value "#heli.FlyBehaviour.fly" true
until_value "#heli.FlyBehaviour.initialFlight" false
echo "ok: a click on Enter boarded the helicopter and it lifted off"
shot heli_up
win="$(timeout 60 xdotool search --sync --onlyvisible --name '^Skyhook$' | head -n 1)"
[ -n "$win" ] || fail "no Skyhook window on the X display"
xdotool windowfocus --sync "$win"
ask "#heli.position.z"
z0="$answer"
xdotool keydown w
sleep 1.5
xdotool keyup w
ask "#heli.position.z"
awk -v a="$z0" -v b="$answer" 'BEGIN { exit !(b > a + 3) }' || fail "W held did not fly it ahead (z $z0 to $answer)"
echo "ok: W held flew the helicopter where its camera looks"
xdotool keydown p
sleep 1.5
ask "#heli.FlightModel.engineForce"
xdotool keyup p
awk -v f="$answer" 'BEGIN { exit !(f > 99) }' || fail "P held did not run the engine up (force $answer)"
echo "ok: P held ran the engine up to full"
# A drag on the empty middle of the screen turns the camera, and the helicopter with it (200 px: a drag of
# 100 px turned it only about 4 degrees on a busy machine).
ask "#heliCam.OrbitCam.rotationYAxis"
yaw0="$answer"
xdotool mousemove --window "$win" --sync 480 200 mousedown 1
for dx in 20 40 60 80 100 120 140 160 180 200; do xdotool mousemove --window "$win" --sync $((480 + dx)) 200; sleep 0.05; done
xdotool mouseup 1
sleep 0.5
ask "#heliCam.OrbitCam.rotationYAxis"
awk -v a="$yaw0" -v b="$answer" 'BEGIN { exit !(b > a + 5 || b < a - 5) }' || fail "the drag did not turn the camera (yaw $yaw0 to $answer)"
echo "ok: a mouse drag turned the helicopter's camera"
# The left stick (centred at 210, 330 of the 960 x 540 window) pushed up flies it on.
xdotool mousemove --window "$win" --sync 210 330 mousedown 1
xdotool mousemove --window "$win" --sync 210 270
sleep 0.3
ask "#heliFlyStick.Joystick.value"
xdotool mouseup 1
case "$answer" in "(0, 1)" | "(0.0"*", 0.9"* | "(-0.0"*", 0.9"* | "(0, 0.9"*) ;; *) fail "the stick read $answer" ;; esac
echo "ok: the on-screen stick flies it"
shot heli_flown
differ heli_up heli_flown
# Its Controls button switches to the keys model: the screen's turn stick goes and Tab moves the weapon
# up; F2 switches back.
click HeliControlsButton
until_value InputController.isMobile false
ask "#heliTurnStick.active"
[ "$answer" = false ] || fail "the keys model left the turn stick on screen"
ask "#heliRack.CurrentWeapon"
weapon0="$answer"
quick_key Tab
sleep 0.5
ask "#heliRack.CurrentWeapon"
[ "$answer" != "$weapon0" ] || fail "Tab did not switch the weapon with the keys model"
quick_key F2
until_value InputController.isMobile true
ask "#heliTurnStick.active"
[ "$answer" = true ] || fail "the turn stick did not come back with the on-screen model"
echo "ok: the Controls button and F2 switch the helicopter's controls"
click ExitHeliButton
until_value GameConstants.isHeli false
ask "#player.activeInHierarchy"
[ "$answer" = true ] || fail "the hero did not come back out"
stop
echo "ok: a click on Exit left the helicopter"
