# Two commands for people: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
WERROR := ON

.PHONY: play build test deps test-deps format format-check portable bench package clean

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

build: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTOVREL_TESTS=OFF -DTOVREL_BENCH=OFF
	cmake --build build/release -j $(JOBS)

play: build
	build/release/app/tovrel-tales $(ARGS)

# The Debian package, built with Debian's hardening flags: build/package/tovrel-tales_<version>_<arch>.deb
package: deps
	cmake -S . -B build/package $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTOVREL_TESTS=OFF -DTOVREL_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
	cmake --build build/package -j $(JOBS) --target package
	@ls -l build/package/*.deb

format:
	@scripts/format.sh fix

format-check:
	@scripts/format.sh check

portable: test-deps
	@scripts/check-portable.sh

test: test-deps format-check portable
	cmake -S . -B build/debug $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTOVREL_WERROR=$(WERROR) -DTOVREL_BENCH=OFF
	cmake --build build/debug -j $(JOBS)
	cd build/debug && ctest -j $(JOBS) --output-on-failure --timeout 300
	cmake -S . -B build/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTOVREL_WERROR=$(WERROR) -DTOVREL_SANITIZE=ON -DTOVREL_BENCH=OFF
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j $(JOBS) --output-on-failure --timeout 600

bench: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTOVREL_TESTS=OFF -DTOVREL_BENCH=ON
	cmake --build build/release -j $(JOBS) --target tovrel-bench
	build/release/bench/tovrel-bench $(ARGS)

clean:
	rm -rf build
