#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in build-fuzz/ (only when
# something changed; the build is shared by both modes) and runs one of them.
#
#   fuzz/run_fuzz.sh [description|png|layout|bmp|keys|bmfont|lint|bdf|pcf|psf] --short
#            a bounded, fixed-seed run from a scratch copy of the seed corpus; what the
#            test suite runs (CTest: fuzz_description_short, fuzz_png_short,
#            fuzz_layout_short, fuzz_bmp_short, fuzz_keys_short,
#            fuzz_bmfont_short, fuzz_lint_short, fuzz_bdf_short, fuzz_pcf_short, fuzz_psf_short)
#   fuzz/run_fuzz.sh [description|png|layout|bmp|keys|bmfont|lint|bdf|pcf|psf] --long
#            ten minutes (FUZZ_SECONDS overrides) on build-fuzz/corpus-TARGET/, which
#            starts as the seeds and keeps what the runs find
# The target defaults to description. The description and key-script seeds are committed
# in fuzz/corpus/description/ and fuzz/corpus/keys/; the PNG and BMP seeds are the PNG and
# BMP suites of the shared test data (GRIDFONT_TESTDATA, else ../shared/testdata), read
# where they lie and never copied in.
# Extra arguments after the mode go to libFuzzer. Crash inputs land in build-fuzz/artifacts/.
# Exit codes: 0 clean, 77 when clang or its fuzzer runtime is missing (CTest: skipped),
# anything else a build failure or a finding.
set -euo pipefail

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$project_root/build-fuzz"
target=description
case "${1:-}" in
description | png | layout | bmp | keys | bmfont | lint | bdf | pcf | psf)
    target=$1
    shift
    ;;
esac
testdata="${GRIDFONT_TESTDATA:-$project_root/../shared/testdata}"
# Per target: seeds, dictionary, longest input, and the short run's inputs and seconds.
dictionary=
case "$target" in
png)
    seeds="$testdata/pngsuite"
    dictionary="$project_root/fuzz/png.dict"
    max_len=200000 short_runs=20000 short_seconds=40
    ;;
layout)
    seeds="$project_root/fuzz/corpus/layout"
    dictionary="$project_root/fuzz/layout.dict"
    max_len=2048 short_runs=20000 short_seconds=40
    ;;
bmp)
    seeds="$testdata/bmpsuite"
    max_len=70000 short_runs=3000 short_seconds=20
    ;;
keys)
    seeds="$project_root/fuzz/corpus/keys"
    dictionary="$project_root/fuzz/keys.dict"
    max_len=1024 short_runs=20000 short_seconds=20
    ;;
bmfont)
    seeds="$project_root/fuzz/corpus/bmfont"
    dictionary="$project_root/fuzz/bmfont.dict"
    max_len=4096 short_runs=20000 short_seconds=12
    ;;
bdf)
    seeds="$project_root/fuzz/corpus/bdf"
    dictionary="$project_root/fuzz/bdf.dict"
    max_len=4096 short_runs=20000 short_seconds=12
    ;;
pcf | psf)
    # One-bit font files written by the tests' writers (make_bitmap_seeds), plain and gzip.
    seeds="$project_root/fuzz/corpus/$target"
    dictionary="$project_root/fuzz/$target.dict"
    max_len=4096 short_runs=20000 short_seconds=12
    ;;
lint)
    # Both kinds of font file the linter reads.
    seeds="$project_root/fuzz/corpus/description $project_root/fuzz/corpus/bmfont"
    dictionary="$project_root/fuzz/description.dict"
    max_len=4096 short_runs=20000 short_seconds=12
    ;;
*)
    seeds="$project_root/fuzz/corpus/description"
    dictionary="$project_root/fuzz/description.dict"
    max_len=4096 short_runs=20000 short_seconds=40
    ;;
esac

mode=${1:-}
case "$mode" in
--short | --long) shift ;;
*)
    echo "usage: $0 [description|png|layout|bmp|keys|bmfont|lint|bdf|pcf|psf] --short|--long [libFuzzer arguments...]" >&2
    exit 2
    ;;
esac

skip() {
    echo "SKIPPED: $*" >&2
    echo "         install the Debian packages clang and libclang-rt-dev to fuzz" >&2
    exit 77
}

# clang must be able to link a fuzz target: the compiler alone lacks libFuzzer's runtime.
command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1 || skip "clang is not installed"
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n' \
    >"$probe_dir/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2>/dev/null ||
    skip "clang cannot link a libFuzzer target with ASan and UBSan (no compiler-rt runtime)"

# One build at a time: the test suite and a developer may both start one.
mkdir -p "$build_dir"
exec 9>"$build_dir/.build-lock"
flock 9
if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$project_root" -B "$build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDFONT_FUZZ=ON -DGRIDFONT_SANITIZE=ON \
        -DGRIDFONT_TESTS=OFF -DGRIDFONT_BENCH=OFF -DGRIDFONT_WINDOW=OFF >/dev/null
fi
cmake --build "$build_dir" --target "${target}_fuzzer"
flock -u 9

fuzzer="$build_dir/fuzz/${target}_fuzzer"
artifacts="$build_dir/artifacts"
mkdir -p "$artifacts"
# Leaks are findings too; UBSan stops at the first report so libFuzzer saves the input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# libFuzzer ends a crash with exit code 77 by default, which the test suite reads as
# "skipped" (no clang): a finding must fail, so crashes and timeouts end with 1.
limits=(-rss_limit_mb=2560 -max_len=$max_len -timeout=10 -error_exitcode=1 -timeout_exitcode=1
        -artifact_prefix="$artifacts/")
[ -n "$dictionary" ] && limits+=(-dict="$dictionary")

# Every file with an extension under the seed folder (the BMP suite keeps its files in
# subfolders: g/x.bmp becomes g_x.bmp).
copy_seeds() {
    # Seeds may be several folders (the lint target reads both kinds of font file).
    for folder in $seeds; do
        if [ -d "$folder" ]; then
            find "$folder" -type f -name '*.*' -print0 | while IFS= read -r -d '' file; do
                relative=${file#"$folder"/}
                cp "$file" "$1/${relative//\//_}"
            done
        else
            echo "note: no seeds at $folder; fuzzing without them" >&2
        fi
    done
}

if [ "$mode" = --short ]; then
    # A scratch corpus: the committed seeds never change under a test run.
    corpus="$probe_dir/corpus"
    mkdir "$corpus"
    copy_seeds "$corpus"
    "$fuzzer" "${limits[@]}" -seed=1 -runs="${FUZZ_RUNS:-$short_runs}" -max_total_time="$short_seconds" \
        -print_final_stats=1 "$@" "$corpus"
else
    corpus="$build_dir/corpus-$target"
    mkdir -p "$corpus"
    copy_seeds "$corpus"  # a seed edited since the last run brings its new text
    "$fuzzer" "${limits[@]}" -max_total_time="${FUZZ_SECONDS:-600}" -print_final_stats=1 \
        "$@" "$corpus"
fi
