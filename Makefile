# The one entry point: `make test` installs what is missing, builds and runs every test
# under AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
TSAN_DIR ?= build-tsan
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench run clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DKESTRUNE_SANITIZE=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The tests of the worker threads (the build engine, the updater, the worker message queue)
# run a second time under ThreadSanitizer, in a build folder of their own, to check for races.
TSAN_TESTS = engine_tests updater_tests app_records_tests
test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DKESTRUNE_TSAN=ON -DKESTRUNE_BUILD_BENCH=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) -L '^(engine_tests|updater_tests|app_records_tests)$$'

# The start-up benchmark shows the real program on a virtual display.
bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_SANITIZE=OFF \
	  -DKESTRUNE_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BENCH_DIR)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; scripts/run-on-display "$$b" || exit 1; fi; done
	@echo "== bench/compare"
	BENCH_DIR=$(BENCH_DIR) bench/compare

# `make run PROJECT=path/site.ksp` opens that project; without it the newest recent project
# opens when it still exists, else a new one. The browser engine cannot use its sandbox as
# root, so it is switched off there; the build carries the sanitizers, whose new-delete and
# leak checks the engine's own libraries trip (not ours to mend), so those two are off.
PROJECT ?=
run: build
	@if [ "$$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; \
	  export ASAN_OPTIONS="$${ASAN_OPTIONS:-new_delete_type_mismatch=0:detect_leaks=0}"; \
	  scripts/run-kestrune $(BUILD_DIR)/bin/kestrune "$(PROJECT)"

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(TSAN_DIR)
