#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz, each for the same number of seconds.
#
#   tests/fuzz/run-fuzz.sh BUILD_FOLDER SECONDS_PER_TARGET [TARGET...]
#
# The seed corpora are made afresh at every run from the files the program really reads:
# the example compositions, the example compositions of the help pages, the help files and
# each of their pages, the library files, the generator settings examples, and every input
# kept under tests/fuzz/regressions. What a fuzzer learns goes to BUILD_FOLDER/corpus/TARGET
# and is kept between runs. A hang counts as a failure (-timeout), and so does an input that
# makes a target use too much memory (-rss_limit_mb).
#
# When a target fails, the input that broke it is in BUILD_FOLDER/fuzz-artifacts/TARGET/;
# once the fault is mended, copy that file to tests/fuzz/regressions/TARGET/ so that
# FuzzRegressionTest replays it for ever after.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:?usage: run-fuzz.sh BUILD_FOLDER SECONDS_PER_TARGET [TARGET...]}
seconds=${2:?usage: run-fuzz.sh BUILD_FOLDER SECONDS_PER_TARGET [TARGET...]}
shift 2
build=$(cd "$build" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in fuzz_compose fuzz_help fuzz_generator_settings fuzz_library; do
    [ -x "$build/tests/fuzz/$t" ] && targets+=("$t")
  done
fi

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_compose,fuzz_help,fuzz_generator_settings,fuzz_library}

# Compositions: the examples, and the examples of the help pages (between "$T$" codes, each
# "$C$" a line break, other codes left out).
cp "$source_dir"/examples/*.txt "$seeds/fuzz_compose/"
for f in "$source_dir"/help/help*.txt; do
  name=$(basename "$f" .txt)
  tr -d '\r\n' <"$f" | awk -v out="$seeds/fuzz_compose/$name-example-" '
    BEGIN { RS = "[$]T[$]" }
    NR % 2 == 0 {
      gsub(/[$]C+[$]/, "\r\n"); gsub(/[$][^$]*[$]/, "")
      file = out NR ".txt"; printf "%s", $0 > file; close(file)
    }'
done

# Help files whole, and each page on its own.
cp "$source_dir"/help/help*.txt "$seeds/fuzz_help/"
for f in "$source_dir"/help/help*.txt; do
  name=$(basename "$f" .txt)
  tr -d '\r\n' <"$f" | awk -v out="$seeds/fuzz_help/$name-page-" '
    BEGIN { RS = "[$]P" }
    NR > 1 { file = out NR ".txt"; printf "$P%s", $0 > file; close(file) }'
done

# Library files (the folder's own files, not its placeholder).
find "$source_dir/library" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$seeds/fuzz_library/" \;
cp "$source_dir/tests/core/library-sample.txt" "$seeds/fuzz_library/" 2>/dev/null || true

# Generator settings files.
cp "$source_dir"/examples/generator/*.txt "$seeds/fuzz_generator_settings/"

# Every input that once broke a target seeds it again.
for t in fuzz_compose fuzz_help fuzz_generator_settings fuzz_library; do
  if [ -d "$here/regressions/$t" ]; then
    find "$here/regressions/$t" -type f ! -name '.*' -exec cp {} "$seeds/$t/" \;
  fi
done

# The longest input each target is given: enough for a long composition, a whole help file,
# a settings file, and a library file of some hundreds of methods.
max_len() {
  case $1 in
    fuzz_compose) echo 8192 ;;
    fuzz_help) echo 32768 ;;
    fuzz_generator_settings) echo 4096 ;;
    fuzz_library) echo 16384 ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/fuzz-artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  # The words of each file's language, so that mutations make words the program reads.
  dict=$here/${t#fuzz_}.dict
  echo "== $t: ${seconds}s"
  if ! "$build/tests/fuzz/$t" "$corpus" "$seeds/$t" -dict="$dict" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len="$(max_len "$t")" \
      -len_control=0 -artifact_prefix="$artifacts/" -print_final_stats=1 >"$build/$t.log" 2>&1; then
    echo "$t FAILED; its log is $build/$t.log and the input that broke it is in $artifacts/:"
    ls "$artifacts"
    grep -E 'ERROR|SUMMARY|Test unit written' "$build/$t.log" | head -5 || true
    status=1
  else
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$build/$t.log" | tr '\n' ' '
    echo
  fi
done
exit $status
