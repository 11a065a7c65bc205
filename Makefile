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

# The Debian packages, from a scratch copy of the tree (a full build and bake: a few minutes),
# checked by lintian; `make deb-check` installs them with apt and plays the game by the menu's
# command, building them first only when a tracked file is newer than the last build.
# `make deb-clean` builds them in a fresh chroot from debian/control's Build-Depends alone (the
# base system is cached in ~/.cache/zuva-deb; docs/install.md). None runs in `make test`.
.PHONY: deb deb-check deb-clean
DEB_STAMP := build-deb/.built
deb:
	@scripts/install-deps deb
	@scripts/make-deb build-deb $(JOBS)
	@touch $(DEB_STAMP)

$(DEB_STAMP): $(wildcard $(shell git ls-files 2>/dev/null))
	@$(MAKE) --no-print-directory deb

deb-check: $(DEB_STAMP)
	@scripts/install-deps deb-check
	@scripts/check-deb build-deb

deb-clean:
	@scripts/install-deps deb-clean
	@scripts/deb-clean build-deb-clean $(JOBS)

build: deps
	$(CONFIGURE) -DZUVA_BUILD_TESTS=ON -DZUVA_BUILD_BENCH=ON $(CMAKE_ARGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-sanitize SAN_CXX=clang++ BUILD_SAN=$(BUILD_SAN)-clang SAN_FUZZ=ON
	@$(MAKE) --no-print-directory fuzz SECONDS=20

# The tests again, the driver's and a shorter monkey included, under AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer, every report fatal: with gcc, then with clang,
# whose UBSan sees more. Callbacks that outlive their nodes show up here. The baked pack comes
# from the normal build. The driver's tests include a real window on Xvfb, checked for leaks at
# its exit like the rest; what the display's libraries keep is suppressed by name
# (tests/sanitizers/lsan-display.supp).
SAN_CXX    ?= g++
SAN_FUZZ   ?= OFF
SAN_MONKEY ?= 4000
SAN_ENV    := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
              LSAN_OPTIONS=suppressions=$(abspath tests/sanitizers/lsan-display.supp):print_suppressions=0 \
              UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ZUVA_ASSETS=$(abspath $(BUILD))/assets
.PHONY: test-sanitize
test-sanitize: build
	CXX=$(SAN_CXX) cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DZUVA_SANITIZE=ON -DZUVA_WERROR=ON \
	  -DZUVA_BUILD_BENCH=OFF -DZUVA_BAKE_ASSETS=OFF -DZUVA_MONKEY_EVENTS=$(SAN_MONKEY) -DZUVA_FUZZ=$(SAN_FUZZ) > /dev/null
	@[ -e $(BUILD_SAN)/assets ] || ln -s $(abspath $(BUILD))/assets $(BUILD_SAN)/assets
	cmake --build $(BUILD_SAN) -j $(JOBS) --target zuva_engine_tests zuva_platform_tests zuva_game_tests \
	  zuva_driver_tests zuva
	cd $(BUILD_SAN) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600 -L "engine|platform|game|driver"

# ThreadSanitizer over the audio path: the mixer's thread ends effects while the game plays.
BUILD_TSAN ?= build-tsan
.PHONY: test-thread
test-thread: deps
	CXX=clang++ cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Debug -DZUVA_SANITIZE_THREAD=ON -DZUVA_WERROR=ON \
	  -DZUVA_BUILD_BENCH=OFF -DZUVA_BAKE_ASSETS=OFF > /dev/null
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target zuva_platform_tests
	cd $(BUILD_TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS) -R "Audio"

# The fuzz targets, each for SECONDS on one core, all at once, in the clang sanitizer build;
# seed corpora from the real files. A finding stops it with the input saved under findings/.
SECONDS ?= 60
FUZZ_TARGETS := particles script catalogue label picture
.PHONY: fuzz
fuzz: build
	CXX=clang++ cmake -S . -B $(BUILD_SAN)-clang -DCMAKE_BUILD_TYPE=Debug -DZUVA_SANITIZE=ON -DZUVA_WERROR=ON \
	  -DZUVA_BUILD_BENCH=OFF -DZUVA_BAKE_ASSETS=OFF -DZUVA_FUZZ=ON > /dev/null
	cmake --build $(BUILD_SAN)-clang -j $(JOBS) --target $(addprefix zuva_fuzz_,$(FUZZ_TARGETS))
	ZUVA_ASSETS=$(abspath $(BUILD))/assets scripts/fuzz $(BUILD_SAN)-clang $(SECONDS) $(FUZZ_TARGETS)

assets-sheet: build
	cmake --build $(BUILD) --target assets-sheet

bench: build
	@scripts/install-deps --bench
	@scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_SAN)-clang $(BUILD_TSAN) build-deb build-deb-clean $(BUILD_WEB)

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
