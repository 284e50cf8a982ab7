#!/usr/bin/env bash
# Fuzzes the save-file decoder with libFuzzer (clang, with address and undefined-behaviour
# sanitizers). Usage: scripts/fuzz.sh [seconds=180] [extra libFuzzer flags...]
# The seeds are written by the current writer first (through the test program, which must be
# built: cmake --build <dir> --target test_saves) into build-fuzz/seeds. New inputs the fuzzer
# finds go to build-fuzz/corpus; crashes to build-fuzz/. An input worth keeping as a regression
# case goes into fuzz/corpus/nrbf, which the tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
shift || true
out=build-fuzz
mkdir -p "$out/corpus" "$out/seeds" fuzz/corpus/nrbf

tests="${TEST_SAVES:-$(ls -t build*/tests/test_saves 2>/dev/null | head -n 1 || true)}"
if [ -n "$tests" ] && [ -x "$tests" ]; then
  TOVREL_SEED_OUT="$PWD/$out/seeds" "$tests" --gtest_also_run_disabled_tests \
    --gtest_filter='NrbfSeeds.*' >/dev/null
else
  echo "note: no test_saves found, starting without the seeds" >&2
fi

sources=(fuzz/nrbf_fuzz.cpp engine/io/NrbfRecords.cpp engine/io/NrbfReader.cpp engine/io/NrbfWriter.cpp
  engine/io/File.cpp engine/io/DataFolder.cpp
  engine/core/Log.cpp shell/save/BinarySaveSystem.cpp shell/save/StringList.cpp)
clang++ -std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${sources[@]}" -o "$out/nrbf_fuzz"

# -rss_limit_mb / -malloc_limit_mb make an allocation far beyond the input a finding.
"$out/nrbf_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=5 -rss_limit_mb=512 \
  -malloc_limit_mb=64 -artifact_prefix="$out/" -print_final_stats=1 "$@" \
  "$out/corpus" "$out/seeds" fuzz/corpus/nrbf
