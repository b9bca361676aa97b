# SPDX-License-Identifier: GPL-3.0-or-later
# Quick start: `make play` plays the game, `make test` runs every test.
# Both install the Debian packages they need when some are missing.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

BUILD_PKGS := cmake g++ make pkg-config libyaml-dev libsqlite3-dev libglm-dev libbox2d-dev \
              libsdl2-dev libepoxy-dev libstb-dev libvorbis-dev libinih-dev libtinygltf-dev libmeshoptimizer-dev fonts-dejavu-core \
              libebur128-dev libcli11-dev libfontconfig-dev
# (libebur128-dev: every configure of the tree needs it, for the sound tests' loudness.)
# The sanitizer build of the tests is also the fuzz targets' build (clang 14, libFuzzer).
FUZZ_PKGS  := $(BUILD_PKGS) clang-14 lld-14 libclang-rt-14-dev libfuzzer-14-dev libgtest-dev
TEST_PKGS  := $(FUZZ_PKGS) libbenchmark-dev xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 libglx-mesa0 python3 \
              desktop-file-utils appstream
# The browser build (docs/web.md): emscripten and the tools that fetch and unpack the pinned
# Debian sources of its libraries (tcl makes SQLite's one-file form); headless Chromium and
# node for its tests (nodejs brings npm). The release build is the pictures' reference.
WEB_PKGS   := $(BUILD_PKGS) emscripten node-acorn dpkg-dev tcl chromium nodejs xvfb xauth \
              libgl1-mesa-dri libegl-mesa0 libglx-mesa0
MODEL_PKGS := blender python3-numpy
# Only `make sounds` needs these; the game plays the committed files.
SOUND_PKGS := sox libsox-fmt-all bc python3 python3-mido fluidsynth fluid-soundfont-gm

.PHONY: web web-play web-test deps-web play test install release debug-asan deps-play deps-test deps-fuzz deps-models deps-sounds bench fuzz format clean replays models sounds monkey

play: deps-play release
	./tools/play.sh build/release

test: deps-test
	cmake --preset debug-asan
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)

# The game, its assets and its menu entry under PREFIX (DESTDIR is honoured for packaging).
PREFIX ?= /usr/local
install: deps-play release
	cmake --install build/release --prefix $(PREFIX)

release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The autopilot's recorded run of every level, which the tests replay to the same end
# state; run after a change of the scene files or of what a frame does.
replays: release
	./build/release/fieldwork --headless --autoplay all --record tests/replays/data

# The model files under assets/models/, rebuilt from tools/models/ (docs/models.md).
# Only this needs Blender; playing and testing use the committed files.
# The sound effects and the music under assets/sounds/ (docs/sound.md).
sounds: deps-sounds
	./tools/sounds/make_sounds.sh
	./tools/music/render.sh

models: deps-models
	blender -b --factory-startup --python-exit-code 1 --python tools/models/build.py
	python3 tools/models/inspect_glb.py
	python3 tools/models/check_world.py

bench: deps-test release
	./build/release/fw_bench

# The sanitizer build of the window under a virtual display, driven by seeded random
# clicks, drags, keys and pad events for MONKEY_SECONDS (default 60); MONKEY_SEED=S
# replays a failure's seed. Skipped, with a message, only where there is no Xvfb.
MONKEY_SECONDS ?= 60
monkey: deps-test
	cmake --preset debug-asan
	cmake --build --preset debug-asan -j $(JOBS) --target fieldwork-window
	@rc=0; python3 tools/monkey.py --exe build/debug-asan/fieldwork-window \
	    --seconds $(MONKEY_SECONDS) $(if $(MONKEY_SEED),--seed $(MONKEY_SEED)) || rc=$$?; \
	    if [ $$rc -eq 77 ]; then exit 0; fi; exit $$rc

# Every fuzz target for FUZZ_SECONDS (default 60) each; see docs/fuzzing.md.
FUZZ_SECONDS ?= 60
fuzz: deps-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) ./tools/fuzz.sh

# The game in a browser: build/web/site/ (index.html, index.js, index.wasm, index.data).
# The libraries are built once into build/web-deps/prefix (tools/web/deps.sh).
web: deps-web
	JOBS=$(JOBS) ./tools/web/deps.sh >/dev/null
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

web-play: web
	node tools/web/serve.js build/web/site 8080

# Headless Chromium plays scenarios in the page, compares its pictures with the desktop
# window's, touches, tilts and reloads it (tools/web/test/).
web-test: web
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target fieldwork fieldwork-window
	cd tools/web && npm ci --no-audit --no-fund >/dev/null
	cd tools/web && node --test --test-concurrency=1 test/

deps-web:
	@./tools/ensure-packages.sh $(WEB_PKGS)

deps-fuzz:
	@./tools/ensure-packages.sh $(FUZZ_PKGS)

deps-models:
	@./tools/ensure-packages.sh $(MODEL_PKGS)

deps-sounds:
	@./tools/ensure-packages.sh $(SOUND_PKGS)

deps-play:
	@./tools/ensure-packages.sh $(BUILD_PKGS)

deps-test:
	@./tools/ensure-packages.sh $(TEST_PKGS)

format:
	find src tests bench -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
