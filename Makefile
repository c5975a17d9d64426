# make test   installs what is missing, configures, builds and runs every test.
# make run    builds the quillmore executable.
BUILD ?= build
GENERATOR ?= Ninja
# CI builds treat warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build test clean bench

all: build

setup:
	bash scripts/setup-debian.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DQUILL_WERROR=$(WERROR)

configure: setup
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DQUILL_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# The main job: an RDF file into a SQLite table. The command-line processor that runs it is
# not built yet.
.PHONY: run-demo
run-demo: build
	@echo "run-demo: importing from the command line arrives with the command-line processor; not available yet." >&2
	@exit 1
