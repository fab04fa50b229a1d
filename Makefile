# The two commands of the README: `make demo` and `make test`. Builds run JOBS compilers when
# JOBS is set in the environment (JOBS=4 make test), else one per core: a bare -j would start
# every compilation at once and can exhaust memory.
JOBS := $(or $(JOBS),$(shell nproc))

.PHONY: demo test deps

deps:
	@scripts/install-deps

demo: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j "$(JOBS)" --target zan2d_pre zan2d
	scripts/run-demo build/release

test: deps
	cmake -S . -B build/test -DZAN_SANITIZE=ON
	cmake --build build/test -j "$(JOBS)"
	scripts/run-tests build/test
