#pragma once

// The phone form of a population: an XLSForm (sheets "survey", "choices", "settings") that ODK
// Collect, ODK Central and KoboToolbox load as it is, built from the population's own species
// register, vegetation types and entry limits, so that a crew collects on the phone what the
// import reads back with nothing typed twice.
//
// The names of the questions are fixed, so that the exports map back to headers and trees:
// `up`, `data`, `equipe`, `coordenadas` (a geopoint) and `fisionomia` for the header, and the
// repeat `arvore` with `n`, `us`, `piq`, `codigo`, `codigo_outro`, `cap`, `altura`, `ql` and
// `obs` for each tree.

#include <QString>
#include <QStringList>

#include "store/population.h"

namespace spreadsheet {

struct PhoneFormSummary {
    QString path;
    QString formId, version;
    int species = 0;       // register codes offered
    int strata = 0;        // vegetation types offered (0: fisionomia is typed)
    QStringList leftOut;   // codes that a choice list cannot hold (a blank inside)
    QString text() const;  // Portuguese lines, as the batch tool prints and the window shows
};

// Writes the form of the population to `outputPath` (.xlsx), put in place
// only when complete. Throws a store::Error naming the file when it cannot be written.
PhoneFormSummary writePhoneForm(const store::Population& population, const QString& outputPath);

}  // namespace spreadsheet
