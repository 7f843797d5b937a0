#pragma once

// The submissions of the phone form, exported by ODK Central or KoboToolbox, imported into a
// population as the field sheets are (every check before anything is written, all or nothing):
// each submission's cluster gets a header with its date, crew, coordinates in degrees, minutes,
// seconds and hemisphere, and vegetation type when it has none, and its trees go after the
// unit's trees. Each submission's identity is recorded with the import (table
// "Submissoes_Importadas" of arboreal.mdb), so that importing the same export again adds
// nothing and a later export adds only the submissions that are new.

#include <QString>
#include <QStringList>

#include "fielddata/sheet_import.h"
#include "host/progress.h"
#include "store/population.h"

namespace fielddata {

struct FormImportSummary {
    QString path, tool;
    int submissions = 0;       // in the export
    int known = 0;             // imported before, left as they are
    int added = 0;             // imported now
    QStringList notes;         // submissions left aside by the tool's review, headers kept
    SheetImportSummary trees;  // of the new submissions (empty when none)
    QString text() const;      // Portuguese lines, as the batch tool prints and the window shows
};

// Imports the export at `exportPath` (an ODK Central .zip or its folder, a KoboToolbox .xlsx).
// `options` carries the replacement and the species sheet as for a field sheet. Throws a
// store::Error naming the submission (its instance) and the line of each problem; nothing is
// then written.
FormImportSummary importFormExport(const store::Population& population, const QString& exportPath,
                                   SheetImportOptions options = {},
                                   const host::ProgressFn& progress = {});

}  // namespace fielddata
