#!/usr/bin/env bash
# Draws the pictures of the built-in help into src/help/content/ (GIF files, carried in the
# program) and, when the desktop program has been built, replaces the pictures of the tool
# bars, the configuration tabs, the properties dialogs and the dialog buttons with
# screenshots of the real windows (scripts/help-screenshots.sh). Run it again whenever the windows change, then
# commit the GIFs.
#
# Usage: scripts/make-help-images.sh [--drawn-only] [BUILD_DIR]
#   --drawn-only: no screenshots; the window pictures are drawn again even where a
#   screenshot is in place. Otherwise a drawing only fills in a picture that is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
drawn_only=no
if [ "${1:-}" = --drawn-only ]; then drawn_only=yes; shift; fi
build=${1:-build}
out=src/help/content
faces=src/toolbars/images
mkdir -p "$out"

font=DejaVu-Sans
bold=DejaVu-Sans-Bold
ink='#16306b'

save() { # save NAME: reads a picture on stdin (MIFF) and writes NAME as a GIF
  convert miff:- +dither -strip +repage "$out/$1"
}

# ---- banners, logos, background ---------------------------------------------------------

# The product banner for the black start page: name in white over a blue glow.
convert -size 600x150 xc:black \
  \( -size 600x150 xc:none -fill '#1f4fd8' -draw "roundrectangle 40,40 560,110 30,30" -blur 0x18 \) \
  -composite -font "$bold" -pointsize 92 -fill white -gravity center -annotate +0-6 'Pavorel' \
  -font "$font" -pointsize 17 -fill '#9fb8ff' -annotate +0+52 'web pages as a screen saver' \
  +dither -colors 255 miff:- | save pavixb_.gif

# The product banner for the light pages.
convert -size 360x72 xc:none -font "$bold" -pointsize 52 -fill "$ink" -gravity west \
  -annotate +70+0 'Pavorel' -fill '#1f4fd8' -draw "roundrectangle 4,10 60,62 10,10" \
  -fill white -draw "rectangle 14,20 50,44" -fill '#1f4fd8' -draw "rectangle 17,23 47,41" \
  -fill white -draw "rectangle 28,46 36,52" -draw "rectangle 20,52 44,55" \
  -background '#f4f6fa' -flatten +dither -colors 32 miff:- | save pavixc_.gif

# The product logo as a link button (88 x 31, the usual size of a web badge).
badge() { # badge FILE TEXT1 TEXT2 COLOUR
  convert -size 88x31 xc:"$4" -fill white -draw "rectangle 0,0 87,0" -draw "rectangle 0,0 0,30" \
    -fill '#202020' -draw "rectangle 0,30 87,30" -draw "rectangle 87,0 87,30" \
    -font "$bold" -pointsize 11 -fill white -gravity center -annotate +0-6 "$2" \
    -font "$font" -pointsize 9 -annotate +0+8 "$3" +dither -colors 32 miff:- | save "$1"
}
badge getpavix.gif 'Get Pavorel' 'screen saver' '#1f4fd8'
badge subscrib.gif 'Subscribe' 'Pavorel news' '#2c7a3a'

# An animated badge: "a current browser", two frames drawn in a private temporary folder.
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
convert -size 88x31 xc:'#5a2fa0' -font "$bold" -pointsize 11 -fill white -gravity center \
  -annotate +0-6 'Get a current' -font "$font" -pointsize 10 -annotate +0+8 'web browser' \
  "$frames/a.miff"
convert -size 88x31 xc:'#7d49d0' -font "$bold" -pointsize 14 -fill '#ffe14d' -gravity center \
  -annotate +0+0 'HTML5 ready' "$frames/b.miff"
convert -delay 120 -loop 0 "$frames/a.miff" "$frames/b.miff" -strip "$out/ieget_animated.gif"

# The square logo (64 x 64): a monitor with a page on it.
convert -size 64x64 xc:'#1f4fd8' -fill white -draw "roundrectangle 8,10 56,44 4,4" \
  -fill '#1f4fd8' -draw "rectangle 12,14 52,40" -fill '#ffe14d' -draw "rectangle 15,17 33,24" \
  -fill white -draw "rectangle 15,28 49,30" -draw "rectangle 15,33 43,35" \
  -fill white -draw "rectangle 28,46 36,50" -draw "rectangle 18,50 46,54" \
  +dither -colors 16 miff:- | save pavix.gif

# The maker's small logo for footers.
convert -size 120x28 xc:'#f4f6fa' -fill '#8b1c1c' -draw "circle 13,14 13,3" \
  -fill white -font "$bold" -pointsize 14 -gravity west -annotate +8+0 'M' \
  -fill '#3a3a3a' -font "$font" -pointsize 14 -annotate +30+0 'Merovane' +dither -colors 16 miff:- | save logo_small.gif

# The page background: a blue band at the left edge, then the page colour; repeated downwards.
convert -size 48x1 gradient:'#1f4fd8-#6f8fe8' \( -size 8x1 gradient:'#c9d5f4-#f4f6fa' \) \
  \( -size 1544x1 xc:'#f4f6fa' \) +append +dither -colors 32 miff:- | save background.gif

# A monitor for the start page: a screen showing a page, on a stand.
convert -size 400x340 xc:black \
  -fill '#3a3d44' -draw "roundrectangle 10,8 390,268 14,14" \
  -fill '#0b0d12' -draw "rectangle 26,22 374,252" \
  -fill '#f4f6fa' -draw "rectangle 30,26 370,248" \
  -fill '#1f4fd8' -draw "rectangle 30,26 58,248" \
  -fill '#16306b' -draw "rectangle 72,40 240,58" \
  -fill '#8a94a8' -draw "rectangle 72,72 350,78" -draw "rectangle 72,86 330,92" -draw "rectangle 72,100 342,106" \
  -fill '#ffffff' -stroke '#d5dbe8' -draw "rectangle 72,122 204,226" -draw "rectangle 218,122 350,226" -stroke none \
  -fill '#ffb020' -draw "circle 138,162 138,142" -fill '#2c7a3a' -draw "polygon 230,214 270,150 300,190 318,170 340,214" \
  -fill '#c0c0c0' -draw "rectangle 268,30 366,44" \
  -fill '#3a3d44' -draw "polygon 170,268 230,268 244,310 156,310" \
  -fill '#4a4e57' -draw "roundrectangle 110,306 290,324 8,8" \
  -fill '#7be37b' -draw "circle 370,260 370,257" \
  +dither -colors 64 miff:- | save screen_.gif

# ---- pictures of shows on unattended screens (the play-the-web page) --------------------

scene() { # scene FILE TITLE COLOUR CAPTION
  convert -size 320x200 xc:'#2b2f36' -fill '#0b0d12' -draw "roundrectangle 20,14 300,170 8,8" \
    -fill "$3" -draw "rectangle 28,22 292,162" \
    -fill white -font "$bold" -pointsize 22 -gravity north -annotate +0+50 "$2" \
    -font "$font" -pointsize 13 -annotate +0+88 "$4" \
    -fill '#3a3d44' -draw "rectangle 145,170 175,188" -draw "rectangle 110,188 210,194" \
    +dither -colors 64 miff:- | save "$1"
}
scene screen01.gif 'Shop window' '#1f4fd8' 'your offers, page after page'
scene screen02.gif 'Show-room' '#2c7a3a' 'the product pages of your site'
scene screen03.gif 'Reception' '#8b1c1c' 'news and the day'"'"'s agenda'
scene screen04.gif 'Kiosk' '#5a2fa0' 'visitors browse, inside your sites'

# ---- list-editing and dialog button faces: drawn, until screenshots replace them ----------

# A drawing only where no picture is (or with --drawn-only), so a screenshot stays.
wanted() { [ "$drawn_only" = yes ] || [ ! -f "$out/$1" ]; }
button() { # button FILE CAPTION (a push button of the dialogs, 57 x 25 pixels)
  wanted "$1" || return 0
  convert -size 57x25 xc:'#e1e1e1' -fill white -draw "rectangle 0,0 56,0" -draw "rectangle 0,0 0,24" \
    -fill '#a0a0a0' -draw "rectangle 1,23 56,23" -draw "rectangle 55,1 55,23" \
    -fill '#404040' -draw "rectangle 0,24 56,24" -draw "rectangle 56,0 56,24" \
    -font "$font" -pointsize 11 -fill black -gravity center -annotate +0+0 "$2" \
    +dither -colors 16 miff:- | save "$1"
}
button up.gif 'Up'
button down.gif 'Down'
button insert.gif 'Insert'
button delete.gif 'Delete'
button grab.gif 'Grab'
button view.gif 'View'
button props.gif 'Properties'
button ok.gif 'OK'
button cancel.gif 'Cancel'

# ---- tool bar button faces ----------------------------------------------------------------

# A raised grey 24 x 24 face with a motif drawn by the given -draw arguments.
face() { # face FILE DRAW-ARGS...
  local file=$1; shift
  convert -size 24x24 xc:'#c0c0c0' -fill white -draw "rectangle 0,0 22,0" -draw "rectangle 0,0 0,22" \
    -fill '#808080' -draw "rectangle 1,22 22,22" -draw "rectangle 22,1 22,22" \
    -fill black -draw "rectangle 0,23 23,23" -draw "rectangle 23,0 23,23" "$@" \
    +dither -colors 16 miff:- | save "$file"
}
drawn_faces() {
  face play.gif -fill black -draw "polygon 8,6 8,17 16,11"
  face pause.gif -fill black -draw "rectangle 7,6 9,17" -draw "rectangle 14,6 16,17"
  face prev.gif -fill black -draw "rectangle 5,6 6,17" -draw "polygon 12,6 12,17 7,11" -draw "polygon 18,6 18,17 13,11"
  face next_.gif -fill black -draw "polygon 5,6 5,17 10,11" -draw "polygon 11,6 11,17 16,11" -draw "rectangle 17,6 18,17"
  face stop__.gif -stroke black -strokewidth 2 -draw "line 6,6 17,17" -draw "line 17,6 6,17"
  face record.gif -fill '#800000' -draw "circle 11,11 11,5"
  face nav.gif -fill white -stroke black -draw "polygon 9,4 11,4 11,10 17,11 17,18 9,18 6,13 6,11 9,13"
  face help.gif -fill '#ffd800' -stroke '#806c00' -font "$bold" -pointsize 17 -gravity center -annotate +0+0 '?'
  face back_.gif -fill '#00c0c0' -stroke '#006060' -draw "polygon 4,11 11,5 11,9 19,9 19,14 11,14 11,18"
  face next__.gif -fill '#00c0c0' -stroke '#006060' -draw "polygon 19,11 12,5 12,9 4,9 4,14 12,14 12,18"
  face stop_.gif -fill '#d00000' -draw "circle 11,11 11,4" -stroke white -strokewidth 2 -draw "line 8,8 14,14" -draw "line 14,8 8,14"
  face reload_.gif -fill white -stroke '#606060' -draw "rectangle 6,4 17,19" -fill none -stroke '#00a000' -strokewidth 2 \
    -draw "arc 8,8 15,15 200,340" -draw "arc 8,8 15,15 20,160"
  face home_.gif -fill '#ffd800' -stroke '#806c00' -draw "polygon 4,11 11,4 19,11" -fill white -stroke '#606060' \
    -draw "rectangle 6,11 17,19" -fill '#ffd800' -draw "rectangle 10,14 13,19"
}
# The built-in faces of the tool bars (src/toolbars/images/ToolRunPlay.bmp ...), when they
# are there, replace the drawn ones under the help's names.
copy_face() { # copy_face HELP-NAME IMAGE-STEM...
  local name=$1; shift
  for stem in "$@"; do
    for f in "$faces/$stem".*; do
      [ -f "$f" ] || continue
      convert "$f" -strip +repage "$out/$name" && return 0
    done
  done
  return 1
}
drawn_faces
copy_face play.gif ToolRunPlay || true
copy_face pause.gif ToolRunPause || true
copy_face prev.gif ToolRunPrevious || true
copy_face next_.gif ToolRunNext || true
copy_face stop__.gif ToolRunQuit || true
copy_face record.gif ToolRunConfig || true
copy_face nav.gif ToolRunNavigation || true
copy_face help.gif ToolRunHelp || true
copy_face back_.gif ToolNavBack || true
copy_face next__.gif ToolNavForward || true
copy_face stop_.gif ToolNavStop || true
copy_face reload_.gif ToolNavReload || true
copy_face home_.gif ToolNavHome || true

# ---- pictures of the windows: drawn, until screenshots replace them -----------------------

# A clearly labelled drawing in the place of a screenshot of a window of the program.
window_drawing() { # window_drawing FILE WIDTH HEIGHT CAPTION LINE...
  local file=$1 w=$2 h=$3 caption=$4; shift 4
  wanted "$file" || return 0
  local text=""
  for line in "$@"; do text+="$line"$'\n'; done
  convert -size "${w}x${h}" xc:'#ececec' -fill '#2b4f9e' -draw "rectangle 0,0 $((w-1)),17" \
    -fill white -font "$bold" -pointsize 11 -gravity northwest -annotate +6+2 "$caption" \
    -fill none -stroke '#7a7a7a' -draw "rectangle 0,0 $((w-1)),$((h-1))" -stroke none \
    -fill '#1d2533' -font "$font" -pointsize 10 -annotate +12+28 "$text" \
    -fill '#a03030' -font "$font" -pointsize 10 -gravity southeast -annotate +6+4 'drawing, not a screenshot' \
    +dither -colors 32 miff:- | save "$file"
}
toolbar_drawing() { # toolbar_drawing FILE FACE... (the bar as its buttons side by side)
  local file=$1; shift
  local args=()
  for f in "$@"; do args+=("$out/$f"); done
  convert \( -size 1x14 xc:'#2b4f9e' \) "${args[@]}" +append -gravity north -background '#2b4f9e' \
    -splice 0x14 -fill white -font "$bold" -pointsize 9 -gravity northwest -annotate +3+1 'Pavix' \
    +dither -colors 32 miff:- | save "$file"
}
drawn_windows() {
  wanted toolrun.gif && toolbar_drawing toolrun.gif play.gif pause.gif prev.gif next_.gif stop__.gif record.gif nav.gif help.gif
  wanted toolnav.gif && convert "$out/back_.gif" "$out/next__.gif" "$out/stop_.gif" "$out/reload_.gif" "$out/home_.gif" \
    "$out/play.gif" "$out/stop__.gif" "$out/record.gif" "$out/help.gif" +append \
    \( -size 216x25 xc:white -fill none -stroke '#7a7a7a' -draw "rectangle 0,0 215,24" -stroke none \
       -fill black -font "$font" -pointsize 11 -gravity west -annotate +4+0 'https://pavorel.example.org/' \) \
    -append -gravity north -background '#2b4f9e' -splice 0x14 -fill white -font "$bold" -pointsize 9 \
    -gravity northwest -annotate +3+1 'Pavix' +dither -colors 32 miff:- | save toolnav.gif
  local dlg='Pavorel - show.pvx'
  window_drawing config00.gif 489 315 "$dlg" 'File   Help' '' '[General] [Pages] [Include] [Exclude] [Tool Run] [Tool Nav] [Reboot] [About]' \
    '' 'Set this presentation as current screen saver' '' '                                           [ OK ]  [ Cancel ]'
  window_drawing config01.gif 489 315 "$dlg  (General)" 'Home Page' '  Address : https://pavorel.example.org/' \
    '  [Current page] [Default page]   Go to home page when entering navigation mode' \
    'Screen Saver' '  Screen save active    Screen save delay : 5 minutes' \
    '  Loop after last page   Default display time : 10 seconds' \
    '  What to do if mouse move?  (o) Nothing  ( ) Enter navigation mode  ( ) Quit Pavorel'
  window_drawing config02.gif 489 315 "$dlg  (Pages)" 'Page list:' '  pavorel.html' '  link.html' '  documentation.html' '' \
    '[Up] [Down] [Insert] [Delete] [Grab] [View] [Properties]'
  window_drawing config03.gif 489 315 "$dlg  (Include)" 'Include these addresses:' '  https://pavorel.example.org/' '' \
    '[Insert] [Delete] [Grab] [View] [Properties]'
  window_drawing config04.gif 489 315 "$dlg  (Exclude)" 'Exclude these addresses:' '  https://pavorel.example.org/private/' '' \
    '[Insert] [Delete] [Grab] [View] [Properties]'
  window_drawing config05.gif 489 315 "$dlg  (Tool Run)" 'Screen Saver Tool Bar' '  Play  Pause  Previous  Next' \
    '  Quit  Config  Navigation  Help' '' '[Properties]      Tool Run is visible'
  window_drawing config06.gif 489 315 "$dlg  (Tool Nav)" 'Navigation Tool Bar' '  Back  Forward  Stop  Reload  Home' \
    '  Play  Quit  Config  Help  URL' '' '[Properties]'
  window_drawing config07.gif 489 315 "$dlg  (Reboot)" 'Reboot' '  Auto reboot     Reboot time: 3 : 30' '  Force reboot' \
    '  Windows NT Auto login' '  User name:   Password:   NT Domain:'
  window_drawing config08.gif 489 315 "$dlg  (About)" 'About Pavorel:' '  Visit us at: https://pavorel.example.org/' \
    '  Version 1.0.0' '  [Visit Pavorel site]' '  Please, fill your e-mail address:' \
    "  Check this if you don't want to receive product announcements by e-mail"
  window_drawing propurl.gif 502 191 'Properties' 'Page properties' '  Address : pavorel.html     [Browse file...]' \
    '  Use default time' '    Time : 10' '' '                                   [ OK ]  [ Cancel ]'
  window_drawing propinclude.gif 502 191 'Properties' 'Include properties' '  Address : https://pavorel.example.org/  [Browse file...]' \
    '' '                                   [ OK ]  [ Cancel ]'
  window_drawing propexclude.gif 502 191 'Properties' 'Exclude properties' '  Address : https://pavorel.example.org/private/' \
    '' '                                   [ OK ]  [ Cancel ]'
  window_drawing proptoolnavconfig.gif 502 191 'Properties' 'Button properties: Config' '  Visible' \
    '    Picture file:               [Browse...]' '    Help Tip: Config' '                                   [ OK ]  [ Cancel ]'
  window_drawing proptoolnavurl.gif 502 191 'Properties' 'Text box properties: URL' '  Visible' '' \
    '                                   [ OK ]  [ Cancel ]'
}
drawn_windows

if [ "$drawn_only" = no ] && [ -x scripts/help-screenshots.sh ]; then
  scripts/help-screenshots.sh "$build" "$out" || echo "screenshots not taken; the drawings stay" >&2
fi
echo "help pictures written to $out"
