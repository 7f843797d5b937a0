// The commercial selection: which register texts make a species commercial, and which texts of
// the qualities option are read (the estimate itself is checked against R's survey package by
// tests/lote/estoque.sh).
#include <gtest/gtest.h>

#include "stats/commercial_stock.h"

namespace {

TEST(CommercialSelection, RegisterFlagsThatSayCommercial) {
    for (const char* yes : {"Sim", "SIM", " sim ", "S", "1", "X", "Comercial", "Verdadeiro"})
        EXPECT_TRUE(stats::isCommercial(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", "Não", "nao", "N", "0", "talvez", "Sim, às vezes"})
        EXPECT_FALSE(stats::isCommercial(QString::fromUtf8(no))) << no;
}

TEST(CommercialSelection, QualitiesAreOneToFour) {
    struct Case {
        const char* text;
        bool ok;
        std::array<bool, 4> qualities;
    };
    const Case cases[] = {{"1,2", true, {true, true, false, false}},
                          {" 3 ; 1 ", true, {true, false, true, false}},
                          {"4 4", true, {false, false, false, true}},
                          {"", false, {}},
                          {"1,5", false, {}},
                          {"0", false, {}},
                          {"1,x", false, {}}};
    for (const Case& c : cases) {
        std::array<bool, 4> q{true, true, true, true};
        EXPECT_EQ(stats::parseCommercialQualities(QString::fromUtf8(c.text), q), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(q, c.qualities) << c.text;
            EXPECT_TRUE(stats::parseCommercialQualities(stats::qualitiesText(q), q));
        } else {
            EXPECT_EQ(q, (std::array<bool, 4>{true, true, true, true})) << "left as it was";
        }
    }
}

}  // namespace
