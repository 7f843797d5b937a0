#pragma once

// Migration of a population kept by an older installation in the Jet (Access) format: a new
// population is created as the creation does, and every record of the field data is carried
// over into it (headers, species register, processing variables, report heading, vegetation
// types and every sample unit's trees). The source is only read.

#include <QString>
#include <QStringList>

#include "host/progress.h"

namespace workspace {

struct MigrationSummary {
    QString source;      // the older population folder
    QString population;  // the new population folder
    int headers = 0;
    int units = 0;  // sample-unit databases carried
    long long trees = 0;
    int species = 0;
    QStringList leftOut;  // what was not carried, and why, one line each

    // The summary as the batch tool prints it and the window shows it (Portuguese lines).
    QString text() const;
};

// Migrates the population folder `source` into the first free Pop_NN under `parent`, built
// from the templates of `appFolder`. The new folder appears complete or not at all. Throws an
// Error naming the file when a source database is missing, not a Jet database, truncated or
// unreadable, or when all 99 populations exist; nothing is then left behind.
MigrationSummary migratePopulation(const QString& appFolder, const QString& source,
                                   const QString& parent, const host::ProgressFn& progress = {});

}  // namespace workspace
