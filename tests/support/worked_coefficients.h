#pragma once

// The volume coefficients of the worked trees: 0.0001 · DAP² · H · 0.7 below 45 cm of DAP and
// 0.0002 · DAP² · H · 0.5 from 45 cm on. CAP 100, H 10 gives 0.709248304 m³; CAP 150, H 10
// gives 2.27972674 m³.

#include "support/population_fixture.h"

namespace testsupport {

inline void setWorkedCoefficients(const QString& population) {
    setVariables(population, {{"B10", 0.0001},
                              {"B11", 2},
                              {"B12", 1},
                              {"FC1", 0.7},
                              {"B20", 0.0002},
                              {"B21", 2},
                              {"B22", 1},
                              {"FC2", 0.5}});
}

}  // namespace testsupport
