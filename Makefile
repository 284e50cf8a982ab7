# Two commands for people: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
# Ninja, which the dependencies bring, for a new build folder; a folder keeps the generator it
# was made with (cmake refuses another one).
CMAKE_GEN = -G "$$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' $(1)/CMakeCache.txt 2>/dev/null | grep . || echo Ninja)"
WERROR := ON
# How long `make test` fuzzes each reader of files and streams (scripts/fuzz.sh runs longer).
FUZZ_SECONDS ?= 5

# The browser page: `make web` builds build/web, `make serve-web` serves it (HOST=0.0.0.0 opens
# it to the network, PORT picks the port).
HOST ?= 127.0.0.1
PORT ?= 8080

.PHONY: play build test deps test-deps format format-check portable includes bench package clean web web-deps serve-web test-web

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

build: deps
	cmake -S . -B build/release $(call CMAKE_GEN,build/release) -DCMAKE_BUILD_TYPE=Release -DTOVREL_TESTS=OFF -DTOVREL_BENCH=OFF
	cmake --build build/release -j $(JOBS)

# Over ssh or on a text console there is no screen for the window: say so rather than play
# unseen (or on the machine's own screen). SDL_VIDEODRIVER set by hand, or --headless, still go.
play:
	@if [ -z "$${DISPLAY}$${WAYLAND_DISPLAY}$${SDL_VIDEODRIVER}" ] && ! printf '%s' '$(ARGS)' | grep -q -- --headless; then \
	  echo "make play: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2; \
	  echo "  Play on the machine's desktop, over 'ssh -X', or try it with ARGS=--headless." >&2; \
	  exit 1; fi
	@$(MAKE) --no-print-directory build
	build/release/app/tovrel-tales $(ARGS)

# The Debian package, built with Debian's hardening flags: build/package/tovrel-tales_<version>_<arch>.deb
package: deps
	cmake -S . -B build/package $(call CMAKE_GEN,build/package) -DCMAKE_BUILD_TYPE=Release -DTOVREL_TESTS=OFF -DTOVREL_BENCH=OFF \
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

# Each folder includes only its own layer and those below it (README, "Layers").
includes:
	@scripts/check-includes.sh

test: test-deps format-check includes portable
	cmake -S . -B build/debug $(call CMAKE_GEN,build/debug) -DCMAKE_BUILD_TYPE=Debug -DTOVREL_WERROR=$(WERROR) -DTOVREL_BENCH=OFF
	cmake --build build/debug -j $(JOBS)
	cd build/debug && ctest -j $(JOBS) --output-on-failure --timeout 300
	cmake -S . -B build/asan $(call CMAKE_GEN,build/asan) -DCMAKE_BUILD_TYPE=Debug -DTOVREL_WERROR=$(WERROR) -DTOVREL_SANITIZE=ON -DTOVREL_BENCH=OFF
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j $(JOBS) --output-on-failure --timeout 600
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)
	@$(MAKE) --no-print-directory test-web

bench: deps
	cmake -S . -B build/release $(call CMAKE_GEN,build/release) -DCMAKE_BUILD_TYPE=Release -DTOVREL_TESTS=OFF -DTOVREL_BENCH=ON
	cmake --build build/release -j $(JOBS) --target tovrel-bench
	build/release/bench/tovrel-bench $(ARGS)

web-deps:
	@scripts/install-deps.sh --web

# The libraries are built for the browser once, into a cache folder outside the tree
# (scripts/build-web-deps.sh prints it); later builds reuse them. A build folder made against
# another library folder starts afresh.
web: web-deps
	@mkdir -p build && prefix="$$(scripts/build-web-deps.sh)" && export NODE_PATH=/usr/share/nodejs && \
	  { [ "$$(cat build/web-build/deps-prefix 2>/dev/null)" = "$$prefix" ] || rm -rf build/web-build; } && \
	  emcmake cmake -S . -B build/web-build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	    -DTOVREL_TESTS=OFF -DTOVREL_BENCH=OFF -DTOVREL_WERROR=$(WERROR) \
	    -DCMAKE_PREFIX_PATH="$$prefix" -DCMAKE_FIND_ROOT_PATH="$$prefix" \
	    -DTOVREL_WEB_OUT="$(CURDIR)/build/web" >build/web-configure.log && \
	  echo "$$prefix" >build/web-build/deps-prefix || { cat build/web-configure.log; exit 1; }
	NODE_PATH=/usr/share/nodejs cmake --build build/web-build -j $(JOBS) --target tovrel-tales
	@echo "web: build/web holds $$(du -cb build/web/* | tail -1 | cut -f1) bytes"

serve-web: web
	@node web/serve.mjs build/web $(HOST) $(PORT)

# The browser tests: the protocol's numbers read and written as on the desktop, then the game in
# Debian's chromium headless, driven by puppeteer-core from npm (told not to download a browser):
# a whole game, a phone's page, a new player's taps on three devices, a visit's bytes and offline
# start, Lighthouse and installability.
test-web: web
	@cd tests/web && if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then \
	  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; fi
	@tests/web/numbers-check.sh build/web-numbers
	node tests/web/e2e.mjs build/web build/web-test
	node tests/web/phone.mjs build/web build/web-test
	node tests/web/touch.mjs build/web build/web-test
	node tests/web/visits.mjs build/web
	node tests/web/lighthouse.mjs build/web build/web-test
	node tests/web/store.mjs build/web build/web-test

clean:
	rm -rf build
