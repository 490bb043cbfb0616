# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded
# time, all at once, from the seed corpus in fuzz/corpus. A crash leaves its
# input in build-fuzz/crashes and fails the run. Sourced by scripts/test.

vantora_run_fuzz() {
    local seconds="${VANTORA_FUZZ_SECONDS:-60}"
    local dir="$root/build-fuzz"
    CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORA_FUZZ=ON >/dev/null
    cmake --build "$dir" -j "$jobs" --target fuzz_formula fuzz_report_definition fuzz_command_line fuzz_csv
    rm -rf "$dir/crashes"
    mkdir -p "$dir/crashes"
    local pids=() target failed=0
    for target in formula report_definition command_line csv; do
        # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
        rm -rf "$dir/corpus-$target"
        mkdir -p "$dir/corpus-$target"
        # Formulas are tried at full length from the start, past the limit
        # of 10,000 characters: deep nesting needs long inputs.
        local extra=()
        [ "$target" = formula ] && extra=(-len_control=0 -max_len=12000)
        ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=16384 "${extra[@]}" \
            -artifact_prefix="$dir/crashes/$target-" -print_final_stats=1 \
            "$dir/corpus-$target" "$root/fuzz/corpus/$target" >"$dir/fuzz-$target.log" 2>&1 &
        pids+=($!)
    done
    local i=0
    for target in formula report_definition command_line csv; do
        if wait "${pids[$i]}"; then
            echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz-$target.log" | grep -o '[0-9]*$') runs, no crash"
        else
            echo "fuzz_$target found a crash; its input is in $dir/crashes:" >&2
            tail -n 40 "$dir/fuzz-$target.log" >&2
            failed=1
        fi
        i=$((i + 1))
    done
    return "$failed"
}
