#pragma once

// Writes of this process that fail on purpose, for the tests of what a failing disk leaves
// behind. The library interposes write, pwrite, pwrite64, fwrite, fsync and fdatasync (a program
// linked with it, or a process started with it in LD_PRELOAD, calls these first); while armed, it
// counts the calls made on files under one folder and makes the k-th fail with the given error,
// as a full disk (ENOSPC) or a failing one (EIO) would. SQLite's own I/O error tests are the
// model.

namespace faults {

// Counts from now the writes and syncs of files whose path begins with `folder`; the `failing`-th
// (from 1; 0 for none) fails with `error`, and when `persistent` every later one too (a full
// disk stays full; a failing sector fails once).
void arm(const char* folder, long failing, int error, bool persistent);

// Stops counting; returns how many writes and syncs were counted.
long disarm();

}  // namespace faults
