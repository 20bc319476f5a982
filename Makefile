# Two entry points for a fresh Debian or Ubuntu machine: `make play` and `make test`.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench soak clean

deps:
	@bash scripts/deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	./build/$(PRESET)/hexlume $(ARGS)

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
