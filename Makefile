# Two entry points for a fresh Debian or Ubuntu machine: `make play` and `make test`.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps build game play package test bench soak clean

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

test: build
	SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ctest --preset $(PRESET) -j $(JOBS)

bench: build
	cmake --preset $(PRESET) -DHEXLUME_BENCH=ON
	cmake --build --preset $(PRESET) -j $(JOBS)
	bash bench/run.sh build/$(PRESET)

# The long reliability runs: every fuzz target for an hour, 1000 kills during saves, the monkey
# for 80 virtual minutes on each device profile; prints the figures at the end.
soak: deps
	bash tools/reliability/suite.sh soak

clean:
	rm -rf build
