# Two commands do everything on a fresh clone: `make example` and `make test`.
BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
TSAN_DIR     ?= build-tsan
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZ_HARNESSES := list_read formatted_read layout_format file_names
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE_DIR  := $(BUILD_DIR)/example

PREFIX       ?= /usr/local
PLOTS_DIR    := $(BUILD_DIR)/plots
# Debian's python3, not whichever comes first on PATH.
PYTHON3      ?= /usr/bin/python3

.PHONY: all build test example sanitize tsan benchmark benchmark-lp install package plots fuzz fuzz-smoke clean format format-check

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Only firdesign is built. The program creates its files new, so the
# scratch folder is emptied first.
example: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target firdesign
	rm -rf $(EXAMPLE_DIR) && mkdir -p $(EXAMPLE_DIR)
	cd $(EXAMPLE_DIR) && ../firdesign < ../../examples/lowpass.txt
	@echo
	@echo "==== $(EXAMPLE_DIR)/lowpass.lst ===="
	@cat $(EXAMPLE_DIR)/lowpass.lst

$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON

sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=handle_sigfpe=0:detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The tests that run the worker pool's threads, built with ThreadSanitizer;
# a reported race fails the run.
$(TSAN_DIR)/CMakeCache.txt:
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHREAD_SANITIZE=ON

tsan: $(TSAN_DIR)/CMakeCache.txt
	cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:exitcode=66 \
	  ctest --test-dir $(TSAN_DIR) -L threads --output-on-failure -j $(JOBS)

benchmark: build
	@if [ -x $(BUILD_DIR)/benchmark_design ]; then $(BUILD_DIR)/benchmark_design; \
	else echo "Google Benchmark not found; no benchmark built"; fi
	@if [ -x $(BUILD_DIR)/benchmark_extended ]; then $(BUILD_DIR)/benchmark_extended; fi
	@if ls $(BUILD_DIR)/python/firdesign*.so >/dev/null 2>&1; then \
	  PYTHONPATH=$(BUILD_DIR)/python $(PYTHON3) benchmarks/python_short_designs.py; \
	  PYTHONPATH=$(BUILD_DIR)/python $(PYTHON3) benchmarks/python_threads.py; \
	else echo "Python module not built; Python benchmarks skipped"; fi

# The engine's 400-tap design (at one thread and at every thread) and a
# general LP solver, Debian's CLP, on the same grid problem, timed in one run
# of the benchmark program; each label gives the LP's optimum against the
# engine's deviation.
LP_REPETITIONS ?= 3
benchmark-lp: build
	@if [ ! -x $(BUILD_DIR)/benchmark_design ]; then \
	  echo "Google Benchmark not found; no benchmark built"; \
	elif ! $(BUILD_DIR)/benchmark_design --benchmark_list_tests | grep -q LpSolver; then \
	  echo "CLP (coinor-libclp-dev) not found; the LP comparison is not built"; \
	else \
	  env -u FIRDESIGN_THREADS $(BUILD_DIR)/benchmark_design --benchmark_filter='BM_Length400(Density8|LpSolver)' \
	    --benchmark_repetitions=$(LP_REPETITIONS) --benchmark_report_aggregates_only=true; \
	fi

# The fuzzing harnesses of the text runtime, built with clang and libFuzzer.
$(FUZZ_DIR)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON

fuzz: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each harness for FUZZ_SECONDS seconds from a scratch copy of its corpus (the
# kept corpus is not changed); any finding fails, its input kept in
# $(FUZZ_DIR)/findings.
fuzz-smoke: fuzz
	@set -e; scratch=$$(mktemp -d); trap 'rm -rf "$$scratch"' EXIT; \
	mkdir -p $(FUZZ_DIR)/findings; \
	for h in $(FUZZ_HARNESSES); do \
	  cp -r fuzz/corpus/$$h "$$scratch/$$h"; \
	  dict=; [ -f fuzz/$$h.dict ] && dict=-dict=fuzz/$$h.dict; \
	  if $(FUZZ_DIR)/fuzz/fuzz_$$h -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	       -artifact_prefix=$(FUZZ_DIR)/findings/$$h- $$dict "$$scratch/$$h" > "$$scratch/$$h.log" 2>&1; then \
	    echo "fuzz_$$h: $$(grep -o 'stat::number_of_executed_units: [0-9]*' "$$scratch/$$h.log" | grep -o '[0-9]*$$') runs in $(FUZZ_SECONDS) s, no finding"; \
	  else \
	    tail -n 60 "$$scratch/$$h.log"; echo "fuzz_$$h: finding kept in $(FUZZ_DIR)/findings"; exit 1; \
	  fi; \
	done

# The programs, their manual pages, the examples, the library with its
# headers, CMake package and pkg-config file, and (when built) the Python
# module, under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The three Debian packages in $(BUILD_DIR) (filterdesign,
# libfilterdesign-dev, python3-filterdesign), installed with `dpkg -i`.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Every bundled example run in a scratch folder and drawn into $(PLOTS_DIR).
plots: build
	tools/draw_examples.sh $(BUILD_DIR) $(PLOTS_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(FUZZ_DIR)

# Lays out every C++ source by .clang-format; format-check lists the files
# that differ and fails when there is one.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i --style=file

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror --style=file
