#pragma once

// Field sheets of trees, saved by a spreadsheet as CSV, imported into an existing population:
// the trees go after each unit's trees (or replace them), a unit without a header gets one,
// and a register sheet may add species. Everything is checked before anything is written.

#include <QString>
#include <QStringList>

#include "host/progress.h"

namespace fielddata {

struct SheetImportOptions {
    QString speciesSheet;  // a register sheet to add species from; empty for none
    bool replace = false;  // the trees of the units that the sheet names are replaced
};

struct SheetImportSummary {
    QString population, sheet;
    long long trees = 0;
    QStringList units;       // the units written, in the sheet's order
    QStringList newHeaders;  // the units that got a header
    QStringList ignoredColumns;
    int speciesAdded = 0;
    QStringList speciesKept;  // codes already registered under another name
    QStringList warnings;     // CAP and height outside the limits, imported
    int warningCount = 0;

    QString text() const;  // Portuguese lines, as the batch tool prints and the window shows
};

// Imports the sheet. Throws a store::Error with every problem found (file, line and column of
// each, the first 50 and a count) when the sheets are not sound: nothing is then written. A
// failure while writing (a full disk) rolls the unit being written back and throws an Error
// that names the units already written.
SheetImportSummary importSheet(const QString& populationFolder, const QString& sheetPath,
                               const SheetImportOptions& options = {},
                               const host::ProgressFn& progress = {});

}  // namespace fielddata
