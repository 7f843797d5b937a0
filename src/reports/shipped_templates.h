#pragma once

// The report templates the program ships in its own Rel/ folder. A population receives them
// when it is made; one made before a template was shipped (estoque.rpt, carbono.rpt …) lacks
// it, and takes the program's copy the first time the report is printed. A template the
// population already holds, edited by its user or not, is always the one printed.

#include <QString>

#include "store/population.h"

namespace reports {

// The program's Rel/ folder, set once at start-up by the window and the batch tool; empty
// (the default) lets no template come from the program.
void setShippedTemplateFolder(const QString& relFolder);
QString shippedTemplateFolder();

// The path of the template `name` in the population folder. When the folder has no such file
// (in any letter case) and the program's Rel/ has it, the program's copy is first copied in;
// the path is returned whether or not the file exists. Throws a store::Error when the copy
// cannot be written.
QString populationTemplatePath(const store::Population& population, const QString& name);

}  // namespace reports
