# make test   install what is missing, build, run every test
# make run    install what is missing, build, run the bundled example
# make bench  build and run the benchmarks
# make asan   build (clang) and test under AddressSanitizer + UndefinedBehaviorSanitizer
# make fuzz   build the libFuzzer targets in the same sanitizer build and run each briefly
# make format        format every C++ source in place
# make format-check  fail when a C++ source is not formatted

BUILD      ?= build
# One clang build serves the sanitizer tests and the fuzz targets.
SAN_BUILD  ?= build-san
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10
# A compiler warning fails the build (WERROR=OFF lets one through).
WERROR     ?= ON
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# Debian packages the build, the tests and the tools need.
PACKAGES := cmake ninja-build g++ clang clang-format libclang-rt-14-dev lld libgtest-dev googletest \
            libbenchmark-dev liblapack-dev libpng-dev ccache hp2xx ghostscript hershey-fonts-data \
            python3-xlrd python3-dbf dbview tmux pspp python3-pandas

# Outside readers the file-format tests open our files with (npm packages),
# installed into .npm-tools when missing.
NPM_TOOLS := xlsx@0.18.5

.PHONY: all deps configure build test run bench san-configure fuzz asan format format-check clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
	@if [ ! -d .npm-tools/node_modules/xlsx ] && command -v npm >/dev/null 2>&1; then \
	  npm install --silent --no-audit --no-fund --prefix .npm-tools $(NPM_TOOLS) || echo "npm tools not installed: their tests will be skipped"; \
	fi

# Line tables only (-g1): backtraces keep their lines and the build is a third quicker.
configure: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLM_WERROR=$(WERROR) \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@sh examples/run.sh $(BUILD)/bin

# The sanitizer build: clang at -O1 with line tables (readable reports, quick
# tests), every library instrumented for ASan, UBSan and libFuzzer.
san-configure: deps
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZOLM_WERROR=$(WERROR) \
	  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
	  -DZOLM_SANITIZE=ON -DZOLM_FUZZ=ON

asan: san-configure
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The data-step benchmark runs GNU PSPP (one of the packages above) beside
# the package.
bench: deps
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZOLM_BENCH=ON -DZOLM_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true
	@sh bench/datastep_peer.sh $(BENCH_BUILD)/bin

fuzz: san-configure
	cmake --build $(SAN_BUILD) -j $(JOBS) --target zolm_fuzzers
	@bash fuzz/run.sh $(SAN_BUILD)/fuzz $(FUZZ_SECONDS) $(JOBS)

# Every C++ source follows .clang-format.
format: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror && echo "every C++ source is formatted"

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD)
