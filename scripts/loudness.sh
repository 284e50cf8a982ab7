#!/usr/bin/env bash
# The loudness of the game's built clips (music, voices, effects), in LUFS as EBU R128 counts
# it (ffmpeg's ebur128 filter), against the targets in sound/loudness-targets.txt.
#
#   scripts/loudness.sh [DIR]           a table of every clip under DIR (default: the release
#                                       build's generated sounds) with its target
#   scripts/loudness.sh --check [DIR]   the same; fails when a clip is off its target by more
#                                       than 1.5 LU
#   scripts/loudness.sh --level IN.wav OUT.ogg NAME QUALITY
#                                       (the build) brings IN to the target of NAME (its path in
#                                       the generated sounds folder) and writes it as Ogg Vorbis
#
# A clip shorter than 0.4 s is measured over 0.4 s, one block of the meter, as the ear takes a
# short sound in whole. Raising a clip stops 1 dB short of full scale: a clip that cannot reach
# its target without clipping stays under it, and the check says so.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
table="$here/../sound/loudness-targets.txt"
tolerance=1.5
headroom=-1.0

die() { echo "loudness.sh: $*" >&2; exit 2; }
command -v ffmpeg >/dev/null || die "ffmpeg is needed (sudo apt-get install ffmpeg)"

# "LUFS PEAK" of a file.
measure() {
  ffmpeg -nostats -hide_banner -nostdin -i "$1" -af apad=pad_dur=0.4,ebur128=peak=sample \
      -f null - 2>&1 |
    awk '/^ *I:/ { i = $2 } /^ *Peak:/ { p = $2 } END { if (i == "") exit 1; print i, p }' ||
    die "cannot measure $1"
}

# The target of a clip named by its path in the generated sounds folder.
target_of() {
  local pattern target
  while read -r pattern target; do
    [[ -z "$pattern" || "$pattern" == \#* ]] && continue
    # shellcheck disable=SC2053  # the pattern is a glob
    if [[ "$1" == $pattern ]]; then
      echo "$target"
      return
    fi
  done <"$table"
  die "$1: no line of $table matches it"
}

if [ "${1:-}" = "--level" ]; then
  [ $# -eq 5 ] || die "--level IN.wav OUT.ogg NAME QUALITY"
  in="$2" out="$3" name="$4" quality="$5"
  target="$(target_of "$name")"
  read -r lufs peak <<<"$(measure "$in")"
  gain="$(awk -v t="$target" -v l="$lufs" -v p="$peak" -v h="$headroom" \
    'BEGIN { g = t - l; if (p + g > h) g = h - p; printf "%.2f", g }')"
  sox "$in" -C "$quality" "$out" gain "$gain"
  exit 0
fi

check=""
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
dir="${1:-$here/../build/release/generated}"
[ -d "$dir" ] || die "no folder $dir (build the game first)"

status=0
count=0
printf '%-44s %8s %8s %7s %9s\n' clip LUFS target off "peak dBFS"
while IFS= read -r file; do
  name="${file#"$dir"/}"
  target="$(target_of "$name")"
  read -r lufs peak <<<"$(measure "$file")"
  off="$(awk -v l="$lufs" -v t="$target" 'BEGIN { printf "%+.1f", l - t }')"
  mark=""
  if awk -v o="$off" -v tol="$tolerance" 'BEGIN { exit !(o > tol || o < -tol) }'; then
    mark="  <- more than $tolerance LU off"
    status=1
  fi
  printf '%-44s %8s %8s %7s %9s%s\n' "$name" "$lufs" "$target" "$off" "$peak" "$mark"
  count=$((count + 1))
done < <(find "$dir" -name '*.ogg' | LC_ALL=C sort)
[ "$count" -gt 0 ] || die "no clips under $dir"
echo "$count clips"
if [ -n "$check" ]; then exit $status; fi
