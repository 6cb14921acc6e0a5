# make test   install what is missing, build, run every test
# make run    install what is missing, build, run the bundled example
# make bench  build and run the benchmarks
# make fuzz   build the libFuzzer targets (clang) and run each briefly
# make asan   build and test under AddressSanitizer + UndefinedBehaviorSanitizer
# make format        format every C++ source in place
# make format-check  fail when a C++ source is not formatted

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# Debian packages the build, the tests and the tools need.
PACKAGES := cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev googletest \
            libbenchmark-dev liblapack-dev libpng-dev ccache hp2xx ghostscript hershey-fonts-data \
            python3-xlrd python3-dbf dbview tmux

# Outside readers the file-format tests open our files with (npm packages),
# installed into .npm-tools when missing.
NPM_TOOLS := xlsx@0.18.5

.PHONY: all deps configure build test run bench fuzz asan format format-check clean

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

configure: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@sh examples/run.sh $(BUILD)/bin

asan: deps
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZOLM_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The data-step benchmark runs GNU PSPP beside the package when it can be
# installed; only this target installs it.
bench: deps
	@dpkg-query -W -f='$${Status}' pspp 2>/dev/null | grep -q "install ok installed" || { \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq pspp || echo "pspp not installed: no peer figures"; }
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZOLM_BENCH=ON -DZOLM_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true
	@sh bench/datastep_peer.sh $(BENCH_BUILD)/bin

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLM_FUZZ=ON -DZOLM_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@sh fuzz/run.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# Every C++ source follows .clang-format.
format: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror && echo "every C++ source is formatted"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
