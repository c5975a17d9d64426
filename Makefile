# make demo   installs what is missing, builds quillmore and imports examples/people.ttl into SQLite.
# make test   installs what is missing, configures, builds and runs every test.
BUILD ?= build
GENERATOR ?= Ninja
# CI builds treat warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build test clean bench

all: build

setup:
	bash scripts/setup-debian.sh

configure: setup
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DQUILL_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# make bench         installs the peers (serdi, rapper, sqlite3), builds the benchmark build and
#                    prints one table of median figures, ours beside the peers' (bench/README.md).
# make bench-memory  the bounded-memory runs (2 GB N-Triples, 1 GB Turtle, 1 GB RDF/XML).
BENCH_BUILD ?= build-bench
BENCH_TARGETS := quillmore bench_datagen bench_read bench_upsert bench_prefixgen bench_sqlite_floor
.PHONY: bench-build bench-memory
bench-build: setup
	bash scripts/setup-bench.sh
	cmake -S . -B $(BENCH_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_BUILD_BENCH=ON \
	  -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_UI=ON -DQUILL_WERROR=$(WERROR)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target $(BENCH_TARGETS)

bench: bench-build
	bash bench/run.sh $(BENCH_BUILD)

bench-memory: bench-build
	bash bench/run.sh $(BENCH_BUILD) memory

clean:
	rm -rf $(BUILD)

# The main job: an RDF file into a SQLite table. Builds only the quillmore executable, imports
# examples/people.ttl (Relational, the class schema:Person) into the table "person" of
# $(BUILD)/demo/people.db, creating the table on the first run, then shows rows and the log.
DEMO := $(BUILD)/demo
.PHONY: demo run-demo
demo: configure
	cmake --build $(BUILD) --target quillmore -j $(JOBS)
	mkdir -p $(DEMO)
	$(BUILD)/quillmore session=examples/people.rif dbtype=sqlite database=$(DEMO)/people.db \
	  logfile=$(DEMO)/people.log create_table=yes
	@echo "--- first rows of table person in $(DEMO)/people.db"
	@sqlite3 -header -column $(DEMO)/people.db \
	  "select schema_givenName, schema_familyName, schema_birthDate, schema_baseSalary, schema_homeLocation_de from person limit 5; select count(*) as rows from person;"
	@echo "--- log $(DEMO)/people.log"
	@cat $(DEMO)/people.log
run-demo: demo

# make asan-test   every test built with AddressSanitizer and UBSan, in $(ASAN_BUILD) (not part of
#                  CI: a build from nothing takes about 40 minutes on two cores).
ASAN_BUILD ?= build-asan
.PHONY: asan-test
asan-test: setup
	cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DQUILL_SANITIZE=address,undefined -DQUILL_BUILD_BENCH=OFF \
	  -DQUILL_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# make screenshots  runs the window tests, which grab every window and page they show into
#                   $(BUILD)/screenshots/, and copies them into docs/screenshots/.
# make deb          builds the Debian package quillmore_<version>_<arch>.deb in $(BUILD)/.
.PHONY: screenshots deb
screenshots: build
	rm -rf $(BUILD)/screenshots
	ctest --test-dir $(BUILD)/tests/ui --output-on-failure -j $(JOBS)
	mkdir -p docs/screenshots
	cp $(BUILD)/screenshots/*.png docs/screenshots/

deb: build
	cd $(BUILD) && cpack -G DEB

# make format        formats every C++ file of the tree with clang-format (.clang-format).
# make format-check  lists the files whose layout differs from .clang-format and fails if any.
.PHONY: format format-check
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
