# Entry points: make play | test | bench | asan | fuzz | clean.
# build/ is the RelWithDebInfo tree; build-asan/ has AddressSanitizer + UBSan, assertions on, no benchmarks;
# build-fuzz/ is a Clang tree with the libFuzzer targets of fuzz/.

BUILD_DIR := build
ASAN_DIR := build-asan
FUZZ_DIR := build-fuzz
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)
# Per test, so that a hung test fails on its own instead of stalling the whole run.
TEST_TIMEOUT := 300
ARGS ?=

CTEST = ctest --output-on-failure --no-tests=error --timeout $(TEST_TIMEOUT) -j$(JOBS)

.PHONY: all deps configure build play test bench asan fuzz clean

all: build

deps:
	@scripts/install-deps

# -g1: file and line for stacks and profiles, without the full debug information's compile time.
configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

play: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target driftwood driftwood-desktop
	$(BUILD_DIR)/app/driftwood play $(ARGS)

test: build
	$(CTEST) --test-dir $(BUILD_DIR)

bench: build
	@set -e; for bench in $(BUILD_DIR)/bench/bench_*; do \
	  if [ -x "$$bench" ]; then echo "== $$bench"; "$$bench"; fi; \
	done

# -O1 keeps the sanitized tests quick without losing assertions (Debug); -g1 keeps file and line in
# the stacks at a fraction of the full debug information's compile time.
asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	  -DDW_SANITIZE=ON -DDW_BUILD_BENCH=OFF
	cmake --build $(ASAN_DIR) -j$(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
	  $(CTEST) --test-dir $(ASAN_DIR)

# Bounded libFuzzer campaigns, one per target. New coverage stays in build-fuzz/corpus/; an input that fails
# is written beside the target's seeds in fuzz/corpus/ (commit it: the tests replay it from then on).
fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DDW_FUZZ=ON -DDW_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz_targets
	@set -e; for target in $(FUZZ_DIR)/fuzz/fuzz_*; do \
	  name=$${target##*/fuzz_}; mkdir -p $(FUZZ_DIR)/corpus/$$name; \
	  echo "== $$name"; \
	  DRIFTWOOD_ASSETS=$(CURDIR)/assets $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=fuzz/corpus/$$name/failed- $(FUZZ_DIR)/corpus/$$name fuzz/corpus/$$name; \
	done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
