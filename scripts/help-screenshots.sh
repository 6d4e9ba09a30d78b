#!/usr/bin/env bash
# Photographs the program's own windows for the built-in help: runs pavorel-help-shots
# (built with the desktop program) under a private virtual display when there is none,
# and turns its pictures into the help's GIF files: the configuration tabs, the
# properties dialogs, the faces of the dialog's buttons and the preview's miniatures. scripts/make-help-images.sh runs it
# after drawing the other pictures; run it again whenever those windows change.
#
# Usage: scripts/help-screenshots.sh [BUILD_DIR] [CONTENT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-src/help/content}
tool=${PAVOREL_HELP_SHOTS:-$build/src/programs/pavorel-help-shots}
if [ ! -x "$tool" ]; then
  echo "no $tool: build the desktop program (PAVOREL_DESKTOP=ON) first" >&2
  exit 1
fi

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
# Without a display, a private virtual one of the usual test size.
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")

[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
QT_LOGGING_RULES="qt.webenginecontext.info=false;js=false" "${run[@]}" "$tool" "$shots" "$out" |
  grep -v '^wrote' || true

mkdir -p "$out/preview"
for picture in "$shots"/*.png; do
  [ -f "$picture" ] || continue
  name=$(basename "$picture" .png)
  case $name in
    preview-*) target="$out/preview/${name#preview-}.gif" ;;
    *) target="$out/$name.gif" ;;
  esac
  convert "$picture" +dither -colors 255 -strip "$target"
  echo "screenshot $target"
done
