# One-command entry points; see README.md.
DEBUG_DIR   ?= build/debug
RELEASE_DIR ?= build/release
TSAN_DIR    ?= build/tsan
JOBS        ?= $(shell nproc)

.PHONY: all deps configure test test-tsan build bench fuzz run format clean

all: build

deps:
	tools/install-deps

configure: deps
	cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_WERROR=ON

build: configure
	cmake --build $(DEBUG_DIR) -j $(JOBS)

# One test more than JOBS: the tests that run the program under Xvfb spend part of their time
# waiting on it and on the emulator, and they start first.
test: build test-tsan
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $$(( $(JOBS) + 1 ))

# The usb library runs threads of its own: its tests also run under ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_TSAN=ON -DQEL_WERROR=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_usb
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_DIR)/tests/usb/test_usb

# Every fuzz target for FUZZ_SECONDS each (tests/fuzz/README.md); make test replays their inputs.
FUZZ_SECONDS ?= 60
fuzz:
	tools/install-deps fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) tests/fuzz/run-fuzz $(FUZZ_TARGETS)

# Qel against emulated programmers (tools/run-qel): the program, the emulator and the data are
# built, none of the tests.
run: configure
	cmake --build $(DEBUG_DIR) -j $(JOBS) --target run-qel-parts
	tools/run-qel $(DEBUG_DIR)

bench: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	cmake --build $(RELEASE_DIR) --target run-benchmarks

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
