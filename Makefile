# The project's front door: `make run` and `make check` set up everything they need.
.PHONY: deps program-deps build run check builds bench package monkey fuzz clean

JOBS ?= $(shell nproc)

# Everything: the program's packages and those of the tests, the bench and the Debian package.
deps:
	scripts/install-deps

program-deps:
	scripts/install-deps program

# The program alone: a player need not wait for the test suites, nor for their packages.
build: program-deps
	cmake --preset default
	cmake --build --preset default --target velmorant -j $(JOBS)

# Started in the build folder, the program finds the march (musik1.mid) composed there.
run: build
	cd build && ./velmorant

# The optimised program (with the bench's baseline) and, under the sanitizers, the program and
# the tests build warning-free, then every test runs under the sanitizers. The package tests build
# the Debian package from build/ (the optimised program). Here a test that cannot get what it
# needs (root, a private server, a tool) fails instead of skipping (VELMORANT_CHECK).
# Each test has its own servers and displays: TEST_JOBS run side by side, the longest first.
# The packages only the tests need install while both configurations build, at the lowest
# priority: the install has until the tests start, the build is what they wait for.
TEST_JOBS ?= 3
check: program-deps
	nice -n 19 scripts/install-deps tests & installing=$$!; \
	$(MAKE) --no-print-directory builds; built=$$?; \
	wait $$installing && exit $$built
	VELMORANT_CHECK=1 ctest --preset asan -j $(TEST_JOBS)

builds:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	cmake --preset asan -DVELMORANT_PACKAGE_BUILD_DIR=$(CURDIR)/build
	cmake --build --preset asan -j $(JOBS)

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
	cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run build-fuzz/fuzz_midifile $(or $(SECONDS),60)

clean:
	rm -rf build build-asan build-fuzz
