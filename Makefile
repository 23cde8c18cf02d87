# Thin wrapper around CMake. `make run` builds only the program and starts
# it in the data directory (DATA_DIR, default ./data); `make test` builds
# everything (the test suite too) and runs every test; `make install` puts the
# programs in $(DESTDIR)$(PREFIX)/bin and their manual pages in
# $(DESTDIR)$(PREFIX)/share/man/man1; `make fuzz` runs the fuzz targets.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
DATA_DIR   ?= data
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
# Extra CMake settings, e.g. CMAKE_FLAGS=-DINV_WERROR=ON (as CI builds).
CMAKE_FLAGS ?=
FORMAT_FILES = find src tools bench fuzz -name '*.cpp' -o -name '*.h'

.PHONY: all configure build program run test install sanitize bench fuzz clean format format-check layers

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: the test suite takes far longer to compile than the
# program, and running it needs none of it.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target inventory

run: program
	mkdir -p $(DATA_DIR)
	cd $(DATA_DIR) && $(abspath $(BUILD))/src/app/inventory $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Configures only a build directory that has never been configured, so that
# installing from an existing build (of any type) builds just the programs.
install:
	test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target inventory invtool
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# LeakSanitizer is on; .ci/lsan.supp names the few leaks that are not ours.
sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DINV_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && LSAN_OPTIONS=suppressions=$(abspath .ci/lsan.supp):print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DINV_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	cd $(BENCH_BUILD) && for b in bench/bench_*; do [ -x "$$b" ] && "./$$b" || exit 1; done

# The libFuzzer targets of fuzz/, built with clang++ under the sanitizers,
# each run for FUZZ_SECONDS seconds from the seed corpus (fuzz/run.sh).
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	$(FORMAT_FILES) | xargs clang-format -i

# Fails on any file that clang-format would change.
format-check:
	$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

# Fails on an #include that points up the layers.
layers:
	.ci/check_layers.sh

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
