# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test. Both first install the Debian packages they need.

BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev \
                  fonts-dejavu-core nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil x11-utils
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build build-game build-asan deps test-deps art bench clean

play: deps build-game
	./build/vendra

test: test-deps build build-asan
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS) -LE window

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

bench: deps build
	for b in build/bench/*_bench; do $$b; done

# Regenerates the pictures in Data/ from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

test-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

clean:
	rm -rf build build-asan
