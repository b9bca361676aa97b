# Quick start: `make play` plays the game, `make test` runs every test.
# Both install the Debian packages they need when some are missing.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

BUILD_PKGS := cmake g++ make pkg-config libyaml-dev libsqlite3-dev libglm-dev libbox2d-dev \
              libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
TEST_PKGS  := $(BUILD_PKGS) libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0 python3

.PHONY: play test release debug-asan deps-play deps-test bench format clean

play: deps-play release
	./tools/play.sh build/release

test: deps-test
	cmake --preset debug-asan
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)

release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

bench: deps-test release
	./build/release/fw_bench

deps-play:
	@./tools/ensure-packages.sh $(BUILD_PKGS)

deps-test:
	@./tools/ensure-packages.sh $(TEST_PKGS)

format:
	find src tests bench -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
