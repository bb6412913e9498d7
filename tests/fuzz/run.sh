#!/usr/bin/env bash
# Runs each fuzz target for a set time, one after the other, starting from its seeds in
# tests/fuzz/<name>/ and the corpus it has grown so far, and prints what each did. A finding
# stops the run with status 1 and leaves the input in <build>/fuzz-findings/<name>/.
# usage: run.sh BUILD_DIR SECONDS_PER_TARGET [NAME...]
set -euo pipefail
build=$1
seconds=$2
shift 2
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(script definitions settings own_settings numbers png replay link_server
                                    link_channel)
here=$(cd "$(dirname "$0")" && pwd)
# System libraries keep caches for the life of the process; they are not the game's leaks.
export LSAN_OPTIONS=suppressions=$here/../lsan.supp:print_suppressions=0

declare -A maxLen=([script]=16384 [definitions]=4096 [settings]=4096 [own_settings]=4096
              [numbers]=256 [png]=65536
              [replay]=16384 [link_server]=4096 [link_channel]=4096)
total=0
for name in "${names[@]}"; do
    corpus=$build/fuzz-corpus/$name
    findings=$build/fuzz-findings/$name
    log=$build/fuzz-$name.log
    mkdir -p "$corpus" "$findings"
    # A pass loop that never ends shows as a timeout; a few hundred passes of a busy stage
    # take seconds under the sanitizers on a loaded machine.
    args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=120 -rss_limit_mb=2048
          -malloc_limit_mb=512 -max_len="${maxLen[$name]}" -artifact_prefix="$findings/")
    [ -f "$here/$name.dict" ] && args+=(-dict="$here/$name.dict")
    if ! "$build/velnor-fuzz-$name" "${args[@]}" "$corpus" "$here/$name" > "$log" 2>&1; then
        tail -n 40 "$log"
        echo "velnor-fuzz-$name: a finding; the input is in $findings (whole log: $log)"
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    edges=$(grep -o 'Loaded [0-9]* modules *([0-9]* inline 8-bit counters' "$log" |
            grep -o '([0-9]*' | tr -d '(' | head -n 1)
    done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' <<< "$done" | grep -o '[0-9]*')
    ft=$(grep -o 'ft: [0-9]*' <<< "$done" | grep -o '[0-9]*')
    corp=$(grep -o 'corp: [0-9]*' <<< "$done" | grep -o '[0-9]*')
    echo "velnor-fuzz-$name: $runs executions in ${seconds} s, no finding;" \
         "coverage $cov of $edges edges, $ft features, corpus of $corp inputs"
    total=$((total + runs))
done
echo "fuzzing: $total executions in all, no finding"
