# make run   - set up, build and start the timetable program from the assembled program folder
# make test  - set up, build with sanitizers and run every test
# make bench - set up, build the benchmarks (Release) and run them, each operation beside its floor
JOBS ?= $(shell nproc)
RUN_BUILD := build/run
TEST_BUILD := build/test

.PHONY: deps run test build-run build-test bench clean

deps:
	./tools/install-deps

build-run: deps
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS)

run: build-run
	cd $(RUN_BUILD)/program && ./plandor

build-test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

test: build-test
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	build/bench/bench/navigation_bench
	build/bench/bench/periods_bench
	build/bench/bench/pupil_bench
	build/bench/bench/tray_bench

clean:
	rm -rf build
