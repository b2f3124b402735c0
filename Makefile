# The project's front door: `make run` and `make check` set up everything they need.
.PHONY: deps build run check clean

JOBS ?= $(shell nproc)

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/velmorant

check: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j 1

clean:
	rm -rf build build-asan
