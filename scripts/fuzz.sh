#!/usr/bin/env bash
# Fuzzes every reader of the game's files and streams with libFuzzer (clang, with address and
# undefined-behaviour sanitizers): the save decoder, the JSON loaders (language tables, dialogs,
# help pages, level configurations), the settings store, rich text, automation commands and
# the command line.
# Usage: scripts/fuzz.sh [seconds per target=180] [target...]   (targets: the names below)
# Installs clang when missing (scripts/install-deps.sh --fuzz), builds build/fuzz, seeds each
# target from the game's own files and the tests' inputs into build-fuzz/seeds/<target>, and
# runs each target in turn. New inputs go to build-fuzz/corpus/<target>, crashes to
# build-fuzz/<target>-crash-*. A save input worth keeping as a regression case goes into
# fuzz/corpus/nrbf, which the tests replay. Prints the runs of each target, and fails when
# any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
shift || true
all=(nrbf_fuzz json_tables_fuzz levels_fuzz settings_fuzz richtext_fuzz automation_fuzz commandline_fuzz)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
jobs="${JOBS:-4}"

scripts/install-deps.sh --fuzz
out=build-fuzz
build=build/fuzz
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DTOVREL_TESTS=OFF -DTOVREL_BENCH=OFF -DTOVREL_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$build.log" 2>&1 ||
  { cat "$build.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >>"$build.log" 2>&1 ||
  { tail -n 40 "$build.log"; exit 1; }

# Each seed is one file; a loader that takes a first byte to pick what it reads gets it in front.
seed() {  # folder, file to copy, optional first byte (octal escape)
  local dir="$1" file="$2" lead="${3:-}"
  local name
  name="$(printf '%s' "$lead$file" | cksum | cut -d' ' -f1)"
  { [ -z "$lead" ] || printf "$lead"; cat "$file"; } >"$dir/$name"
}
seed_text() {  # folder, text
  printf '%s' "$2" >"$1/$(printf '%s' "$2" | cksum | cut -d' ' -f1)"
}
seed_printf() {  # folder, printf format
  # shellcheck disable=SC2059
  printf "$2" >"$1/$(printf '%s' "$2" | cksum | cut -d' ' -f1)"
}
seeds_for() {
  local dir="$out/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$1" in
    nrbf_fuzz)
      # Written by the current writer, through the save tests (built by `make test`).
      local tests="${TEST_SAVES:-$(ls -t build/*/tests/test_saves 2>/dev/null | head -n 1 || true)}"
      if [ -n "$tests" ] && [ -x "$tests" ]; then
        TOVREL_SEED_OUT="$PWD/$dir" "$tests" --gtest_also_run_disabled_tests \
          --gtest_filter='NrbfSeeds.*' >/dev/null
      else
        echo "note: no build/*/tests/test_saves (make test builds it): the saves start from fuzz/corpus/nrbf" >&2
      fi
      ;;
    json_tables_fuzz)
      for f in assets/localization/*.json; do seed "$dir" "$f" '\000'; done
      for f in assets/dialogs/*.json; do seed "$dir" "$f" '\001'; done
      for f in assets/help/*.json; do seed "$dir" "$f" '\002'; done
      ;;
    levels_fuzz)
      for f in assets/m3game/levels/*.json; do seed "$dir" "$f" '\000'; done
      for f in assets/m3game/kinds/*.json; do seed "$dir" "$f" '\001'; done
      for f in assets/colorsort/*.json; do seed "$dir" "$f" '\002'; done
      for f in assets/catapult/*.json; do seed "$dir" "$f" '\003'; done
      for f in assets/m3/matchers/*.json; do seed "$dir" "$f" '\004'; done
      for f in assets/m3/generators/*.json; do seed "$dir" "$f" '\005'; done
      for f in assets/m3game/generators/*.json; do seed "$dir" "$f" '\006'; done
      seed "$dir" assets/m3game/templates.json '\007'
      ;;
    settings_fuzz)
      seed_text "$dir" '{"musicVolume":1,"soundVolume":0,"language":1}'
      seed_text "$dir" '{"x":2147483647,"":-2147483648}'
      seed_text "$dir" '{}'
      ;;
    richtext_fuzz)
      # Every text of the language tables, markup included.
      python3 - "$dir" assets/localization/*.json <<'EOF'
import hashlib, json, sys
out = sys.argv[1]
for path in sys.argv[2:]:
    for entry in json.load(open(path, encoding="utf-8")).get("localizedTexts", []):
        text = entry.get("Text", "").encode()
        open(f"{out}/{hashlib.sha1(text).hexdigest()}", "wb").write(text)
EOF
      ;;
    automation_fuzz)
      seed_text "$dir" $'scene\nwait 0.5\nframes 3\ntap 640 360\npress 1 2\nmove 3 4\nrelease\n'
      seed_text "$dir" $'tapworld -1.5 2\ntapon PlayButton\nkey Escape\nscreenshot /tmp/x.png\ndump Map\nlog\nquit\n'
      ;;
    commandline_fuzz)
      # Arguments apart at NUL bytes (printf's \000).
      seed_printf "$dir" 'tovrel-tales\000--size\0001024x768\000--safe-insets\00010,0,10,20\000--seed\0007'
      seed_printf "$dir" 'tovrel-tales\000--headless\000--automation\000--data-dir\000/tmp/d\000--scene\000MapScene'
      seed_printf "$dir" 'tovrel-tales\000--help'
      ;;
  esac
}

mkdir -p fuzz/corpus/nrbf
failed=()
for target in "${targets[@]}"; do
  seeds_for "$target"
  mkdir -p "$out/corpus/$target"
  extra=("$out/seeds/$target")
  [ "$target" = nrbf_fuzz ] && extra+=(fuzz/corpus/nrbf)
  log="$out/$target.log"
  # The longest seed (a language table holds some 7 KB) fits whole.
  max_len=4096
  case "$target" in json_tables_fuzz | richtext_fuzz) max_len=8192 ;; esac
  # -rss_limit_mb / -malloc_limit_mb make an allocation far beyond the input a finding.
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=5 -rss_limit_mb=1024 \
    -malloc_limit_mb=256 -artifact_prefix="$out/$target-" -print_final_stats=1 \
    "$out/corpus/$target" "${extra[@]}" >"$log" 2>&1; then
    result=ok
  else
    result=FOUND
    failed+=("$target")
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  echo "fuzz: $target: ${runs:-?} runs in ${seconds}s, $(ls "$out/corpus/$target" | wc -l) inputs in its corpus: $result"
  [ "$result" = ok ] || tail -n 30 "$log" >&2
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: findings in ${failed[*]} (see $out/)" >&2; exit 1; }
