# Drives the CMake presets. `make` builds the Linux module and tools,
# `make test` builds and runs every test of every preset, `make check` the
# quick tier of them, `make demo` shows the gauge at work on its built-in flight.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build build-linux check coverage build-asan build-fuzz build-wasm test demo fuzz bench proof web serve screenshots dist dist-unlocked format clean

all: build

deps:
	@./scripts/install-deps

# Each preset builds alone: the Windows build draws its bezel bitmap with a
# native bezelgen of its own.
build: build-linux
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32

build-linux: deps
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux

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

# The quick tier: the tests labelled `quick` (unit and table tests, the
# page's host in Node; no browser, no Wine, no sanitizer build).
check: build-linux build-wasm
	@ctest --preset check-wasm
	@ctest --preset check-linux

# Line and branch coverage, a report and not a gate (docs/testing.md): the
# linux preset's tests with gcov's counters (the coverage preset) for src,
# hostkit and tools, read by gcovr through scripts/gcov-as-text; counts files
# a killed process left half-written are taken out first, and named. web/
# by V8's own counts: the wasm preset's tests, the Node ones
# (NODE_V8_COVERAGE) and the browser ones (OXR_PAGE_COVERAGE, page.js mapped
# back to web/). In build/coverage/report: html/index.html (every file, line
# by line), lines.txt and branches.txt (each file's share), web.txt (each
# file of web/, then each folder), and gcov-errors.txt for any counts a
# test's process could not write. The figures per folder go to docs/figures.md.
COVERAGE := build/coverage/report
GCOVR := gcovr --gcov-executable $(CURDIR)/scripts/gcov-as-text
coverage: build-wasm
	@cmake --preset coverage >/dev/null
	@cmake --build --preset coverage
	@find build/coverage -name '*.gcda' -delete
	@rm -rf $(COVERAGE) && mkdir -p $(COVERAGE)/html
	@GCOV_ERROR_FILE=$(CURDIR)/$(COVERAGE)/gcov-errors.txt ctest --preset coverage --output-log $(COVERAGE)/ctest.log \
		>/dev/null || echo "coverage: some tests failed under gcov's counters (build/coverage/report/ctest.log)"
	@./scripts/drop-damaged-counts build/coverage $(COVERAGE)/damaged-counts.txt
	@$(GCOVR) --root . --object-directory build/coverage --exclude-directories 'build/coverage/CMakeFiles/[0-9]' \
		--filter 'src/' --filter 'hostkit/' --filter 'tools/' --exclude-throw-branches --exclude-unreachable-branches \
		--json $(COVERAGE)/coverage.json --html-details $(COVERAGE)/html/index.html --print-summary
	@gcovr --add-tracefile $(COVERAGE)/coverage.json --txt $(COVERAGE)/lines.txt
	@gcovr --add-tracefile $(COVERAGE)/coverage.json --branches --txt $(COVERAGE)/branches.txt
	@OXR_PAGE_COVERAGE=$(CURDIR)/$(COVERAGE)/page-v8 NODE_V8_COVERAGE=$(CURDIR)/$(COVERAGE)/node-v8 \
		ctest --preset wasm --output-log $(COVERAGE)/web-tests.log >/dev/null || \
		echo "coverage: some web tests failed (build/coverage/report/web-tests.log)"
	@node tests/web/line_coverage.mjs $(CURDIR) $(COVERAGE)/node-v8 $(COVERAGE)/page-v8 build/wasm/site/page.js \
		build/wasm/page.js.map > $(COVERAGE)/web.txt
	@$(SECTION) coverage "make coverage: the lines the tests run, per folder" ./bench/coverage-per-folder $(COVERAGE)
	@$(WRITE_FIGURES)
	@echo "coverage: build/coverage/report/html/index.html"

# Fuzzes sessions for FUZZ_SECONDS from the committed corpus (tests/fuzz/corpus).
# New inputs go to build/fuzz/corpus-new, failing ones to build/fuzz/faults.
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	@$(SECTION) fuzz "make fuzz: the session fuzzer" ./bench/fuzz-sessions $(FUZZ_SECONDS)
	@$(WRITE_FIGURES)

# Each measurement's output is a section of docs/figures.md, with the load
# average beside it: bench/write-figures says how a bench adds its figures.
FIGURES := build/figures
SECTION := ./bench/run-section $(FIGURES)
WRITE_FIGURES := ./bench/write-figures $(FIGURES) docs/figures.md

# Times and counts updateReadout in every mode and speed source; the desk
# host's helper process and peak memory; the page's start-up, live flight and
# profile reader. Writes docs/figures.md.
bench: build build-wasm
	@rm -f $(FIGURES)/bench-*.txt
	@$(SECTION) bench-10-instructions "make bench: instructions per update, and the sizes of the modules" \
		./bench/count-instructions build/linux
	@$(SECTION) bench-20-readout-times "make bench: updateReadout timed by Google Benchmark" \
		./build/linux/readout_bench --benchmark_color=false
	@$(SECTION) bench-30-helper "make bench: the helper process of the desk host" ./build/linux/flight_helper_bench
	@$(SECTION) bench-35-desk-text "make bench: desk host text, changing vs steady readout" ./build/linux/desk_text_bench
	@$(SECTION) bench-40-desk-memory "make bench: the peak memory of the desk host" ./bench/desk-host-memory build/linux
	@$(SECTION) bench-50-page "make bench: the start-up of the page" node tests/web/page_bench.mjs build/wasm
	@$(SECTION) bench-60-flight "make bench: the live flight" node tests/web/flight_bench.mjs build/wasm
	@$(SECTION) bench-62-seek "make bench: cold seeks and a long flight's readings saved" \
		node tests/web/seek_bench.mjs build/wasm
	@$(SECTION) bench-70-profile-reader "make bench: the profile reader of the page" node tests/web/profile_bench.mjs
	@$(SECTION) bench-80-panel-editor "make bench: the panel editor's core" node tests/web/panel_cfg_bench.mjs
	@$(SECTION) bench-85-panel-page "make bench: large panels in the page" node tests/web/panel_bench.mjs build/wasm
	@$(WRITE_FIGURES)

# The differential run: PROOF_SESSIONS generated sessions of 300 steps (over
# 100,000 updates) on the Linux module and on the Windows one under Wine at
# each x87 precision, every trace compared byte for byte.
PROOF_SESSIONS ?= 850
proof: build
	@$(SECTION) proof "make proof: the differential run" ./tests/differential/run-differential $(PROOF_SESSIONS) 300
	@$(WRITE_FIGURES)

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
	@cmake --build --preset win32 --target release_zip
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
