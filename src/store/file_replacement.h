#pragma once

// Several files of one folder replaced together by new files built beside them: afterwards
// either every file is the new one or every file is the old one, also when the process is
// killed or the machine stops halfway.
//
// Before the first rename a small manifest, "substituicao.pendente", lists the files being
// replaced; it is written under a temporary name, put on disk and renamed, so that it is either
// complete or absent. It is removed once the old files are gone, after the last rename. Every
// opening of a population calls completePendingReplacement(), which finishes a replacement whose
// manifest it finds: the new files were complete and on disk before the manifest was written, so
// finishing the renames gives all new files.

#include <QString>
#include <QStringList>
#include <functional>

namespace store {

// The name of the new file built beside `path` ("calc.mdb.processando").
QString newFilePath(const QString& path);

// Puts every `newFilePath(target)` in place of its target, all in one folder; a target may not
// exist yet (it then appears with the others). The new files must be complete and on disk. A rename
// that fails puts back the files already replaced and throws an Error naming the file; the new
// files then stay for the caller to remove.
void replaceTogether(const QStringList& targets);

// Starts writing to disk what the file holds that is not there yet, without waiting for it:
// the sync that later makes the file durable then has little left to wait for.
void startWriteback(const QString& path);

// Waits until the old files of the replacements made so far are removed: replaceTogether()
// returns once the new files are in place and on disk, and removes the old ones meanwhile. A
// process that forks and goes on without exec must call it first.
void waitForOldFileRemoval();

// Finishes a replacement left pending in the folder, if any, and removes what it left behind.
// Throws an Error when it cannot (the folder read-only, say): the population must not be used
// with mismatched files.
void completePendingReplacement(const QString& folder);

// Whether the folder holds the manifest of a replacement not yet finished (this program's own
// ended replacements are waited for first).
bool hasPendingReplacement(const QString& folder);

// For tests: called after each rename of replaceTogether() with the number of files renamed so
// far, and once more (with one more than the number of files) as the removal of the old files
// begins; a test makes it end the process there, as a crash would.
void setReplacementFaultSeam(std::function<void(int renamed)> seam);

}  // namespace store
