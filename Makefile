# Vendra: `make play` builds and starts the game, `make test` builds and runs
# every test. Both first install the Debian packages they need.

BUILD_PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev \
                  fonts-dejavu-core nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
TEST_PACKAGES  := xvfb xauth xdotool imagemagick python3 python3-pil x11-utils
# clang with libFuzzer and the sanitizers' run-time: the fuzzing build.
FUZZ_PACKAGES  := clang libclang-rt-14-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# `make fuzz` runs each harness this long; `make soak` this many ticks.
FUZZ_SECONDS ?= 600
SOAK_TICKS ?= 1000000

.PHONY: play test build build-game build-asan build-fuzz fuzz soak deps test-deps fuzz-deps art bench \
        clean

play: deps build-game
	./build/vendra

test: test-deps build build-asan build-fuzz
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS) -LE window
	/usr/bin/python3 fuzz/run.py build-fuzz 60 --fresh
	./build-fuzz/vendra-soak --ticks 100000 --data Data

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

# The libFuzzer harnesses and the soak, with clang, ASan and UBSan.
build-fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVENDRA_FUZZ=ON -DVENDRA_TESTS=OFF -DVENDRA_BENCH=OFF
	cmake --build build-fuzz -j$(JOBS) --target fuzz-harnesses vendra-soak

fuzz: fuzz-deps build-fuzz
	/usr/bin/python3 fuzz/run.py build-fuzz $(FUZZ_SECONDS)

soak: fuzz-deps build-fuzz
	./build-fuzz/vendra-soak --ticks $(SOAK_TICKS) --data Data

bench: deps build
	for b in build/bench/*_bench; do $$b; done

# Regenerates the pictures in Data/ from tools/art/.
art: test-deps
	/usr/bin/python3 tools/art/generate.py

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

test-deps:
	@./tools/install-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES)

fuzz-deps:
	@./tools/install-packages $(BUILD_PACKAGES) python3 $(FUZZ_PACKAGES)

clean:
	rm -rf build build-asan build-fuzz
