#pragma once

// The window-level state, alive for the whole run: the application folder, pi, the current
// population (the text of Cmb_Pop), the current sample unit, the processing screen's list of
// units and the bound data sources.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "measures/tree_measures.h"
#include "store/data_source.h"

namespace ui {

inline const QString populationPrompt = QStringLiteral("Selecione uma População");

struct AppState {
    QString appFolder;                // the folder that holds the program
    double pi = measures::startupPi;  // not the full-precision value: the measures depend on it
    QString population = populationPrompt;  // the text of Cmb_Pop
    QString sampleNumber;                   // trimmed Número of the header shown
    QString sampleDatabasePath;             // the unit's tree database (store::unitFile)
    QStringList numUp;                      // Num_UP: captured by the processing screen
    int nroUp() const { return int(numUp.size()); }

    store::DataSource data1{"Data1"}, data2{"Data2"}, data3{"Data3"}, data4{"Data4"},
        data7{"Data7"}, data9{"Data9"};
    // Data8(n), n = 1, 2, 3, 7, 8, 9, 10, 11, 13, 14 (the others are never used).
    std::array<store::DataSource, 15> data8;

    bool populationChosen() const {
        return population != populationPrompt && !population.isEmpty();
    }
};

}  // namespace ui
