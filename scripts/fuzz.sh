#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 30), starting from the seed corpus in tests/fuzz/corpus.
# Exits non-zero when a fuzzer finds a crash; the input that crashed it is left
# in build/fuzz/findings/.
#
#   bash scripts/fuzz.sh            # 30 seconds per target
#   bash scripts/fuzz.sh 3600       # an hour per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    echo "usage: scripts/fuzz.sh [seconds per target]" >&2
    exit 2
fi

# Installs what is missing (clang and its fuzzer runtime among it) and builds.
bash scripts/setup.sh fuzz >/dev/null

build="$PWD/build/fuzz"
mkdir -p "$build/findings"
# The save reader's seeds are written by the simulated game's save writer.
"$build/tests/fuzz/save_seeds" "$build/seeds-save_reader"
for target in profile settings save_reader console_arguments plugin_list; do
    corpus="$build/corpus-$target"
    mkdir -p "$corpus"
    seeds="$PWD/tests/fuzz/corpus/$target"
    if [[ "$target" == save_reader ]]; then
        seeds="$build/seeds-save_reader"
    fi
    echo "fuzz: $target for ${seconds}s"
    # The working corpus first (libFuzzer adds to it), then the seeds.
    # Per input: at most 10 seconds, 2 GB in all and 256 MB in one allocation.
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$corpus" "$seeds" 2>"$build/fuzz-$target.log" || {
        tail -n 60 "$build/fuzz-$target.log" >&2
        echo "fuzz: $target found a fault; the input is in $build/findings/" >&2
        exit 1
    }
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)" "$build/fuzz-$target.log" | sed "s/^/fuzz: $target: /" || true
done
echo "fuzz: no faults found"
