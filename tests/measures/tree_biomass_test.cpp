// The biomass of one tree by each allometry, against values worked out apart from the program
// (the published equations evaluated in double precision), and the trees it cannot compute.

#include "measures/tree_biomass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fielddata::Allometry;

struct BiomassCase {
    const char* what;
    Allometry allometry;
    double dap, height, density;
    double expected;  // kg; NaN: cannot be computed
};

fielddata::CarbonVariables variablesFor(Allometry a) {
    fielddata::CarbonVariables v;
    v.allometry = a;
    v.totalHeight = true;
    v.user = {0.0509, 2, 1, 1};
    return v;
}

class TreeBiomass : public testing::TestWithParam<BiomassCase> {};

TEST_P(TreeBiomass, MatchesTheEquation) {
    const BiomassCase& c = GetParam();
    const double agb = measures::treeBiomass(c.dap, c.height, c.density, variablesFor(c.allometry));
    if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(agb)) << agb;
    else
        EXPECT_NEAR(agb, c.expected, 1e-12 * c.expected);
}

constexpr double none = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeBiomass,
    testing::Values(
        // Chave et al. 2005 moist, without height: the height given plays no part.
        BiomassCase{"chave2005_d10", Allometry::Chave2005Moist, 10, 0, 0.6, 40.0678094147695},
        BiomassCase{"chave2005_d45", Allometry::Chave2005Moist, 45.5, 30, 0.79, 2749.484688863177},
        BiomassCase{"chave2005_d120", Allometry::Chave2005Moist, 120, 0, 0.4, 13756.868333891587},
        BiomassCase{"chave2014", Allometry::Chave2014, 30, 20, 0.7, 676.0467296652498},
        BiomassCase{"chave2014_no_height", Allometry::Chave2014, 30, 0, 0.7, none},
        BiomassCase{"user", Allometry::UserEquation, 25, 15, 0.6, 286.3125},
        BiomassCase{"user_no_height", Allometry::UserEquation, 25, none, 0.6, none},
        BiomassCase{"no_diameter", Allometry::Chave2005Moist, 0, 10, 0.6, none}),
    [](const testing::TestParamInfo<BiomassCase>& info) { return info.param.what; });

TEST(TreeBiomass, UserEquationWithoutHeightTermNeedsNoHeight) {
    fielddata::CarbonVariables v = variablesFor(Allometry::UserEquation);
    v.user = {0.1, 2.4, 0, 1};
    EXPECT_FALSE(v.usesHeight());
    EXPECT_NEAR(measures::treeBiomass(20, none, 0.5, v), 0.1 * std::pow(20, 2.4) * 0.5, 1e-12);
}

TEST(WoodDensities, RegisterDensityElseTheDefault) {
    fielddata::SpeciesRegister r;
    r.add("MAT", {"Matamatá", "Eschweilera coriacea", 0.79});
    r.add("ENV", {"Envira", "", 0});  // registered without a density
    const measures::WoodDensities d(r, 0.6);
    EXPECT_EQ(d.of("MAT").value, 0.79);
    EXPECT_FALSE(d.of("MAT").isDefault);
    EXPECT_EQ(d.of("MAT ").value, 0.79);  // the register's lookup, blanks aside
    EXPECT_TRUE(d.of("ENV").isDefault);
    EXPECT_EQ(d.of("ENV").value, 0.6);
    EXPECT_TRUE(d.of("XYZ").isDefault);
}

}  // namespace
