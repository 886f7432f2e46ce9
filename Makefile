# make run    installs what is missing, builds Mirvelo and Pinnomat only and
#             starts Mirvelo
# make test   installs what is missing, builds and runs every test
# make bench  builds and runs the benchmarks
# make bench-million  the same with every benchmark at 1,000,000 rows
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE ?= 0
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRVELO_SANITIZE=$(if $(filter 1,$(SANITIZE)),ON,OFF)

.PHONY: all deps configure build programs run test bench bench-million clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DMIRVELO_BUILD_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The two programs without the tests and benchmarks, for `make run`.
programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target Mirvelo Pinnomat

run: programs
	@scripts/run.sh $(BUILD)/bin/Mirvelo

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@failed=""; for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || failed="$$failed $$(basename $$b)"; done; \
	if [ -n "$$failed" ]; then echo "FAILED:$$failed"; exit 1; fi

bench-million: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@failed=""; for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] || continue; echo "== $$b 1000000"; "$$b" 1000000 || failed="$$failed $$(basename $$b)"; done; \
	if [ -n "$$failed" ]; then echo "FAILED:$$failed"; exit 1; fi

clean:
	@rm -rf $(BUILD)
