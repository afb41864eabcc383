# The one entry point: `make test` installs what is missing, builds and runs every test
# under AddressSanitizer and UndefinedBehaviorSanitizer. `make run`, `make install` and
# `make package` use the optimized program, built in a folder of its own.
BUILD_DIR ?= build
RELEASE_DIR ?= build-release
BENCH_DIR ?= build-bench
TSAN_DIR ?= build-tsan
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench run clean release-configure release install package

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DKESTRUNE_SANITIZE=ON

# The optimized program: Release, no sanitizers, neither tests nor benchmarks.
release-configure: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_SANITIZE=OFF \
	  -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCH=OFF

release: release-configure
	cmake --build $(RELEASE_DIR) -j $(JOBS)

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

# The start-up benchmark shows the real program on a virtual display. bench/program-figures
# times the optimized program and the test build's side by side, so both are built (the test
# build only its program).
bench: release configure
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_SANITIZE=OFF \
	  -DKESTRUNE_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrune
	@for b in $(BENCH_DIR)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; scripts/run-on-display "$$b" || exit 1; fi; done
	@echo "== bench/program-figures"
	scripts/run-on-display bench/program-figures $(BENCH_DIR)/bench/tools/make-site \
	  $(RELEASE_DIR)/bin/kestrune $(BUILD_DIR)/bin/kestrune
	@echo "== bench/compare"
	BENCH_DIR=$(BENCH_DIR) bench/compare

# `make run PROJECT=path/site.ksp` opens that project; without it the newest recent project
# opens when it still exists, else a new one. The browser engine cannot use its sandbox as
# root, so it is switched off there.
PROJECT ?=
run: release
	@if [ "$$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; \
	  scripts/run-kestrune $(RELEASE_DIR)/bin/kestrune "$(PROJECT)"

# `make install PREFIX=/opt/kestrune` (default /usr/local); DESTDIR stages it elsewhere.
install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

# The Debian package, written to $(RELEASE_DIR); scripts/check-package checks it.
package: release
	cd $(RELEASE_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) $(BENCH_DIR) $(TSAN_DIR)
