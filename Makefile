# A thin layer over the CMake presets.
JOBS ?= $(shell nproc)
# `make test ONLY=rules` builds and runs the tests of one folder.
ONLY ?=

.PHONY: run build test lint format packages bench

# Checks the example brochure and packages it afresh into the build folder; its problems make the status 1, which is
# the point of the example.
run: build
	@cd examples && ../build/release/bin/preflight check brochure.json || test $$? -eq 1
	@rm -rf build/release/brochure-package
	@cd examples && ../build/release/bin/preflight package brochure.json ../build/release/brochure-package || test $$? -eq 1

build: build/release/build.ninja
	@cmake --build build/release -j $(JOBS)

# Measures checking and packaging on long generated documents; its documents stay in build/release/bench-work.
bench: build/release/build.ninja
	@cmake --build build/release -j $(JOBS) --target preflight-bench
	@build/release/bin/preflight-bench

test: build/test/build.ninja
	@cmake --build build/test -j $(JOBS) $(if $(ONLY),--target $(ONLY)_tests)
	@ctest --test-dir build/test -j $(JOBS) --output-on-failure --no-tests=error $(if $(ONLY),-R '^$(ONLY)\.')

lint: packages
	@cmake --preset lint --log-level=WARNING >/dev/null
	@JOBS=$(JOBS) tools/lint

format: packages
	@tools/lint --format

build/%/build.ninja: | packages
	@cmake --preset $* --log-level=WARNING

packages:
	@tools/install-packages
