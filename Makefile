# The two commands of the README:
#   make run    installs what is missing, builds and runs the main job
#   make test   installs what is missing, builds and runs every test, then the core tests
#               again under AddressSanitizer and UndefinedBehaviorSanitizer
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-release test-sanitize bench format-check clean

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

test: test-release test-sanitize format-check

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
