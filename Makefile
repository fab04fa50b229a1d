# The two commands of the README: `make demo` and `make test`. Builds run one compiler per
# core: a bare -j would start every compilation at once and can exhaust memory.
.PHONY: demo test deps

deps:
	@scripts/install-deps

demo: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j "$$(nproc)"
	scripts/run-demo build/release

test: deps
	cmake -S . -B build/test -DZAN_SANITIZE=ON
	cmake --build build/test -j "$$(nproc)"
	scripts/run-tests build/test
