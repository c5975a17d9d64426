# Libraries of the Sqlite kind.
target_link_libraries(quill_db PUBLIC SQLite::SQLite3)
