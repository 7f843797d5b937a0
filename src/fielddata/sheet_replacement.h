#pragma once

// What a field sheet's import with replacement would take away: the trees now stored in each
// unit that the sheet cites. Asked before the import, so that the question can say it.

#include <QString>
#include <QStringList>
#include <vector>

#include "store/population.h"

namespace fielddata {

struct UnitTrees {
    QString unit;  // padded number
    int trees = 0;
};

struct SheetReplacement {
    std::vector<UnitTrees> units;  // the units the sheet cites that hold trees now, in its order
    long long trees() const;
    // "8 árvores da unidade 0001" / "12 árvores de 2 unidades (0001: 8, 0002: 4)".
    QString text() const;
};

// Reads the sheet's unit column and counts the trees of those units in the population. A sheet
// that cannot be read gives no units (the import itself then says what is wrong with it).
// `sheetName` is the workbook's sheet (the first when empty).
SheetReplacement sheetReplacement(const store::Population& population, const QString& sheetPath,
                                  const QString& sheetName = {});

}  // namespace fielddata
