# Entry points: make play | test | bench | asan | clean.
# build/ is the RelWithDebInfo tree; build-asan/ has AddressSanitizer + UBSan, assertions on, no benchmarks.

BUILD_DIR := build
ASAN_DIR := build-asan
JOBS := $(shell nproc)
# Per test, so that a hung test fails on its own instead of stalling the whole run.
TEST_TIMEOUT := 300
ARGS ?=

CTEST = ctest --output-on-failure --no-tests=error --timeout $(TEST_TIMEOUT) -j$(JOBS)

.PHONY: all deps configure build play test bench asan clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

play: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target driftwood
	$(BUILD_DIR)/app/driftwood play $(ARGS)

test: build
	$(CTEST) --test-dir $(BUILD_DIR)

bench: build
	@set -e; for bench in $(BUILD_DIR)/bench/bench_*; do \
	  if [ -x "$$bench" ]; then echo "== $$bench"; "$$bench"; fi; \
	done

# -O1 keeps the sanitized tests quick without losing assertions (Debug) or readable stacks.
asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DDW_SANITIZE=ON -DDW_BUILD_BENCH=OFF
	cmake --build $(ASAN_DIR) -j$(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) --test-dir $(ASAN_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
