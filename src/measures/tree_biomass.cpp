#include "measures/tree_biomass.h"

#include <limits>

namespace measures {

double treeBiomass(double dap, double height, double density, const fielddata::CarbonVariables& v) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (!(dap > 0) || !(density > 0)) return none;
    switch (v.allometry) {
        case fielddata::Allometry::Chave2005Moist: {
            const double l = std::log(dap);
            return density * std::exp(-1.499 + 2.148 * l + 0.207 * l * l - 0.0281 * l * l * l);
        }
        case fielddata::Allometry::Chave2014:
            if (!(height > 0)) return none;
            return 0.0673 * std::pow(density * dap * dap * height, 0.976);
        case fielddata::Allometry::UserEquation: {
            const bool withHeight = v.user[2] != 0;
            if (withHeight && !(height > 0)) return none;
            double agb = v.user[0] * std::pow(dap, v.user[1]) * std::pow(density, v.user[3]);
            if (withHeight) agb *= std::pow(height, v.user[2]);
            return std::isfinite(agb) ? agb : none;
        }
    }
    return none;
}

}  // namespace measures
