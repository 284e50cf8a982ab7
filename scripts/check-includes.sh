#!/usr/bin/env bash
# Holds the layers: a folder may include its own headers and those of the layers below it,
# never one above (README, "Layers"). Every include of the engine and the game is checked; an
# include that points upward is named with its file and line, and the check fails.
# Tests, benchmarks and the fuzz target may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

engine="engine engine/core engine/io engine/render engine/ui"
below_shell="$engine shell/save sound localization"
shell="$below_shell shell"
popups="$shell popups"
games="map dialogs colorsort catapult catchgame m3view"

# layer (a folder, the longest one that holds the file wins) : what it may include
rules="
engine:$engine
engine/core:$engine
engine/io:$engine
engine/render:engine engine/core engine/io engine/render
engine/ui:$engine
m3core:engine/core engine/io m3core
m3game:$engine m3core m3game
shell/save:engine/core engine/io shell/save
sound:$engine sound
localization:$engine sound localization
shell:$shell
popups:$popups
map:$popups map
dialogs:$popups dialogs
colorsort:$popups colorsort
catapult:$popups catapult
catchgame:$popups catchgame
m3view:$popups m3core m3game m3view
scenes:$popups m3core m3game $games scenes
app:$popups m3core m3game $games scenes app
"

folders=$(printf '%s\n' "$rules" | sed -n 's/:.*//p' | grep -v '^$' | tr '\n' ' ')

# Code outside the layers would go unchecked: every folder holding C++ is a layer, a test or a
# tool (the package's icon rasteriser, the browser page). The game's folders were renamed once
# (ui/ to popups/, audio/ to sound/, m3game/view/ to m3view/); code that arrives in an old
# folder belongs in the new one.
stray=$({ git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' 2>/dev/null || true; } |
  awk -v known="$folders tests bench fuzz packaging web" '
    BEGIN { n = split(known, k, " "); for (i = 1; i <= n; i++) ok[k[i]] = 1 }
    { split($0, part, "/"); top = part[1]
      if ($0 ~ /^m3game\/view\// || !(top in ok)) print $0 }')
if [ -n "$stray" ]; then
  printf '%s\n' "$stray" | sed 's/^/outside the layers: /' >&2
  echo "include order: C++ outside the layers (README, \"Layers\"): move it into its layer" >&2
  exit 1
fi
mapfile -t files < <(for d in $folders; do
  [ -d "$d" ] && find "$d" \( -name '*.h' -o -name '*.cpp' \)
done | sort -u)
[ ${#files[@]} -eq 0 ] && { echo "include order: nothing to check"; exit 0; }

grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" |
  awk -v rules="$rules" '
    BEGIN {
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        c = index(lines[i], ":")
        layer = substr(lines[i], 1, c - 1)
        layers[layer] = 1
        m = split(substr(lines[i], c + 1), allowed, " ")
        for (j = 1; j <= m; j++) may[layer, allowed[j]] = 1
        list[layer] = substr(lines[i], c + 1)
      }
      bad = 0
    }
    # The layer of a path: its longest leading folder that is a layer.
    function layerOf(path,    best, p, k) {
      best = ""
      p = path
      while ((k = match(p, /\/[^\/]*$/)) > 0) {
        p = substr(p, 1, k - 1)
        if ((p in layers) && length(p) > length(best)) best = p
      }
      return best
    }
    {
      c1 = index($0, ":"); rest = substr($0, c1 + 1)
      c2 = index(rest, ":"); file = substr($0, 1, c1 - 1); line = substr(rest, 1, c2 - 1)
      # The path between the quotes or the angle brackets (system headers match no layer).
      inc = substr($0, c1 + c2 + 1)
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/, "", inc)
      sub(/[>"].*$/, "", inc)
      # A header private to the .cpp files of its folder (the entry points of the world, the
      # primitives of the binary format) is included from that folder only.
      if (inc ~ /^engine\/core\/WorldInternals\.h$|^engine\/io\/NrbfPrimitives\.h$/) {
        d = inc; sub(/\/[^\/]*$/, "", d); fd = file; sub(/\/[^\/]*$/, "", fd)
        if (fd != d) {
          printf "%s:%s: includes \"%s\", which is private to %s\n", file, line, inc, d > "/dev/stderr"
          bad = 1
        }
        next
      }
      from = layerOf(file); to = layerOf(inc)
      if (from == "" || to == "" || ((from, to) in may)) next
      printf "%s:%s: includes \"%s\": %s may include only %s\n", file, line, inc, from, list[from] > "/dev/stderr"
      bad = 1
    }
    END { exit bad }
  ' || { echo "include order: an include points against the layers (README, \"Layers\")" >&2; exit 1; }
# A header that is not there fails the compiler only in a build that compiles the file (the
# browser's own files, say); a folder's old name shows here in every build.
missing=$(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
  sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1 \2 \3/' |
  while read -r file line inc; do
    [ -f "$inc" ] || [ -f "$(dirname "$file")/$inc" ] || echo "$file:$line: includes \"$inc\", which is not there"
  done)
if [ -n "$missing" ]; then
  printf '%s\n' "$missing" >&2
  echo "include order: an include names a header that is not there" >&2
  exit 1
fi
echo "include order: ${#files[@]} files, every include points down"
