# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test, `make check` is the inner loop (build/ and its quick tests).
# They first install the Debian packages they need. `make install` installs
# the game (PREFIX, DESTDIR), `make deb` builds its Debian package. Each tree
# is a preset of CMakePresets.json: build/ (default), build-asan/,
# build-core/ (core-only), build-fuzz/, build-web/ (web).

# libx11-dev: the window's guard against a late X error of its closed window;
# libutfcpp-dev: the replay reader's check that comments are UTF-8;
# libreaderwriterqueue-dev: the lock-free queue between the game and its sound;
# libcurl4-openssl-dev: the headers of the desktop's client of the board
# (HTTP and HTTPS; the library is opened when a board is used);
# vendra-board: libboost-dev (Boost.Beast and Asio, HTTP), libsqlite3-dev and
# libpq-dev (its two databases), libssl-dev (libcrypto: tokens and hashes),
# zlib1g-dev (stored replays), libicu-dev (players' names);
# libxxhash-dev: the hash that tells a kept file unchanged since its check.
BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev nlohmann-json3-dev \
                  libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev libutfcpp-dev libreaderwriterqueue-dev \
                  libcurl4-openssl-dev libboost-dev libsqlite3-dev libpq-dev libssl-dev zlib1g-dev libicu-dev \
                  libxxhash-dev
# postgresql: the board's tests start one in a cluster of their own.
BOARD_TEST_PACKAGES := postgresql
# CPack's Debian package: dpkg-shlibdeps finds Depends, file finds the programs.
DEB_PACKAGES   := dpkg-dev file
# python3-pil and fonts-dejavu-core: the art generator, which the tests run
# to check Data/ and src/gfx/text_face.h, and the sound generator's sheet.
# openbox: a window manager for the fullscreen test only; desktop-file-utils,
# appstream, lintian: the install tests' validators; python3-xlib: the
# start-up timer (tests/window/startup_time.py).
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil fonts-dejavu-core x11-utils \
                  python3-mpmath openbox desktop-file-utils appstream lintian python3-xlib \
                  $(DEB_PACKAGES) $(BOARD_TEST_PACKAGES)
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

.PHONY: play test check build build-game build-asan build-core build-fuzz fuzz soak deps deb-deps \
        check-deps test-deps fuzz-deps install deb art sounds bench clean web web-deps web-tools \
        web-test-deps

play: deps build-game
	./build/vendra

# The sanitizer suite, the core-only tree, the fuzzers and the soak run even
# when an earlier suite fails; any failing fails the target.
test: test-deps web-test-deps build build-asan build-core build-fuzz web
	@status=0; \
	ctest --preset default -j$(JOBS) || status=1; \
	ctest --preset asan -j$(JOBS) || status=1; \
	ctest --preset core-only -j$(JOBS) || status=1; \
	ctest --preset web -j$(JOBS) || status=1; \
	/usr/bin/python3 fuzz/run.py build-fuzz 60 --fresh || status=1; \
	./build-fuzz/vendra-soak --ticks 100000 --data Data || status=1; \
	exit $$status

# The inner loop: build/ without the benchmarks, then its tests but the
# window, install and long ones (label `long`). The tree is configured once;
# after that the build configures again by itself when a CMake file changes.
check: check-deps
	cmake --preset default
	cmake --build --preset check -j$(JOBS)
	ctest --preset check -j$(JOBS)

build:
	cmake --preset default
	cmake --build --preset default -j$(JOBS)

# Only the game and the scenario runner, for a quick start.
build-game:
	cmake --preset default
	cmake --build --preset default -j$(JOBS) --target vendra vendra-sim

build-asan:
	cmake --preset asan
	cmake --build --preset asan -j$(JOBS)

# The core, vendra-sim and the tests that need no window, without any
# optimisation or debug information (it is built to be tested, not timed):
# a configuration nothing else builds, kept building and passing by `make test`.
build-core:
	cmake --preset core-only
	cmake --build --preset core-only -j$(JOBS)

# The game for the browser, into build-web/: index.html, vendra.js and
# vendra.wasm, Data/ with the pictures, their pack and the sound effects, and
# vendra-sim.js for node. The desktop build's vendra-pack makes the pack at
# build time, and its vendra-sim, stand-in pictures and recorded game serve
# the comparison tests.
# emscripten's optimiser finds its JavaScript parser through NODE_PATH.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web: web-deps web-tools
	$(EMSCRIPTEN_ENV) cmake --preset web
	$(EMSCRIPTEN_ENV) cmake --build --preset web -j$(JOBS)

web-tools:
	cmake --preset default
	cmake --build --preset default -j$(JOBS) --target vendra-pack vendra-sim \
	  vendra-fake-pictures vendra-autoplay vendra-sound-timing

# The libFuzzer harnesses and the soak, with clang, ASan and UBSan.
build-fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)

fuzz: fuzz-deps build-fuzz
	/usr/bin/python3 fuzz/run.py build-fuzz $(FUZZ_SECONDS)

soak: fuzz-deps build-fuzz
	./build-fuzz/vendra-soak --ticks $(SOAK_TICKS) --data Data

# The game, its pictures, desktop entry, metainfo, icons and manual page
# under PREFIX (default /usr/local), inside DESTDIR when given.
install: deps
	cmake --preset default
	cmake --build --preset default -j$(JOBS) --target vendra vendra-documents
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# build/vendra_VERSION_ARCH.deb, made by CPack.
deb: deb-deps
	cmake --preset default
	cmake --build --preset default -j$(JOBS) --target vendra vendra-documents
	cd build && cpack -G DEB

bench: deps build
	for b in build/bench/*_bench; do $$b; done

# Regenerates the pictures in Data/ and the text face from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

# Regenerates the sound effects in Data/ from tools/sound/ (Debian's Python
# alone; the sheet of their pictures, --sheet, also uses python3-pil).
sounds: test-deps
	/usr/bin/python3 tools/sound/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

deb-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(DEB_PACKAGES)

# What the quick tests need: the build, and Python with Pillow, mpmath and
# the fonts for the script checks.
check-deps:
	@./tools/install-packages $(BUILD_PACKAGES) python3 python3-pil python3-mpmath fonts-dejavu-core \
	  $(BOARD_TEST_PACKAGES)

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
	rm -rf build build-asan build-core build-fuzz build-web
