#!/bin/sh
# Runs every bundled answers file through its program in a scratch folder
# and draws each response file into PLOTS as PNG and SVG: a design's with
# its band edges and allowed regions from the listing beside it, and those
# with a passband once more with the passband alone (NAME-passband).
#   draw_examples.sh BUILD_DIR PLOTS_DIR
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
plots=$(cd "$2" && pwd)
examples=$(cd "$(dirname "$0")/../examples" && pwd)
work="$build/plots-work"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

for answers in "$examples"/*.txt; do
  name=$(basename "$answers" .txt)
  case "$name" in
    srrcpulse | rcpulse) program=$name ;;
    *) program=firdesign ;;
  esac
  "$build/$program" < "$answers" > "$name.console"
done

# Titles for the pictures; a response file not named here is titled by its name.
title() {
  case "$1" in
    lowpass) echo "32-tap lowpass, 8000 Hz: passband 0-1000 Hz, stopband 1500-4000 Hz" ;;
    bandpass) echo "41-tap bandpass, 8000 Hz: passband 1200-2000 Hz" ;;
    bandstop) echo "33-tap bandstop, 8000 Hz: stopband 1400-2200 Hz" ;;
    differentiator) echo "32-tap differentiator, 8000 Hz" ;;
    hilbert) echo "31-tap Hilbert transformer, 8000 Hz: 200-3800 Hz" ;;
    srrc) echo "Square-root raised cosine: FS 2400 Hz, M 4, L 3, ALPHA 0.35" ;;
    rc) echo "Raised cosine: FS 2400 Hz, M 4, L 3, ALPHA 0.35" ;;
    *) echo "$1" ;;
  esac
}

for response in *.rsp; do
  name=$(basename "$response" .rsp)
  for ending in png svg; do
    "$build/firplot" "$response" -o "$plots/$name.$ending" --title "$(title "$name")"
  done
  echo "$plots/$name.png $plots/$name.svg"
  case "$name" in
    lowpass | bandpass | bandstop | hilbert)
      for ending in png svg; do
        "$build/firplot" "$response" --zoom passband -o "$plots/$name-passband.$ending" \
          --title "$(title "$name") (passband)"
      done
      echo "$plots/$name-passband.png $plots/$name-passband.svg"
      ;;
  esac
done
