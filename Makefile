# Two commands do everything on a fresh clone: `make example` and `make test`.
BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
TSAN_DIR     ?= build-tsan
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE_DIR  := $(BUILD_DIR)/example

PREFIX       ?= /usr/local
PLOTS_DIR    := $(BUILD_DIR)/plots

.PHONY: all build test example sanitize tsan benchmark install package plots clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The program creates its files new, so the scratch folder is emptied first.
example: build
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

# The five programs, their manual pages, the examples and (when built) the
# Python module, under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package in $(BUILD_DIR), installed with `dpkg -i`.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Every bundled example run in a scratch folder and drawn into $(PLOTS_DIR).
plots: build
	tools/draw_examples.sh $(BUILD_DIR) $(PLOTS_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)
