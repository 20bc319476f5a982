# Two entry points for a fresh Debian or Ubuntu machine: `make play` and `make test`.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench clean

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

clean:
	rm -rf build
