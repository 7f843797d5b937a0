#include "store/population_options.h"

#include <gtest/gtest.h>

#include "store/error.h"
#include "support/population_fixture.h"

namespace {

TEST(PopulationOptions, AbsentUntilSetThenKeptReplacedAndRemoved) {
    testsupport::TempFolder tmp;
    const QString pop = testsupport::createPopulation(tmp.path());
    EXPECT_FALSE(store::populationOption(store::Population(pop), "erro_requerido").has_value());
    EXPECT_EQ(store::populationNumberOption(store::Population(pop), "erro_requerido", 10.0), 10.0);
    EXPECT_TRUE(store::populationFlagOption(store::Population(pop), "populacao_finita", true));

    store::setPopulationOption(store::Population(pop), "erro_requerido", "12,5");
    store::setPopulationOption(store::Population(pop), "populacao_finita", "0");
    store::setPopulationOption(store::Population(pop), "erro_requerido", "7,5");
    EXPECT_EQ(store::populationOption(store::Population(pop), "erro_requerido", {}), "7,5");
    EXPECT_EQ(store::populationNumberOption(store::Population(pop), "erro_requerido", 10.0), 7.5);
    EXPECT_FALSE(store::populationFlagOption(store::Population(pop), "populacao_finita", true));

    store::setPopulationOption(store::Population(pop), "fracao_carbono", "0.47");
    EXPECT_EQ(store::populationNumberOption(store::Population(pop), "fracao_carbono", 0), 0.47);
    store::setPopulationOption(store::Population(pop), "fracao_carbono", "abc");
    EXPECT_THROW(store::populationNumberOption(store::Population(pop), "fracao_carbono", 0),
                 store::Error);

    store::removePopulationOption(store::Population(pop), "erro_requerido");
    EXPECT_FALSE(store::populationOption(store::Population(pop), "erro_requerido").has_value());
}

}  // namespace
