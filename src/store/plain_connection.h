#pragma once

// A database file opened with SQLite's C API (`sqlite3_open_v2`), for the bulk passes over the
// sample units (the processing run's read, the recalculation): none of the schema read and the
// settings a Database makes.

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

struct PlainCloser {
    void operator()(sqlite3* db) const;
};
using PlainConnection = std::unique_ptr<sqlite3, PlainCloser>;

struct PlainFinalizer {
    void operator()(sqlite3_stmt* st) const;
};
using PlainStatement = std::unique_ptr<sqlite3_stmt, PlainFinalizer>;

// Opens the file for reading and writing, as every opening is (so that a journal a failed
// writer left behind is rolled back before anything is read), with a Database's wait for a
// file another program holds. A file the engine cannot open is opened as a Database, whose
// error names the file and why.
PlainConnection openPlain(const QString& path);

}  // namespace store
