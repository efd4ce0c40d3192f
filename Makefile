# The two commands of the README:
#   make run    installs what is missing, builds and runs the main job
#   make test   installs what is missing, builds and runs every test, then the core tests
#               again under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz
#               target briefly (`make fuzz` runs them longer)
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs: briefly in `make test`, longer in `make fuzz`.
FUZZ_SHORT_SECONDS ?= 15
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-release test-sanitize fuzz-build fuzz-short fuzz bench format-check install clean
# Where `make install` puts the programs and their data.
PREFIX ?= /usr/local

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# With a display the desktop program starts; without one the command line rings an example
# composition and prints its rows and analysis.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  $(BUILD)/app/tollmarch; \
	else \
	  $(BUILD)/app/tollmarch-cli ring examples/cambridge-major-wrong-home.txt; \
	fi

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLLMARCH_SANITIZE=ON -DTOLLMARCH_CORE_ONLY=ON

test-sanitize: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	@# One process for the whole suite, so that the permutation tables the tests share are
	@# built once rather than once per test (slow under the sanitizers).
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(SAN_BUILD)/tests/core_tests --gtest_brief=1

format-check:
	@files=$$(git ls-files '*.cpp' '*.h'); \
	if command -v clang-format >/dev/null; then clang-format --dry-run --Werror $$files; fi

# The libFuzzer targets of tests/fuzz, built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; tests/fuzz/run-fuzz.sh makes their seed corpora and runs them.
$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTOLLMARCH_FUZZ=ON

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# About a minute in all; part of `make test`.
fuzz-short: fuzz-build
	tests/fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SHORT_SECONDS)

fuzz: fuzz-build
	tests/fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test: test-release test-sanitize fuzz-short format-check

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
