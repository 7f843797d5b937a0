#pragma once

// Failures of the database engine and of the files it writes, told to the user once, by their
// cause: a file in use by another program, a file or folder that cannot be written, a full
// disk, a damaged file, a file that is no database. Every engine call of the program reports
// through here, so that the message names the file and says what to do.

#include <SQLiteCpp/Exception.h>

#include <QString>
#include <exception>

#include "store/error.h"
#include "store/failure_message.h"

class QFileDevice;
struct sqlite3;

namespace store {

enum class Failure { InUse, ReadOnly, DiskFull, Damaged, NotADatabase, CannotOpen, Other };

// The cause of an engine result code (primary or extended).
Failure failureOf(int resultCode);

// The error of an engine failure on the file at `path`: the cause in Portuguese, the file
// named; an unforeseen cause keeps the engine's own text.
Error engineError(const QString& path, int resultCode, const QString& engineText);
Error engineError(const QString& path, const SQLite::Exception& e);
// The same for the last failure on a plain connection.
Error engineError(const QString& path, sqlite3* db);

// The error of a failed write of a text file (a listing): a full disk says so.
Error fileWriteError(const QString& path, const QFileDevice& file);

// Runs `f`, reporting a failure of the engine as an Error that names the file.
template <typename F>
auto engineStep(const QString& path, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw engineError(path, e);
    }
}

}  // namespace store
