# Two commands on a fresh machine: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

UBSAN_BUILD ?= build-ubsan
FUZZ_BUILD  ?= build-fuzz

.PHONY: all deps configure build run test bench ubsan fuzz clean

all: build

deps:
	@bash tools/install-deps.sh

# Ninja builds; a build folder that another generator made is started
# afresh.
configure: deps
	@bash tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only what the game needs (the `game` target: host, module,
# extension, Steam client stand-in, sample data), then runs the host from
# the sample data folder; without a display it gets a virtual one. It
# finds its extensions in build/bin/extensions, beside itself; the Steam
# client stand-in keeps its state in the data folder. For the game's life
# the downloadable graphics pack is served from $(BUILD)/sample/ at the
# sample settings' ContentPackUrl (tools/run_game.sh).
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target game
	@cp $(BUILD)/bin/tolvane.q86 data/
	@bash tools/run_game.sh $(BUILD) data

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The benchmarks (build/bin/*_bench), run by hand; not built by `build`.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# The host's tests once more with undefined-behaviour checks on (a build of
# its own, not part of `make test`; it has no ThreadSanitizer tests, whose
# run time does not mix with this one's): those of host/ and common/, and
# the whole-program runs of the host in tests/host.
ubsan: deps
	@bash tools/configure.sh $(UBSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVO_SANITIZE=undefined
	@cmake --build $(UBSAN_BUILD) -j $(JOBS)
	@cd $(UBSAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(host|common)-|^tests-host$$'

# The fuzz targets, built with clang in a build folder of their own and run
# for FUZZ_SECONDS each (default 60), in parallel; not part of `make test`,
# which replays their corpora and regressions instead. The seeds include
# the sample data that the default build generates.
fuzz: build
	@FUZZ_BUILD=$(abspath $(FUZZ_BUILD)) JOBS=$(JOBS) bash tools/fuzz.sh

clean:
	@rm -rf $(BUILD) $(UBSAN_BUILD) $(FUZZ_BUILD)
