#pragma once

// The volume of a cubed tree (measured section by section) up to its commercial height, by the
// formulas of the cubage of Brazilian forest inventories:
//   Smalian, over every pair of consecutive measured sections:  v = (g1 + g2) / 2 · L;
//   Huber, over logs measured at both ends and in the middle:   v = gm · L;
//   Newton, over the same logs:                                 v = (g1 + 4·gm + g2) / 6 · L;
// g = pi · d² / 40 000 (m², d in cm), L the length between the sections (m). The volume runs
// from the lowest measured section (the stump above it is not included) up to the commercial
// height: a section measured above it gives, by straight interpolation between it and the
// section below, the diameter at the commercial height, and nothing above that counts.

#include <optional>
#include <vector>

#include "fielddata/cubage_sheet.h"

namespace models {

// The cross-sectional area in m² of a diameter in cm.
double sectionArea(double diameterCm);

struct TreeVolume {
    // Per measured section, in the tree's order: its area and the Smalian volume of the piece
    // from it up to the next section (or up to the commercial height); 0 above that height.
    std::vector<double> sectionArea, sectionSmalian;
    double smalian = 0;
    // Only when the sections up to the commercial height are an odd number, every second one
    // in the middle of the two around it (logs measured at both ends and in the middle).
    std::optional<double> huber, newton;
};

TreeVolume cubeTree(const fielddata::CubedTree& tree);

}  // namespace models
