#pragma once

// The window-level state, alive for the whole run: the application folder, the populations
// folder, pi, the current
// population (the text of Cmb_Pop), the current sample unit, the processing screen's list of
// units and the bound data sources.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "measures/tree_measures.h"
#include "store/data_source.h"
#include "store/population.h"

namespace ui {

inline const QString populationPrompt = QStringLiteral("Selecione uma População");

struct AppState {
    QString appFolder;  // the program's templates: Ori/, Rel/, arj/ (workspace::templateFolder)
    QString populationsFolder;        // where Pop_01 … Pop_99 are listed and created
    double pi = measures::startupPi;  // not the full-precision value: the measures depend on it
    store::Population population;     // the chosen one; no folder before a choice
    QString sampleNumber;             // trimmed Número of the header shown
    QString sampleDatabasePath;       // the unit's tree database (Population::unit)
    QStringList numUp;                // Num_UP: captured by the processing screen
    int nroUp() const { return int(numUp.size()); }

    // The bound sources of the window, named by what they hold (the form's names in quotes).
    store::DataSource headers{"Data1"};      // Cab_Amostra of arboreal.mdb
    store::DataSource trees{"Data2"};        // the tree table of the open sample unit
    store::DataSource headingLine{"Data3"};  // Tit of titulo.mdb, written by the processing screen
    store::DataSource speciesRegister{"Data4"};  // Cad_Espécies of arboreal.mdb
    store::DataSource variables{"Data7"};        // table "0" of var.mdb
    store::DataSource reportHeading{"Data9"};    // Tit of titulo.mdb, refreshed before a report
    // The result tables the processing reports read, Data8(n) for n = 1, 2, 3, 7, 8, 9, 10, 11,
    // 13, 14 (the others are never used).
    std::array<store::DataSource, 15> results;

    bool populationChosen() const { return !population.folder().isEmpty(); }
};

}  // namespace ui
