#pragma once

// Nothing is written, deleted or created through a symbolic link inside a population folder: a
// link there (a unit database, a listing, the backup folder) could point anywhere on the disk,
// and following it would change a file outside the population. Every writer of files inside a
// population folder asks this guard first. The population folder itself may be a link.

#include <QString>

namespace store {

// Throws an Error naming `path` when it is a symbolic link (also a dangling one). A path that
// does not exist passes: the writer creates a plain file there.
void refuseSymbolicLink(const QString& path);

// fileIn() of a file the caller is about to write, create or delete: the path, refused when it
// is a symbolic link.
QString fileToWrite(const QString& folder, const QString& name);

}  // namespace store
