# The project's front door: `make run` and `make check` set up everything they need.
.PHONY: deps build run check bench package monkey fuzz clean

JOBS ?= $(shell nproc)

deps:
	scripts/install-deps

# The program alone: a player need not wait for the test suites.
build: deps
	cmake --preset default
	cmake --build --preset default --target velmorant -j $(JOBS)

# Started in the build folder, the program finds the march (musik1.mid) composed there.
run: build
	cd build && ./velmorant

# Every target of both configurations builds warning-free (code that compiles only under the
# sanitizers cannot land), then every test runs under the sanitizers. The package tests build the
# Debian package from build/ (an optimised build of the program alone). Here a test that cannot
# get what it needs (root, a private server, a tool) fails instead of skipping (VELMORANT_CHECK).
# Each test has its own servers and displays: TEST_JOBS run side by side, the longest first.
TEST_JOBS ?= 3
check: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	cmake --preset asan -DVELMORANT_PACKAGE_BUILD_DIR=$(CURDIR)/build
	cmake --build --preset asan -j $(JOBS)
	VELMORANT_CHECK=1 ctest --preset asan -j $(TEST_JOBS)

# Start-up, transitions, music, printing and memory against a minimal Qt program, N rounds
# (10 unless given).
bench: deps
	cmake --preset default
	cmake --build --preset default --target velmorant velmorant_baseline -j $(JOBS)
	/usr/bin/python3 bench/velbench.py --runs $(or $(N),10)

# build/velmorant_<version>_<arch>.deb
package: deps
	JOBS=$(JOBS) scripts/build-package build

# The monkey on the sanitized program for as long as asked: `make monkey N=20000 SEED=7`
# (events and seed default to those of the monkey in make check).
monkey: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target velmorant
	cd tests/system && VELMORANT_BIN=$(CURDIR)/build-asan/velmorant /usr/bin/python3 monkey.py $(if $(N),--events $(N)) $(if $(SEED),--seed $(SEED))

# The tune file check under libFuzzer for as long as asked: `make fuzz SECONDS=3600` (60 unless given).
fuzz: deps
	tests/fuzz/run build-fuzz $(or $(SECONDS),60)

clean:
	rm -rf build build-asan build-fuzz
