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
