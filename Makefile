# make run: build and start the program in the repo root. make test: build and run every test. The
# builds print CMake's progress and errors; --no-print-directory keeps make's own directory lines out.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
RUN_BUILD ?= build-run
# The compiler cache (when installed) keys on paths below the checkout, not on where it lies.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps build run test test-busy test-asan fuzz bench clean

deps:
	@tools/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) -- --no-print-directory

# The program a user starts: optimised, in a build folder of its own, so it and the test build do not
# rebuild each other.
run: deps
	@cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(RUN_BUILD) -j$(JOBS) --target tarn -- --no-print-directory
	./$(RUN_BUILD)/tarn

test: build
	ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j$(JOBS)

# The whole suite on a busy machine (not in CI): ctest at twice the cores beside a busy loop on every core.
test-busy: build
	tools/run-busy ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j$$(( 2 * $(JOBS) ))

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS) -- --no-print-directory
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --no-tests=error --output-on-failure -j$(JOBS)

fuzz: deps
	tools/run-fuzz

# Optimised (-O2, no sanitizers), not run by CI. Each benchmark prints its figures beside its comparator.
# Only the benchmarks are built (bench/NAME/ gives the target bench_NAME), not the tests.
BENCH_TARGETS := $(patsubst bench/%/CMakeLists.txt,bench_%,$(wildcard bench/*/CMakeLists.txt))
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_BENCH=ON -DTARN_WERROR=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target $(BENCH_TARGETS) -- --no-print-directory
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$$b" || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(RUN_BUILD) build-fuzz
