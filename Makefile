# The whole set-up on a fresh Debian 12 machine: `make play` or `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_BENCH ?= build-bench
BUILD_FUZZ ?= build-fuzz
# The browser build: the game compiled by emscripten in $(BUILD_WEB)/cmake, the site in
# $(BUILD_WEB)/site, the browser test's screenshots in $(BUILD_WEB)/shots; the libraries it
# links are built once into WEB_PREFIX and reused by every later `make web`.
BUILD_WEB  ?= build-web
WEB_PREFIX ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/velkarion/web-libs
WEB_PORT   ?= 8080
# Seconds each fuzz target runs in `make fuzz` (0: build only).
FUZZ_SECONDS ?= 30
JOBS       ?= $(shell nproc)
# `make install`: where the program goes (PREFIX/bin, PREFIX/share/velkarion, ...), and a
# staging folder put in front of every path (packaging).
PREFIX     ?= /usr/local
DESTDIR    ?=
CMAKE_FLAGS ?=
# Leaks inside system libraries the sanitizer runs do not count (the file says which and why);
# the count of suppressed leaks is not printed, as it would add lines to what a program says.
LSAN_SUPPRESSIONS := $(CURDIR)/tools/sanitize/lsan.supp

export SDL_AUDIODRIVER ?= dummy

.PHONY: all deps configure build play install install-strip uninstall test test-fast test-asan test-web web web-serve soak bench fuzz contact campaign gallery format clean

all: build

deps:
	@./tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	unset SDL_AUDIODRIVER; ./$(BUILD)/velkarion --resources $(BUILD)/Resources

# The program, its content, the menu entry, icons, AppStream metadata and man page under
# DESTDIR/PREFIX. The installed program finds its content by itself, from any folder.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The same with the program stripped of its debugging symbols.
install-strip: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what the last `make install` put in place (its list is in the build folder).
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -f -- < $(BUILD)/install_manifest.txt

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the browser build in Chromium and its replays against the native build's.
test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) test-web

test-fast: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(LSAN_SUPPRESSIONS):print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The browser build: the libraries (once), the game, then the site in $(BUILD_WEB)/site.
web: build
	@./tools/install-deps.sh web
	./tools/web/build-libs.sh $(WEB_PREFIX) $(JOBS)
	./tools/web/build-game.sh $(BUILD_WEB) $(WEB_PREFIX) $(BUILD)/Resources $(JOBS)

web-serve:
	@test -f $(BUILD_WEB)/site/index.html || { echo "no site in $(BUILD_WEB)/site: make web first"; exit 1; }
	@echo "Velkarion is served at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	python3 -m http.server --bind 127.0.0.1 --directory $(BUILD_WEB)/site $(WEB_PORT)

# The site played in Debian's Chromium (screenshots in $(BUILD_WEB)/shots), and the golden
# replays played by the browser build's program under node, hash for hash as natively.
test-web: web
	./tests/web/run.sh $(BUILD_WEB) $(BUILD)

# Not part of `make test`: the full bad-content matrix (every file, four damages, full stage
# attempts) and the campaign soak (both modes, all planes, every stage, seeded pauses,
# background trips and quit questions), both under AddressSanitizer + UBSan, then a short
# stage under valgrind. SOAK_SEED=N changes the random moments. See docs/robustness.md.
soak: build
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	./tools/soak/bad_content_matrix.sh $(BUILD_ASAN) $(JOBS)
	./tools/soak/soak.sh $(BUILD_ASAN) $(BUILD)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DVELK_BENCH=ON -DVELK_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	# Without a display the SDL benchmarks draw into an offscreen window (software renderer).
	if [ -z "$$DISPLAY" ] && [ -z "$$SDL_VIDEODRIVER" ]; then export SDL_VIDEODRIVER=offscreen; fi; \
	  ./$(BUILD_BENCH)/velkarion_bench

# libFuzzer targets built with clang (AddressSanitizer + UBSan), each run FUZZ_SECONDS on a
# corpus seeded from the real content; FUZZ_TARGETS="wave enemy" runs only those.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELK_FUZZ=ON -DVELK_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	if [ "$(FUZZ_SECONDS)" != "0" ]; then ./fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_TARGETS); fi

# The whole campaign under the autopilot: every stage with every plane and in boss mode; the
# table of the runs goes into docs/balance.md (fails when a run is not won).
campaign: build
	cmake --build $(BUILD) -j $(JOBS) --target campaign
	./$(BUILD)/campaign --resources $(BUILD)/Resources --work $(BUILD)/campaign-runs \
	  --jobs 4 --doc docs/balance.md 2>$(BUILD)/campaign-runs.log

# Pages of every sprite-sheet frame, animation and label, drawn by the engine: build/contact/.
contact: build
	cmake --build $(BUILD) -j $(JOBS) --target contact_print
	mkdir -p $(BUILD)/contact
	SDL_VIDEODRIVER=offscreen ./$(BUILD)/contact_print $(BUILD)/Resources content $(BUILD)/contact

# The game played from launch by the headless driver's commands and drawn by the SDL renderer:
# one PNG of every screen in build/gallery/, or, with LANG=en on the command line (another
# language of Resources/lang/ likewise), in that language into build/gallery-en/.
GALLERY_LANG := $(if $(filter command line,$(origin LANG)),$(LANG),zh)
GALLERY_DIR := $(BUILD)/gallery$(if $(filter-out zh,$(GALLERY_LANG)),-$(GALLERY_LANG))
gallery: build
	cmake --build $(BUILD) -j $(JOBS) --target screen_gallery
	mkdir -p $(GALLERY_DIR)
	rm -f $(GALLERY_DIR)/*.png
	SDL_VIDEODRIVER=offscreen ./$(BUILD)/screen_gallery $(BUILD)/Resources $(GALLERY_DIR) \
	  $(GALLERY_LANG)

format:
	find scene2d Classes hosts tests bench tools fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_BENCH) $(BUILD_FUZZ) $(BUILD_WEB)
