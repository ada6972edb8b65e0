# make run   - set up, build and start the timetable program from the assembled program folder
# make test  - set up, build with sanitizers and run every test
# make bench - set up, build the benchmarks (Release) and run them, each operation beside its floor
# On a machine without make: sh ./quorvel run|test|bench (installs make and the rest first).
# Each build folder is configured once; later builds reconfigure only when a CMakeLists.txt
# changed, so a run with nothing changed only checks that everything is up to date.
JOBS ?= $(shell nproc)
RUN_BUILD := build/run
TEST_BUILD := build/test
BENCH_BUILD := build/bench
# ccache speeds up the benchmarks' Release build where it is installed; it is not needed.
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps run test build-run build-test bench clean

deps:
	sh tools/install-deps

$(RUN_BUILD)/Makefile: | deps
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=OFF

build-run: deps $(RUN_BUILD)/Makefile
	cmake --build $(RUN_BUILD) -j $(JOBS)

run: build-run
	cd $(RUN_BUILD)/program && ./plandor

$(TEST_BUILD)/Makefile: | deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON

build-test: deps $(TEST_BUILD)/Makefile
	cmake --build $(TEST_BUILD) -j $(JOBS)

test: build-test
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(BENCH_BUILD)/Makefile: | deps
	cmake -S . -B $(BENCH_BUILD) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON

bench: deps $(BENCH_BUILD)/Makefile
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/navigation_bench
	$(BENCH_BUILD)/bench/periods_bench
	$(BENCH_BUILD)/bench/pupil_bench
	$(BENCH_BUILD)/bench/tray_bench

clean:
	rm -rf build
