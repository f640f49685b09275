# Drives the CMake presets. `make` builds the Linux module and tools,
# `make test` builds and runs every test of every preset, `make demo` shows
# the gauge at work on its built-in flight.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build build-asan build-fuzz build-wasm test demo fuzz bench proof web serve screenshots dist dist-unlocked format clean

all: build

deps:
	@./scripts/install-deps

# Each preset builds alone: the Windows build draws its bezel bitmap with a
# native bezelgen of its own.
build: deps
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32

build-asan: deps
	@cmake --preset linux-asan >/dev/null
	@cmake --build --preset linux-asan

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

# The sanitizer run, the Windows module under Wine and the fuzzer's corpus
# first, the plain Linux run last, so that its summary ends the output.
test: build build-asan build-fuzz build-wasm
	@ctest --preset linux-asan
	@ctest --preset win32
	@ctest --preset fuzz
	@ctest --preset wasm
	@ctest --preset linux

# Fuzzes sessions for FUZZ_SECONDS from the committed corpus (tests/fuzz/corpus).
# New inputs go to build/fuzz/corpus-new, failing ones to build/fuzz/faults.
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	@mkdir -p build/fuzz/corpus-new build/fuzz/faults
	@./build/fuzz/session_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 \
		-artifact_prefix=build/fuzz/faults/ build/fuzz/corpus-new tests/fuzz/corpus

# Times and counts updateReadout in every mode and speed source; the desk
# host's helper process and peak memory; the page's start-up and profile reader.
bench: build build-wasm
	@./build/linux/readout_bench
	@./bench/count-instructions build/linux
	@./build/linux/flight_helper_bench
	@./bench/desk-host-memory build/linux
	@node tests/web/page_bench.mjs build/wasm
	@node tests/web/flight_bench.mjs build/wasm
	@node tests/web/profile_bench.mjs

# The differential run: PROOF_SESSIONS generated sessions of 300 steps (over
# 100,000 updates) on the Linux module and on the Windows one under Wine at
# each x87 precision, every trace compared byte for byte.
PROOF_SESSIONS ?= 850
proof: build
	@./tests/differential/run-differential $(PROOF_SESSIONS) 300

# The built-in flight: a line per update in build/demo/flight.csv, a frame
# every 10 s in build/demo/frames, the last one and a contact sheet.
demo: build web
	@rm -rf build/demo && mkdir -p build/demo
	@./build/linux/gaugehost --log build/demo/flight.csv --frames build/demo/frames \
		--png build/demo/final.png --sheet build/demo/sheet.png --scale 2
	@echo "The readout every 20 seconds of the flight (all of it in build/demo/flight.csv):"
	@awk -F, 'NR > 1 && $$1 >= t { printf "  %6.1f s  %-10s %-5s %s\n", $$1, $$2, $$3, $$4; t += 20 }' build/demo/flight.csv
	@echo "The gauge live in a browser: open build/web/index.html, or run \`make serve\`."

# The page: the gauge as WebAssembly with its host in JavaScript (web/), in
# its own preset with the desk host and the Linux module its tests compare with.
build-wasm: deps
	@cmake --preset wasm >/dev/null
	@cmake --build --preset wasm

# build/web: the page as a static folder, for any web server or the file system.
web: build-wasm
	@node web/tools/stage-site.mjs build/wasm/site build/web

# The README's pictures of the page, at a desktop's width and a phone's:
# docs/web-page-desktop.png and docs/web-page-phone.png.
screenshots: build-wasm
	@node web/tools/screenshots.mjs build/wasm/site docs

# Serves build/web on 127.0.0.1 only (WEB_PORT, default 8080; 0 for any free port).
WEB_PORT ?= 8080
serve: web
	@node web/tools/serve.mjs build/web $(WEB_PORT)

# The release for pilots: the win32 build's zip of the module the tests check,
# README.txt, panel.cfg.txt and the page (Preview/), and its SHA-256, in build/dist; beside the
# browser page too when there is one (build/web). A tree with changes its commit does not hold
# gives OXR.Frugalyzer-<version>-dirty.zip. Two at once wait for each other (flock), so that
# each ends with a whole zip.
dist:
	@mkdir -p build
	@flock build/dist.lock $(MAKE) dist-unlocked

dist-unlocked: build
	@rm -rf build/dist && mkdir -p build/dist
	@cp build/win32/dist/release/OXR.Frugalyzer-*.zip build/win32/dist/release/OXR.Frugalyzer-*.zip.sha256 build/dist/
	@cd build/dist && sha256sum --check --quiet OXR.Frugalyzer-*.zip.sha256
	@if [ -d build/web ]; then rm -f build/web/OXR.Frugalyzer-*.zip build/web/OXR.Frugalyzer-*.zip.sha256 && \
		cp build/dist/OXR.Frugalyzer-*.zip build/dist/OXR.Frugalyzer-*.zip.sha256 build/web/ && \
		node web/tools/stage-site.mjs --release-flag build/web; fi
	@sed 's|  |  build/dist/|' build/dist/OXR.Frugalyzer-*.zip.sha256
	@if ls build/dist/OXR.Frugalyzer-*-dirty.zip >/dev/null 2>&1; then \
		echo "make dist: the tree has changes its commit does not hold: the zip is marked -dirty"; fi

# Puts every C++ and JavaScript source into the tree's dialect (.clang-format).
format: deps
	@git ls-files '*.cpp' '*.h' '*.js' '*.mjs' | xargs clang-format-14 -i

clean:
	@rm -rf build
