# Drives the CMake presets. `make` builds the Linux module and tools,
# `make test` builds and runs every test of every preset, `make demo` shows
# the gauge at work on its built-in flight.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build build-asan test demo clean

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux

build-asan: deps
	@cmake --preset linux-asan >/dev/null
	@cmake --build --preset linux-asan

# The sanitizer run first, the plain one last, so that its summary ends the output.
test: build build-asan
	@ctest --preset linux-asan
	@ctest --preset linux

demo: build
	@./build/linux/gaugehost

clean:
	@rm -rf build
