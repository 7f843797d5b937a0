#pragma once

// Files of one population folder rewritten as copies beside them ("0043.mdb.processando") and
// put in place all together at the end (replaceTogether): until then the files themselves are
// not touched, so a run that stops halfway — an error, "Cancelar" — leaves every one of them
// as it was, and its copies go.

#include <QSet>
#include <QString>
#include <QStringList>

namespace store {

class PlainHandle;

class StagedFiles {
public:
    StagedFiles() = default;
    // Removes the copies unless they were put in place, or a replacement left pending in the
    // folder still needs them (the next opening finishes it).
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // A copy of the database `target` to be written in its stead; returns the copy's path.
    // The copy is made under the engine's write lock on the target, so that it holds what
    // the target holds between transactions: a file another program is writing stops here
    // with the engine's message ("está em uso por outro programa"), and a journal a failed
    // writer left beside it is rolled back first.
    QString copyOf(const QString& target);
    // A file to be written anew in place of `target` (which may not exist yet); returns the
    // path to write.
    QString fresh(const QString& target);

    // The message of a failure with each staged file named by the file it stands for.
    QString named(QString message) const;

    // Puts every staged file on disk, then all of them in place of their targets together; a
    // copy that holds the same bytes as its target is removed instead, the target untouched.
    void putInPlace();

private:
    QString stage(const QString& target);
    QStringList targets_;
    QSet<QString> copies_;  // the targets staged by copyOf()
    bool placed_ = false;
};

// The settings of a plain connection that rewrites a copy: SQLite's `PRAGMA journal_mode=OFF`
// and `PRAGMA synchronous=OFF`. A copy needs no journal and no sync of its own: a failure
// discards it, and putInPlace() puts it on disk once before it replaces its file. A file the
// engine cannot take (an older Jet file, no database) is opened as a Database, which names the
// file and why.
void useStagedCopySettings(const PlainHandle& db);

}  // namespace store
