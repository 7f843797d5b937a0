#pragma once

// An import of a field sheet under way in a population folder. Before the import builds its
// new files (a unit's "0043.mdb.processando", "arboreal.mdb.processando") it writes the marker
// "importacao.pendente" — the sheet, its digest, the import's date and the new files — puts it on
// disk and keeps it locked (flock) while it runs; the new files then replace the old ones
// together (store::replaceTogether) and the marker goes.
//
// A kill or a power cut leaves the marker unlocked. The next opening of the population settles
// it: a replacement left pending is finished first; if the population's record of imported
// sheets then holds this import, it is all in place; otherwise none of it is, and its new files
// are removed. Either way the population holds all of the sheet or none of it.

#include <QString>
#include <QStringList>

#include "store/population.h"

namespace store {

class PendingImport {
public:
    // Writes and locks the marker; throws an Error naming the file when it cannot, or when
    // another import of the population is running.
    PendingImport(const Population& population, const QString& sheetFile, const QString& digest,
                  const QString& date, const QStringList& newFiles);
    ~PendingImport();  // releases the lock, the marker stays unless finished()
    PendingImport(const PendingImport&) = delete;
    PendingImport& operator=(const PendingImport&) = delete;

    // The import ended (in place, or undone with its new files removed): the marker goes.
    void finished();

private:
    QString path_;
    int fd_ = -1;
};

// Settles an import that a kill left in the population, as above; returns the Portuguese notice of
// what was done (empty when there was nothing to settle, or when the import is still running).
// Throws an Error when it cannot be settled: the population must not be used half imported.
QString settleInterruptedImport(const Population& population);

}  // namespace store
