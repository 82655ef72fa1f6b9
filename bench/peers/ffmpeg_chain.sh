#!/usr/bin/env bash
# The skybox job as a chain of ffmpeg command-line runs: one run per face (an exact seek
# to i x D / 6, padding to twice the size with the edges smeared outward, a Gaussian blur
# of sigma 64, saturation 2 as a colour matrix, a bloom of intensity 100 and radius 64 by
# blending the image with its blur, a turn by 180 degrees, the crop back to the frame),
# then one run that lays the six faces out as the 4 x 3 cross. PNGs at level 6.
#
#   ffmpeg_chain.sh MOVIE OUT
set -euo pipefail
movie=$1
out=$2
mkdir -p "$out"
IFS=x read -r w h < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height \
  -of csv=p=0:s=x "$movie")
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie")
base=$(basename "${movie%.*}")
suffixes=(_plusZ _minusX _minusZ _plusX _plusY _minusY)
face_of_slot=(0 3 2 1 5 4)  # the flip box ticked
l=$((w / 2)) r=$((w - w / 2)) t=$((h / 2)) b=$((h - h / 2))
# Saturation 2 about the luminance (0.2125, 0.7154, 0.0721): out = 2 x in - grey.
m() { awk -v d="$1" -v w="$2" 'BEGIN { printf "%.4f", (d ? 2 : 0) - w }'; }
sat="colorchannelmixer=rr=$(m 1 0.2125):rg=$(m 0 0.7154):rb=$(m 0 0.0721)"
sat="$sat:gr=$(m 0 0.2125):gg=$(m 1 0.7154):gb=$(m 0 0.0721)"
sat="$sat:br=$(m 0 0.2125):bg=$(m 0 0.7154):bb=$(m 1 0.0721)"
for slot in 0 1 2 3 4 5; do
  at=$(awk -v d="$duration" -v i="$slot" 'BEGIN { printf "%.6f", i * d / 6 }')
  face=${face_of_slot[$slot]}
  ffmpeg -v error -y -ss "$at" -i "$movie" -frames:v 1 -filter_complex "
    [0:v]format=gbrp,pad=$((2 * w)):$((2 * h)):$l:$t,
    fillborders=left=$l:right=$r:top=$t:bottom=$b:mode=smear,
    gblur=sigma=64,$sat,split[a][b];
    [b]gblur=sigma=64,lutrgb=r=val*100:g=val*100:b=val*100[glow];
    [a][glow]blend=all_mode=addition,hflip,vflip,crop=$w:$h,format=rgb24" \
    -compression_level 6 "$out/$base${suffixes[$face]}.png"
done
inputs=()
for suffix in "${suffixes[@]}"; do inputs+=(-i "$out/$base$suffix.png"); done
ffmpeg -v error -y "${inputs[@]}" -filter_complex "
  color=c=black@0:s=$((4 * w))x$((3 * h)),format=rgba[c];
  [c][0:v]overlay=$w:$h:format=auto[c0]; [c0][1:v]overlay=$((2 * w)):$h[c1];
  [c1][2:v]overlay=$((3 * w)):$h[c2]; [c2][3:v]overlay=0:$h[c3];
  [c3][4:v]overlay=$w:0[c4]; [c4][5:v]overlay=$w:$((2 * h)),format=rgba" \
  -frames:v 1 -compression_level 6 "$out/${base}_cross.png"
