# Libraries of the Postgres kind: libpq.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(quill_db PUBLIC PkgConfig::LIBPQ)
