# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test. Both first install the Debian packages they need. `make install`
# installs the game (PREFIX, DESTDIR), `make deb` builds its Debian package.

BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev \
                  fonts-dejavu-core nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
# CPack's Debian package: dpkg-shlibdeps finds Depends, file finds the programs.
DEB_PACKAGES   := dpkg-dev file
# openbox: a window manager for the fullscreen test only; desktop-file-utils,
# appstream, lintian: the install tests' validators; python3-xlib: the
# start-up timer (tests/window/startup_time.py).
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil x11-utils openbox \
                  desktop-file-utils appstream lintian python3-xlib $(DEB_PACKAGES)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: play test build build-game build-asan deps deb-deps test-deps install deb art bench clean

play: deps build-game
	./build/vendra

test: test-deps build build-asan
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS) -LE 'window|install'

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

# Regenerates the pictures in Data/ from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

deb-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(DEB_PACKAGES)

test-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

clean:
	rm -rf build build-asan
