# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test. Both first install the Debian packages they need. `make install`
# installs the game (PREFIX, DESTDIR), `make deb` builds its Debian package.

# libx11-dev and libxext-dev: the window's own shared-memory pixels on X11.
BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libxext-dev nlohmann-json3-dev \
                  libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
# CPack's Debian package: dpkg-shlibdeps finds Depends, file finds the programs.
DEB_PACKAGES   := dpkg-dev file
# python3-pil and fonts-dejavu-core: the art generator, which the tests run
# to check Data/ and src/gfx/text_face.h. openbox: a window manager for the
# fullscreen test only; desktop-file-utils, appstream, lintian: the install
# tests' validators; python3-xlib: the start-up timer
# (tests/window/startup_time.py).
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil fonts-dejavu-core x11-utils \
                  python3-mpmath openbox desktop-file-utils appstream lintian python3-xlib \
                  $(DEB_PACKAGES)
# clang with libFuzzer and the sanitizers' run-time: the fuzzing build.
FUZZ_PACKAGES  := clang libclang-rt-14-dev
# The browser build (emscripten, offline: none of its ports) and its tests in
# headless Chromium; playwright-core comes from npm, pinned in tests/web.
WEB_PACKAGES   := emscripten chromium gzip
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# `make fuzz` runs each harness this long; `make soak` this many ticks.
FUZZ_SECONDS ?= 600
SOAK_TICKS ?= 1000000

.PHONY: play test build build-game build-asan build-fuzz fuzz soak deps deb-deps test-deps fuzz-deps \
        install deb art bench clean web web-deps web-tools web-test-deps

play: deps build-game
	./build/vendra

# The sanitizer suite, the fuzzers and the soak run even when an earlier
# suite fails; any failing fails the target.
test: test-deps web-test-deps build build-asan build-fuzz web
	@status=0; \
	(cd build && ctest --output-on-failure -j$(JOBS)) || status=1; \
	(cd build-asan && ctest --output-on-failure -j$(JOBS) -LE 'window|install') || status=1; \
	(cd build-web && ctest --output-on-failure -j$(JOBS) -L web) || status=1; \
	/usr/bin/python3 fuzz/run.py build-fuzz 60 --fresh || status=1; \
	./build-fuzz/vendra-soak --ticks 100000 --data Data || status=1; \
	exit $$status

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
# node. The desktop build's vendra-pack makes the pack at build time, and its
# vendra-sim, stand-in pictures and recorded game serve the comparison tests.
# emscripten's optimiser finds its JavaScript parser through NODE_PATH.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web: web-deps web-tools
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DVENDRA_NATIVE_BUILD=$(CURDIR)/build
	$(EMSCRIPTEN_ENV) cmake --build build-web -j$(JOBS)

web-tools:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS) --target vendra-pack vendra-sim vendra-fake-pictures \
	  vendra-autoplay

# The libFuzzer harnesses and the soak, with clang, ASan and UBSan.
build-fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVENDRA_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j$(JOBS) --target fuzz-harnesses vendra-soak

fuzz: fuzz-deps build-fuzz
	/usr/bin/python3 fuzz/run.py build-fuzz $(FUZZ_SECONDS)

soak: fuzz-deps build-fuzz
	./build-fuzz/vendra-soak --ticks $(SOAK_TICKS) --data Data

# The game, its pictures, desktop entry, metainfo, icons and manual page
# under PREFIX (default /usr/local), inside DESTDIR when given.
install: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS) --target vendra vendra-documents
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# build/vendra_VERSION_ARCH.deb, made by CPack.
deb: deb-deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS) --target vendra vendra-documents
	cd build && cpack -G DEB

bench: deps build
	for b in build/bench/*_bench; do $$b; done

# Regenerates the pictures in Data/ and the text face from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

deb-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(DEB_PACKAGES)

test-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES) $(WEB_PACKAGES)

web-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(WEB_PACKAGES)

# playwright-core as the lock file pins it (it drives Debian's chromium).
web-test-deps: tests/web/node_modules/.package-lock.json
tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

fuzz-deps:
	@./tools/install-packages $(BUILD_PACKAGES) python3 $(FUZZ_PACKAGES)

clean:
	rm -rf build build-asan build-fuzz build-web
