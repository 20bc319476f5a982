# Two entry points for a fresh Debian or Ubuntu machine: `make play` and `make test`.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps build game play package test bench sound-levels soak clean web web-serve serve

deps:
	@bash scripts/deps.sh test

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

# The game alone, with only what building and playing it need: no tests, no benchmarks.
game:
	@bash scripts/deps.sh play
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target hexlume -j $(JOBS)

play: game
	./build/$(PRESET)/hexlume $(ARGS)

# A .deb of the game (build/PRESET/hexlume_VERSION_ARCH.deb) whose dependencies are the runtime
# libraries: `sudo apt-get install ./build/default/hexlume_*.deb`, then `hexlume`.
package: game
	cd build/$(PRESET) && cpack -G DEB

# With Emscripten installed the browser build is made too, so that its test in a real browser
# runs (once, with the default preset: it tests the page, not the native build).
test: build
	@if [ "$(PRESET)" = default ] && command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; fi
	SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ctest --preset $(PRESET) -j $(JOBS)

# Every benchmark in one run, ending with each figure against its goal; a benchmark that hangs
# is stopped after 15 minutes. The browser's rows need the browser build, made first where
# Emscripten is installed. `make bench SHORT=1` is the quick form (about 5 minutes).
bench: build
	cmake --preset $(PRESET) -DHEXLUME_BENCH=ON
	cmake --build --preset $(PRESET) -j $(JOBS)
	@if [ "$(PRESET)" = default ] && command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; fi
	bash bench/run.sh build/$(PRESET) $(if $(SHORT),short)

# The level figures of every generated sound: peak, loudness against its family's level, DC,
# the part below 20 Hz, the music's loop seams and the peak of a combo of taps over the music.
sound-levels: build
	cmake --build --preset $(PRESET) --target sound-levels

# The long reliability runs: every fuzz target for an hour, 1000 kills during saves, the monkey
# for 80 virtual minutes on each device profile; prints the figures at the end.
soak: deps
	bash tools/reliability/suite.sh soak

# The static site build/web/: the game compiled with Emscripten, for phones and tablets in a browser.
web:
	@bash scripts/deps.sh play
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS) --target web-assets
	PRESET=$(PRESET) JOBS=$(JOBS) bash web/build.sh

web-serve: web
	python3 web/serve.py build/web $(if $(PORT),--port $(PORT))

# The game service and the browser build from one origin: the game in the page talks to the
# server that served it. The browser build is made first when Emscripten is installed.
serve:
	@bash scripts/deps.sh play
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS) --target hexlume-server
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; \
	 else echo "no emcc: serving the API alone (apt-get install emscripten, then make serve again)"; fi
	@mkdir -p build/web
	./build/$(PRESET)/server/hexlume-server --listen 127.0.0.1:$(or $(PORT),8080) --web build/web $(ARGS)

clean:
	rm -rf build
