# The two commands of the README: `make demo` and `make test`.
.PHONY: demo test deps

deps:
	@scripts/install-deps

demo: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j
	scripts/run-demo build/release

test: deps
	cmake -S . -B build/test -DZAN_SANITIZE=ON
	cmake --build build/test -j
	scripts/run-tests build/test
