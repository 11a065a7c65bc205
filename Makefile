# The two commands of the README: `make play` and `make test`. Both install what is missing first.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: play test deps build build-sanitize assets-sheet bench clean

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-sanitize

# The engine's, the platform's and the game's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer: callbacks that outlive their nodes show up here.
.PHONY: test-sanitize
test-sanitize: deps
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DZUVA_SANITIZE=ON -DZUVA_WERROR=ON \
	  -DZUVA_BUILD_BENCH=OFF -DZUVA_BAKE_ASSETS=OFF > /dev/null
	cmake --build $(BUILD_SAN) -j $(JOBS) --target zuva_engine_tests zuva_platform_tests zuva_game_tests
	cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS) --timeout 300 -L "engine|platform|game"

assets-sheet: build
	cmake --build $(BUILD) --target assets-sheet

bench: build
	@scripts/install-deps --bench
	@scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
