#pragma once

// "&Relatórios" › "Outros relatórios…": the list of every report template of the population
// folder, each with its title and file name, from which one is chosen to print.

#include <QString>

#include "store/population.h"

class QWidget;

namespace ui {

// The chosen template's file name ("resumo.rpt"), or empty when the user gave up.
QString chooseTemplate(QWidget* parent, const store::Population& population);

}  // namespace ui
