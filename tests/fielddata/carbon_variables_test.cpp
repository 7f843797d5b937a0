// The biomass and carbon choices kept as population options: the defaults of a population that
// stores none, what is stored read back, and the choices that cannot be used refused with
// nothing stored.

#include "fielddata/carbon_variables.h"

#include <gtest/gtest.h>

#include "store/error.h"
#include "store/population_options.h"
#include "support/population_fixture.h"

namespace {

using testsupport::TempFolder;

TEST(CarbonVariables, DefaultsThenStoredChoicesReadBack) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    const fielddata::CarbonVariables d = fielddata::readCarbonVariables(store::Population(pop));
    EXPECT_EQ(d.allometry, fielddata::Allometry::Chave2005Moist);
    EXPECT_EQ(d.defaultDensity, 0.60);
    EXPECT_EQ(d.carbonFraction, 0.47);
    EXPECT_FALSE(d.totalHeight);

    fielddata::CarbonVariables v;
    v.allometry = fielddata::Allometry::Chave2014;
    v.totalHeight = true;
    v.defaultDensity = 0.58;
    v.carbonFraction = 0.5;
    fielddata::storeCarbonVariables(store::Population(pop), v);
    const fielddata::CarbonVariables back = fielddata::readCarbonVariables(store::Population(pop));
    EXPECT_EQ(back.allometry, fielddata::Allometry::Chave2014);
    EXPECT_TRUE(back.totalHeight);
    EXPECT_EQ(back.defaultDensity, 0.58);
    EXPECT_EQ(back.carbonFraction, 0.5);
    // A decimal comma typed into the options table reads too.
    store::setPopulationOption(store::Population(pop), fielddata::defaultDensityOption,
                               QStringLiteral("0,62"));
    EXPECT_EQ(fielddata::readCarbonVariables(store::Population(pop)).defaultDensity, 0.62);
}

TEST(CarbonVariables, ChoicesThatCannotBeUsedAreRefused) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    struct Bad {
        const char* what;
        fielddata::CarbonVariables v;
        const char* says;
    };
    std::vector<Bad> cases(5);
    cases[0] = {"chave2014 with commercial height", {}, "altura total"};
    cases[0].v.allometry = fielddata::Allometry::Chave2014;
    cases[1] = {"density 0", {}, "densidade padrão"};
    cases[1].v.defaultDensity = 0;
    cases[2] = {"fraction above 1", {}, "fração de carbono"};
    cases[2].v.carbonFraction = 1.2;
    cases[3] = {"user b0 0", {}, "b0"};
    cases[3].v.allometry = fielddata::Allometry::UserEquation;
    cases[4] = {"user not a number", {}, "números"};
    cases[4].v.allometry = fielddata::Allometry::UserEquation;
    cases[4].v.user = {1, std::nan(""), 0, 0};
    for (const Bad& c : cases) {
        try {
            fielddata::storeCarbonVariables(store::Population(pop), c.v);
            ADD_FAILURE() << c.what << " stored";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says), Qt::CaseInsensitive))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(store::populationOption(store::Population(pop), fielddata::allometryOption))
            << c.what;
    }
    // A stored choice that cannot be used refuses the reading (the run), naming why.
    store::setPopulationOption(store::Population(pop), fielddata::allometryOption,
                               QStringLiteral("chave2014"));
    EXPECT_THROW(fielddata::readCarbonVariables(store::Population(pop)), store::Error);
    store::setPopulationOption(store::Population(pop), fielddata::allometryOption,
                               QStringLiteral("outra"));
    EXPECT_THROW(fielddata::readCarbonVariables(store::Population(pop)), store::Error);
}

}  // namespace
