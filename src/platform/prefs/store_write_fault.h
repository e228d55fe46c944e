#pragma once
// A fault for the tests of what a kill leaves in the saved game.
//
// With the environment variable QUAYSIDE_KILL_AT_STORE_WRITE=N (a whole number from 1), the process kills
// itself with SIGKILL, as a crash or a `kill -9` would end it, as it is about to make its Nth write to a
// preference store's files: the store file, its WAL and its rollback journal, from every connection the
// store opens (the saving one and the checkpointer's), counted in the order the writes come whatever
// thread makes them. The write itself is not made, so the files hold every write before it. SQLite's
// scratch index of the WAL ("-shm") is shared memory, not written this way, and not counted.
//
// Without the variable, or with one that is not such a number, the store's connections use SQLite's
// own file layer and nothing is counted.

namespace qs {

// The SQLite file layer ("VFS") to open the store's connections with: the counting one while the fault
// is asked for, otherwise nullptr (SQLite's default). Read from the environment once.
const char* StoreVfsName();

}  // namespace qs
