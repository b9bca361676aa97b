#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for FUZZ_SECONDS (default 60) each, after building them with the
# fuzz preset. Seeds come from the shipped files (scenes, scenarios, a fresh store, the models, the short sounds) and
# from fuzz/corpus/; what the fuzzer learns and any reproducer go under build/fuzz/, never
# into the source tree. Exit status 1 when a target found a crash, a hang or a leak of
# memory beyond the limit; the reproducer's path is printed.
#   FUZZ_SECONDS=600 tools/fuzz.sh                 every target for 10 minutes
#   FUZZ_TARGETS="fuzz_scene fuzz_store" tools/fuzz.sh
#   FUZZ_JOBS=4 tools/fuzz.sh                      four fuzzing processes per target
#   FUZZ_PARALLEL=1 tools/fuzz.sh                  one target after the other (default: as
#                                                  many targets at once as there are cores)
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-fuzz_scene fuzz_scene_includes fuzz_scenario fuzz_settings fuzz_store fuzz_ghost fuzz_replay fuzz_model fuzz_sound}
jobs=${FUZZ_JOBS:-1}
parallel_targets=${FUZZ_PARALLEL:-$(nproc)}
build=build/fuzz
# The targets live in the sanitizer build of the tests (the fuzz preset is that tree), so
# after `make test` nothing is compiled again.
bin=build/debug-asan/fuzzers

if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  cmake --preset fuzz >/dev/null || exit 2
  cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" || exit 2
fi

seed() {  # seed TARGET: the read-only seed folder of the target, made afresh
  local t=$1 dir=$build/seeds/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  case $t in
    fuzz_scene)
      cp assets/scenes/*.yaml "$dir"/
      for f in tests/app/scenes/*.yaml; do cp "$f" "$dir/test_$(basename "$f")"; done ;;
    fuzz_scene_includes)
      cp fuzz/corpus/scene_includes/* "$dir"/
      for main in assets/scenes/gameplay_*.yaml; do
        out=$dir/$(basename "$main" .yaml)
        { echo "#=== $(basename "$main")"; cat "$main"
          for inc in $(sed -n 's/^include: *\[\(.*\)\].*/\1/p' "$main" | tr ',' ' '); do
            echo "#=== $inc"; cat "assets/scenes/$inc"
          done; } > "$out"
      done ;;
    fuzz_scenario)
      cp tests/scenarios/*.scn "$dir"/ ;;
    fuzz_settings)
      cp fuzz/corpus/settings/* "$dir"/ ;;
    fuzz_ghost)
      cp fuzz/corpus/ghost/* "$dir"/ ;;
    fuzz_replay)
      cp tests/replays/data/*.fwr "$dir"/ ;;
    fuzz_sound)
      # The short sounds: a long one would slow every run of the decoder down.
      find assets/sounds -name '*.ogg' -size -10k -exec cp {} "$dir"/ \; ;;
    fuzz_model)
      cp assets/models/*.glb "$dir"/ 2>/dev/null
      cp fuzz/corpus/model/* "$dir"/ ;;
    fuzz_store)
      local tmp
      tmp=$(mktemp -d)
      "$bin/make_store_seed" "$tmp" || { rm -rf "$tmp"; return 1; }
      { printf '\x00'; cat "$tmp/saves.db"; } > "$dir/main"
      { printf '\x01'; cat "$tmp/saves.db"; } > "$dir/backup"
      rm -rf "$tmp" ;;
  esac
}

# run_target T: fuzzes T; its verdict goes to $build/status/T (0 clean, 1 findings).
run_target() {
  local t=$1 corpus=$build/corpus/$1 crashes=$build/crashes log=$build/logs/$1.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  echo "fuzz: $t for ${seconds} s (corpus $corpus, log $log)"
  local before after rc execs speed last
  before=$(ls "$crashes" | grep -c "^$t-")
  # Hangs (10 s for one input) and memory beyond 2 GB count as findings like crashes.
  local parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
  "$bin/$t" "$corpus" "$build/seeds/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 "${parallel[@]}" \
    -artifact_prefix="$crashes/$t-" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{s+=$1} END {print s+0}')
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | awk '{s+=$1} END {print s+0}')
  if [ "$execs" = 0 ]; then  # -fork prints no final stats: its last status line instead
    last=$(grep -E '^#[0-9]+: .*exec/s' "$log" | tail -1)
    execs=$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')
    speed=$(echo "$last" | sed -n 's/.*exec\/s \([0-9]*\).*/\1/p')
  fi
  echo "fuzz: $t: $execs runs, $speed runs/s, exit $rc"
  after=$(ls "$crashes" | grep -c "^$t-")
  if [ "$rc" -ne 0 ] || [ "$after" -gt "$before" ]; then
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error)" "$log" | head -5
    for f in $(ls -t "$crashes"/"$t"-* 2>/dev/null | head -$((after - before > 0 ? after - before : 1))); do
      echo "fuzz: $t: reproducer $PWD/$f (run: $bin/$t $f)"
    done
    echo 1 >"$build/status/$t"
  else
    echo 0 >"$build/status/$t"
  fi
}

rm -rf "$build/status"
mkdir -p "$build/status"
for t in $targets; do
  [ -x "$bin/$t" ] || { echo "fuzz: no target $t in $bin"; exit 2; }
  seed "$t" || { echo "fuzz: cannot make the seeds of $t"; exit 2; }
done
running=0
for t in $targets; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel_targets" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
failed=()
for t in $targets; do
  [ "$(cat "$build/status/$t" 2>/dev/null)" = 0 ] || failed+=("$t")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (reproducers in $build/crashes/)"
  exit 1
fi
echo "fuzz: no findings"
