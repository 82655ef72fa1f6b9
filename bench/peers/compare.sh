#!/usr/bin/env bash
# Zenithor beside the tools a user would pick instead, side by side in one run: the
# whole job (six faces at maximum settings and the cross, saved) on a 60 s 1080p30 H.264
# movie with B-frames and a keyframe every 250 frames and on a six-frame 1024 x 1024
# lossless movie, then the six exact frames alone, then memory. Ratios are the peer's
# time over Zenithor's. A peer whose tools are not installed (python3 with cv2; ffmpeg
# and ffprobe) is left out. Each figure is the best of ROUNDS runs (default 3).
#
#   bench/peers/compare.sh [BUILD_DIR]     (needs an X server; runs under xvfb-run if none)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${ROUNDS:-3}
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"; fi
job=$build/bench/peers/peers_job
[ -x "$job" ] || { echo "build peers_job first ($job)" >&2; exit 1; }
python=/usr/bin/python3
[ -x "$python" ] || python=python3
have_opencv=false have_ffmpeg=false
"$python" -c 'import cv2' 2>/dev/null && have_opencv=true
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null && have_ffmpeg=true

movies=$build/bench/peers/movies
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$job" movies "$movies"
h264=$movies/h264-1080p30-60s.mp4
lossless=$movies/lossless-1024.mkv

now_ms() { date +%s%3N; }
# best_of CMD...: the shortest wall time of the whole command, in ms.
best_of() {
  local best=
  for _ in $(seq "$rounds"); do
    local start end
    start=$(now_ms)
    "$@" >/dev/null
    end=$(now_ms)
    local took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}
# best_field NAME CMD...: the smallest value that the command prints for NAME.
best_field() {
  local name=$1 best=
  shift
  for _ in $(seq "$rounds"); do
    local value
    value=$("$@" | awk -v n="$name" '$1 == n { print $2 }')
    if [ -z "$best" ] || awk -v a="$value" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$value
    fi
  done
  echo "$best"
}
ratio() { awk -v p="$1" -v z="$2" 'BEGIN { printf "%.1fx", p / z }'; }
row() { printf '| %s | %s | %s | %s |\n' "$@"; }

echo "Machine: $(nproc) cores; best of $rounds runs each."
echo
row case Zenithor peer ratio
row --- --- --- ---
for movie in "$h264" "$lossless"; do
  name=$(basename "$movie")
  zen=$(best_of "$job" job "$movie" "$scratch/zen")
  zen_in=$(best_field job_ms "$job" job "$movie" "$scratch/zen")
  row "whole job at maximum, saved: $name" "$zen ms process ($zen_in ms in process)" "" ""
  if $have_opencv; then
    peer=$(best_of "$python" "$here/opencv_job.py" job "$movie" "$scratch/cv")
    row "" "" "OpenCV script $peer ms" "$(ratio "$peer" "$zen")"
  fi
  if $have_ffmpeg; then
    peer=$(best_of "$here/ffmpeg_chain.sh" "$movie" "$scratch/ff")
    row "" "" "ffmpeg chain $peer ms" "$(ratio "$peer" "$zen")"
  fi
done
zen=$(best_field six_frames_ms "$job" frames "$h264")
if $have_opencv; then
  peer=$(best_field six_frames_ms "$python" "$here/opencv_job.py" frames "$h264")
  row "six exact frames of the 1080p movie, in process" "$zen ms" "OpenCV VideoCapture $peer ms" \
    "$(ratio "$peer" "$zen")"
else
  row "six exact frames of the 1080p movie, in process" "$zen ms" "" ""
fi
neutral=$(best_field neutral_run_ms "$job" neutral "$h264" 3)
row "neutral run on the 1080p movie vs its decode floor" "$neutral ms" "floor $zen ms" \
  "$(ratio "$neutral" "$zen")"
memory=$("$job" job "$h264" "$scratch/zen" 10)
one=$(awk '$1 == "peak_MiB" { print $2 }' <<<"$memory")
ten=$(awk '$1 ~ /^peak_MiB_after/ { print $2 }' <<<"$memory")
if $have_opencv; then
  peer=$("$python" "$here/opencv_job.py" job "$h264" "$scratch/cv" | awk '$1 == "peak_MiB" { print $2 }')
  row "peak memory, 1080p run at maximum (after 10 runs)" "$one MiB ($ten MiB)" \
    "OpenCV job $peer MiB" "$(ratio "$peer" "$one")"
else
  row "peak memory, 1080p run at maximum (after 10 runs)" "$one MiB ($ten MiB)" "" ""
fi
