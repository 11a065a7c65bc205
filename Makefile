# The two commands of the README: `make play` and `make test`. Both install what is missing first.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

# CMAKE_ARGS come last, so that they win over the defaults of each target.
CONFIGURE   = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test deps deps-play build build-sanitize assets-sheet bench clean

deps:
	@scripts/install-deps play test

deps-play:
	@scripts/install-deps play

# A newcomer's first play compiles the game and bakes its assets, nothing else: the tests and
# benchmarks come with `make test` and `make bench`.
.PHONY: game install
game: deps-play
	@[ -f $(BUILD)/CMakeCache.txt ] || $(CONFIGURE) -DZUVA_BUILD_TESTS=OFF -DZUVA_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target zuva assets icons

play: game
	@scripts/play $(BUILD)

# `make install PREFIX=/usr DESTDIR=/tmp/stage`: the game, its assets, menu entry, icons,
# metainfo and manual page under PREFIX (staged below DESTDIR when given).
PREFIX  ?= /usr/local
DESTDIR ?=
install: game
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, from a scratch copy of the tree (a full build and bake: a few minutes),
# checked by lintian; `make deb-check` installs it with apt and plays it by the menu's command.
# Neither runs in `make test`.
.PHONY: deb deb-check
deb:
	@scripts/install-deps deb
	@scripts/make-deb build-deb $(JOBS)

deb-check: deb
	@scripts/install-deps test
	@scripts/check-deb build-deb

build: deps
	$(CONFIGURE) -DZUVA_BUILD_TESTS=ON -DZUVA_BUILD_BENCH=ON $(CMAKE_ARGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-sanitize

# The engine's, the platform's, the game's and the driver's tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer, with the Debug build's assertions on: callbacks that outlive
# their nodes show up here. The driver's tests play the game on the normal build's baked pack.
.PHONY: test-sanitize
test-sanitize: build
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DZUVA_SANITIZE=ON -DZUVA_WERROR=ON \
	  -DZUVA_BUILD_BENCH=OFF -DZUVA_BAKE_ASSETS=OFF > /dev/null
	@[ -e $(BUILD_SAN)/assets ] || ln -s $(abspath $(BUILD))/assets $(BUILD_SAN)/assets
	cmake --build $(BUILD_SAN) -j $(JOBS) --target zuva_engine_tests zuva_platform_tests zuva_game_tests \
	  zuva_driver_tests
	cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS) --timeout 300 -L "engine|platform|game|driver"

assets-sheet: build
	cmake --build $(BUILD) --target assets-sheet

bench: build
	@scripts/install-deps --bench
	@scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) build-deb $(BUILD_WEB)

# The browser build (docs/WEB.md). It installs its own tools (scripts/install-deps --web) and
# builds its libraries once into a cache outside the clone; play and test need neither.
BUILD_WEB ?= build-web
WEB_PORT  ?= 8080
.PHONY: web web-serve web-test web-bench
web:
	JOBS=$(JOBS) scripts/build-web $(BUILD) $(BUILD_WEB)

web-serve: web
	node web/serve.mjs $(BUILD_WEB) $(WEB_PORT)

web-test: web
	JOBS=$(JOBS) scripts/web-test $(BUILD) $(BUILD_WEB)

web-bench: web
	scripts/web-bench $(BUILD_WEB)
