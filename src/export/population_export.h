#pragma once

// The export of a population's results and field data for spreadsheets: one XLSX workbook, or
// one CSV file per sheet in a folder. The result sheets come from the stored results of the
// last processing run and are left out when the population was never processed; the field
// sheets are always written. Every file is written under a temporary name and put in place
// only when all of them are complete: a failure leaves no part of a file behind.

#include <QString>
#include <QStringList>

#include "host/progress.h"
#include "store/population.h"

namespace spreadsheet {

enum class Format { Xlsx, Csv };

struct ExportResult {
    QStringList files;    // the paths written
    QStringList sheets;   // the sheets written, in order
    QStringList leftOut;  // the result sheets left out (population not processed)
};

// Exports the population to `target`: the workbook file for Xlsx, the
// folder of the CSV files for Csv (created when it does not exist). Throws a store::Error with
// a complete message when anything cannot be read or written; nothing is then left behind.
// `progress` goes from 0 to 100 over the sheets.
ExportResult exportPopulation(const store::Population& population, Format format,
                              const QString& target, const host::ProgressFn& progress = {});

// The sheets of an export handed to `out` (begin … end for each), without its commit: what
// exportPopulation writes, for an output of the caller's own. `files` stays empty.
class SheetOutput;
ExportResult writeSheets(const store::Population& population, SheetOutput& out,
                         const host::ProgressFn& progress = {});

// The message that says what was written (and what was left out, and why).
QString exportMessage(const ExportResult& result);

// The sheets an export can hold, in order.
QStringList sheetNames();

}  // namespace spreadsheet
