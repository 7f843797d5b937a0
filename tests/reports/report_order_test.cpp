// The order of a report's records: the template's fields, text by its characters and numbers by
// value, nulls first, a field that descends, ties kept in table order, the placeholder left out.

#include "report_test_support.h"
#include "reports/report_table.h"
#include "support/population_fixture.h"

namespace {

TEST(ReportOrder, SortsByTextAndDescendingNumberKeepingTiesInTableOrder) {
    testsupport::TempFolder dir;
    const QString pop = testsupport::createPopulation(dir.path());
    const QVariant none;
    const QList<std::tuple<const char*, QVariant, double>> records = {
        {"A_1", "b", 1}, {"A_2", none, 5},
        {"A_3", "a", 2}, {"A_4", "b", 3},
        {" ", "a", 9},  // the placeholder of an emptied result table
        {"A_6", "a", 2}, {"A_7", QStringLiteral("é"), 0},
        {"A_8", "B", 4},
    };
    for (const auto& [key, name, g] : records)
        reporttest::addRecord(pop, "calc.mdb", "0",
                              {{"sp_amo_fisio", key}, {"Nome_Vulgar", name}, {"gc1q1", g}});
    const reports::ReportTable t = reports::loadReportTable(store::fileIn(pop, "calc.mdb"), "0",
                                                            {"Nome_Vulgar", "gc1q1 decrescente"});
    QStringList keys;
    std::vector<QVariant> row;
    const int key = t.column("sp_amo_fisio");
    for (int k = 0; k < t.size(); ++k) {
        t.read(k, {key}, row);
        keys << row[key].toString();
    }
    EXPECT_EQ(keys, QStringList({"A_2", "A_8", "A_3", "A_6", "A_4", "A_1", "A_7"}));
}

}  // namespace
