# The two everyday commands: `make demo` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build demo test test-asan fuzz fuzz-run bench install package clean

all: build

deps:
	@sh scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The demo needs the converter and its windows module only: no test and no
# benchmark is built for it (the same tree then serves `make test`).
DEMO_TARGETS = K3621
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@sh scripts/demo.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DTRV_SANITIZE=ON -DTRV_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# libFuzzer targets (clang): build-fuzz/fuzz/<target>; see fuzz/README.md.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRV_FUZZ=ON \
	  -DTRV_BENCH=OFF -DTRV_TESTS=OFF $(CMAKE_ARGS)
	cmake --build build-fuzz -j $(JOBS)
	@echo "An hour of each parser that reads outside data, kept corpora and findings: make fuzz-run"
	@echo "(one target: make fuzz-run FUZZ_TARGETS=mail_read FUZZ_SECONDS=3600)"

# One run per target (an hour each by default) from its kept corpus, which the
# run extends; crashing inputs land in fuzz/regressions/<target>/ (fuzz/run.sh).
FUZZ_SECONDS ?= 3600
FUZZ_TARGETS ?= mail_read mail_job session_message desktop_entry place_file
fuzz-run: fuzz
	@for t in $(FUZZ_TARGETS); do sh fuzz/run.sh $$t $(FUZZ_SECONDS) || exit 1; done

bench: build
	@sh bench/run.sh $(BUILD)

# Programs and libraries under the prefix (/usr/local), the CUPS backend into
# CUPS's backend folder; needs root (sudo is used when not root).
install: build
	@if [ "$$(id -u)" -eq 0 ]; then cmake --install $(BUILD); else sudo cmake --install $(BUILD); fi
	@sh scripts/post-install.sh

# The Debian package (CPack) in build-pkg/: programs, libraries, the CUPS
# backend, man pages, desktop entries; see README "Install from the package".
BUILD_PKG ?= build-pkg
package: deps
	@sh packaging/build-deb.sh . $(BUILD_PKG) $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_PKG) build-fuzz
