# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test. Both first install the Debian packages they need.

BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev \
                  fonts-dejavu-core nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil x11-utils
# The browser build (emscripten, offline: none of its ports) and its tests in
# headless Chromium; playwright-core comes from npm, pinned in tests/web.
WEB_PACKAGES   := emscripten chromium gzip
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build build-game build-asan deps test-deps art bench clean web web-deps \
        web-tools web-test-deps

play: deps build-game
	./build/vendra

test: test-deps web-test-deps build build-asan web
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS) -LE window
	cd build-web && ctest --output-on-failure -j$(JOBS) -L web

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS)

# Only the game and the scenario runner, for a quick start.
build-game:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS) --target vendra vendra-sim

build-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVENDRA_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)

# The game for the browser, into build-web/: index.html, vendra.js and
# vendra.wasm, Data/ with the pictures and their pack, and vendra-sim.js for
# node. The desktop build's vendra-pack makes the pack at build time.
# emscripten's optimiser finds its JavaScript parser through NODE_PATH.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web: web-deps web-tools
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DVENDRA_PACK_TOOL=$(CURDIR)/build/vendra-pack -DVENDRA_NATIVE_SIM=$(CURDIR)/build/vendra-sim
	$(EMSCRIPTEN_ENV) cmake --build build-web -j$(JOBS)

web-tools:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS) --target vendra-pack vendra-sim

bench: deps build
	for b in build/bench/*_bench; do $$b; done

# Regenerates the pictures in Data/ from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

test-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(WEB_PACKAGES)

web-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(WEB_PACKAGES)

# playwright-core as the lock file pins it (it drives Debian's chromium).
web-test-deps: tests/web/node_modules/.package-lock.json
tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

clean:
	rm -rf build build-asan build-web
