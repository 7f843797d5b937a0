#pragma once

// A demonstration population: a few dozen clusters of 4 sub-plots in an Amazonian upland forest,
// a register of 25 species with their common and scientific names, trees with a reverse-J
// diameter distribution, commercial heights, qualities and stakes, and the gaps that the
// validation listings exist for (trees without height or quality, a tree without code, dead
// trees coded Z00, one code the register does not hold, a header without its municipality).
// Deterministic: the same population every time.

#include <QString>

namespace lote {

struct DemoPopulation {
    QString folder;
    int units = 0;
    int trees = 0;
    int species = 0;
};

// Creates the next population folder under `parent` from the templates of `appFolder` and fills
// it. The trees carry their field measurements only: the recalculation computes their measures.
DemoPopulation createDemoPopulation(const QString& appFolder, const QString& parent);

}  // namespace lote
