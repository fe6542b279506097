# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test. Both first install the Debian packages they need.

BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev nlohmann-json3-dev libgtest-dev libgmock-dev \
                  libbenchmark-dev
# python3-pil and fonts-dejavu-core: the art generator, which the tests run
# to check Data/ and src/gfx/text_face.h.
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil fonts-dejavu-core x11-utils python3-mpmath
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build build-game build-asan deps test-deps art bench clean

play: deps build-game
	./build/vendra

# The sanitizer suite runs even when the normal one fails; either failing
# fails the target.
test: test-deps build build-asan
	@status=0; \
	(cd build && ctest --output-on-failure -j$(JOBS)) || status=1; \
	(cd build-asan && ctest --output-on-failure -j$(JOBS) -LE window) || status=1; \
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

bench: deps build
	for b in build/bench/*_bench; do $$b; done

# Regenerates the pictures in Data/ and the text face from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

test-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

clean:
	rm -rf build build-asan
