#!/usr/bin/env bash
# Builds a libFuzzer target with clang++ and runs it from its seed corpus.
#   scripts/fuzz.sh TARGET [SECONDS] [BUILD_DIR]
# TARGET is the name before _fuzz.cpp under fuzz/ (cloud_save). New inputs found go to a
# scratch corpus in BUILD_DIR, so the committed seeds stay as reviewed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [BUILD_DIR]}"
seconds="${2:-60}"
out="${3:-$root/build/fuzz}"
cxx="${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}"
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is needed for libFuzzer (apt-get install clang)" >&2
  exit 1
fi

declare -A sources=(
  [cloud_save]="src/game/services/cloud_save_message.cpp"
)
if [ -z "${sources[$target]+x}" ]; then
  echo "fuzz.sh: no fuzz target named $target" >&2
  exit 2
fi

mkdir -p "$out/${target}_corpus"
binary="$out/${target}_fuzz"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/fuzz/${target}_fuzz.cpp" ${sources[$target]/#/$root/} -o "$binary"
cd "$out"
exec "$binary" -max_total_time="$seconds" -timeout=5 -max_len=4096 -print_final_stats=1 \
  "$out/${target}_corpus" "$root/fuzz/corpus/$target"
