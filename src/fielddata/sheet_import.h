#pragma once

// Field sheets of trees, Excel workbooks or saved by a spreadsheet as CSV (or read by another
// RowSource), imported into an existing population: the trees go after each unit's trees (or
// replace them), a unit without a header gets one, and a register sheet may add species. Everything
// is checked before anything is written, and the import is all or nothing: the unit files it
// touches and arboreal.mdb are built beside the old ones and replace them together
// (store::replaceTogether), so that after a failure, a kill or a power cut the population holds
// all of the sheet or none of it. A sheet is imported once: its content is recorded with the
// import (store/imported_sheets.h), and a second import of the same content is refused unless
// asked for.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "fielddata/sheet_rows.h"
#include "host/progress.h"
#include "store/error.h"
#include "store/imported_sheets.h"
#include "store/population.h"

namespace fielddata {

struct SheetImportOptions {
    QString speciesSheet;  // a register sheet to add species from; empty for none
    bool replace = false;  // the trees of the units that the sheet names are replaced
    bool again = false;    // a sheet already imported is imported again on purpose
    QString sheetName;     // the sheet of a workbook (.xlsx) to read; empty for the first
    // For a source that knows more of its units than their numbers (a phone-form export): the
    // fields of the header each new unit gets, by padded number; units with no tree that still
    // get a header and a file; and what else is recorded in arboreal.mdb with the import, in
    // its transaction (the submissions' identities).
    std::map<QString, std::vector<std::pair<QString, QVariant>>> headerFields;
    QStringList emptyUnits;
    std::function<void(store::Database& arboreal)> alsoRecord;
    // The quality (1–4) a tree whose QL cell is empty receives; 0: such a tree is refused, since
    // the processing would leave it out.
    int defaultQuality = 0;
};

struct SheetImportSummary {
    QString population, sheet;
    long long trees = 0;
    QStringList units;       // the units written, in the sheet's order
    QStringList newHeaders;  // the units that got a header
    QStringList ignoredColumns;
    int speciesAdded = 0;
    int densitiesAdded = 0;   // registered species that received the sheet's wood density
    QStringList speciesKept;  // codes already registered under another name
    QStringList warnings;     // CAP and height outside the limits, imported
    int warningCount = 0;
    long long qualityGiven = 0;  // trees without quality that received the default quality
    int defaultQuality = 0;

    QString text() const;  // Portuguese lines, as the batch tool prints and the window shows
};

// The sheet's content was imported into the population before: nothing was written.
class SheetAlreadyImported : public store::Error {
public:
    SheetAlreadyImported(const QString& sheetPath, store::ImportedSheet earlier);
    const store::ImportedSheet& earlier() const { return earlier_; }

private:
    store::ImportedSheet earlier_;
};

// The earlier import of a sheet with the same content as the file, if any.
std::optional<store::ImportedSheet> earlierSheetImport(const store::Population& population,
                                                       const QString& sheetPath);

// Imports the sheet. Throws a store::Error with every problem found (file, line and column of
// each, the first 50 and a count) when the sheets are not sound, SheetAlreadyImported when its
// content was imported before (unless options.replace or options.again): nothing is then
// written. A failure while writing (a full disk) leaves the population as it was and throws an
// Error naming the file that failed.
SheetImportSummary importSheet(const store::Population& population, const QString& sheetPath,
                               const SheetImportOptions& options = {},
                               const host::ProgressFn& progress = {});

// The same from rows that another reader gives; the record of the import names
// `rows.path()`, whose content is the sheet's.
SheetImportSummary importSheet(const store::Population& population, RowSource& rows,
                               const SheetImportOptions& options = {},
                               const host::ProgressFn& progress = {});

// "0001–0050, 0060": the numbers in order, runs of consecutive numbers as ranges (at most
// `shown` pieces, then a count of the rest).
QString numberRanges(QStringList numbers, int shown = 20);

}  // namespace fielddata
