# The Sqlite kind links no library of its own: SQLite is reached through platform/USqlite only.
