#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 30), starting from the seed corpus in tests/fuzz/corpus.
# Each target runs in several processes at once (FUZZ_PROCESSES, default 4, at
# most one per core) that share its corpus. Exits non-zero when a fuzzer finds
# a crash; the input that crashed it is left in build/fuzz/findings/.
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

processes="${FUZZ_PROCESSES:-4}"
if ! [[ "$processes" =~ ^[0-9]+$ ]] || ((processes < 1)); then
    echo "fuzz: FUZZ_PROCESSES must be a number of processes, 1 or more" >&2
    exit 2
fi
cores="$(nproc)"
if ((processes > cores)); then
    processes="$cores"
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
    echo "fuzz: $target for ${seconds}s in $processes processes"
    # The working corpus first (libFuzzer adds to it, and each process takes
    # up what the others added), then the seeds. Per input: at most 10
    # seconds, 2 GB in all and 256 MB in one allocation. libFuzzer copies each
    # process's log into its own output when the process ends; the logs are
    # written in the working folder, which is a folder of the build's.
    mkdir -p "$build/run-$target"
    (cd "$build/run-$target" && "$build/tests/fuzz/fuzz_$target" -jobs="$processes" -workers="$processes" \
        -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$corpus" "$seeds") \
        >"$build/fuzz-$target.log" 2>&1 || {
        # The logs of the processes that failed (a process's log follows the
        # line that gives its exit code), or the end of the whole output.
        failed="$(awk '/^=+ Job [0-9]+ exited with exit code/ { show = ($(NF - 1) != "0") } show' \
            "$build/fuzz-$target.log")"
        if [[ -n "$failed" ]]; then
            tail -n 80 <<<"$failed" >&2
        else
            tail -n 60 "$build/fuzz-$target.log" >&2
        fi
        echo "fuzz: $target found a fault; the input is in $build/findings/" >&2
        exit 1
    }
    awk -v target="$target" -v seconds="$seconds" -v kept="$(find "$corpus" -type f | wc -l)" '
        /^stat::number_of_executed_units:/ { inputs += $2; ++ran }
        /^stat::average_exec_per_sec:/ { rate += $2 }
        END {
            printf "fuzz: %s: %d inputs in %d processes (%d a second in all, %d in each); the corpus holds %d\n",
                target, inputs, ran, inputs / seconds, ran ? rate / ran : 0, kept
        }' "$build/fuzz-$target.log"
done
echo "fuzz: no faults found"
