# Drives the CMake presets. `make` builds the Linux module and tools,
# `make test` builds and runs every test of every preset, `make demo` shows
# the gauge at work on its built-in flight.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build build-asan test demo clean

all: build

deps:
	@./scripts/install-deps

# The Windows module takes the bezel bitmap from the Linux build, so after it.
build: deps
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32

build-asan: deps
	@cmake --preset linux-asan >/dev/null
	@cmake --build --preset linux-asan

# The sanitizer run and the Windows module under Wine first, the plain Linux
# run last, so that its summary ends the output.
test: build build-asan
	@ctest --preset linux-asan
	@ctest --preset win32
	@ctest --preset linux

# The built-in flight: a line per update in build/demo/flight.csv, a frame
# every 10 s in build/demo/frames, the last one and a contact sheet.
demo: build
	@rm -rf build/demo && mkdir -p build/demo
	@./build/linux/gaugehost --log build/demo/flight.csv --frames build/demo/frames \
		--png build/demo/final.png --sheet build/demo/sheet.png --scale 2
	@echo "The readout every 20 seconds of the flight (all of it in build/demo/flight.csv):"
	@awk -F, 'NR > 1 && $$1 >= t { printf "  %6.1f s  %-10s %-5s %s\n", $$1, $$2, $$3, $$4; t += 20 }' build/demo/flight.csv

clean:
	@rm -rf build
