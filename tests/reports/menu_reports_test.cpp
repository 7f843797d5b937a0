#include "reports/menu_reports.h"

#include <QFileInfo>

#include "report_test_support.h"
#include "store/error.h"
#include "support/population_fixture.h"

namespace {

class MenuReports : public testing::Test {
protected:
    void SetUp() override {
        reporttest::gui();
        pop = testsupport::createPopulation(dir.path());
        reporttest::setTitle(pop, "População processada: Talhão 3");
        data3.point(store::fileIn(pop, "titulo.mdb"), "Tit");
    }
    // Opens the database anew on each call, so the tests compare the title that is stored in
    // titulo.mdb and not the one a data source may still hold.
    QString title() {
        store::Database db(store::fileIn(pop, "titulo.mdb"));
        store::RecordSet r(db, "Tit");
        return r.value("a").toString();
    }
    testsupport::TempFolder dir;
    QString pop;
    store::DataSource data1{"Data1"}, data2{"Data2"}, data3{"Data3"}, data4{"Data4"},
        data7{"Data7"};
    reporttest::RecordingSink sink;
};

// The headers and the species print from the population's main database whatever database
// their template was designed on.
TEST_F(MenuReports, HeadersAndSpeciesReadTheMainDatabaseAsDataFileZero) {
    testsupport::addHeader(pop, "0043", {{"Município", "Belterra"}});
    testsupport::addSpecies(pop, "MMB", "Maçaranduba", "Manilkara huberi");
    reporttest::writeTemplate(
        pop, "cabeca.rpt",
        "<!-- tabela: bd1.mdb/Cab_Amostra -->{{#registros}}{{Número}} {{Município}}{{/registros}}");
    reporttest::writeTemplate(pop, "espécies.rpt",
                              "<!-- tabela: amo_rel.mdb/Cad_Espécies -->{{#registros}}{{Código}} "
                              "{{Nome_Vulgar}}{{/registros}}");
    reports::printHeadersReport(store::Population(pop), data1, sink);
    reports::printSpeciesReport(store::Population(pop), data4, sink);
    ASSERT_EQ(sink.names(), (QStringList{"cabeca.rpt", "espécies.rpt"}));
    EXPECT_EQ(sink.reports[0].html(), "0043 Belterra");
    EXPECT_EQ(sink.reports[1].html(), "MMB Maçaranduba");
    EXPECT_TRUE(data1.isOpen());
    EXPECT_EQ(data1.tableName(), "Cab_Amostra");
    EXPECT_EQ(data4.tableName(), "Cad_Espécies");
}

TEST_F(MenuReports, TheBuiltMenuTemplatesPrintTheirRegisters) {
    testsupport::addHeader(pop, "0043", {{"Zona", 3}, {"Bacia", "Tapajós"}});
    testsupport::addSpecies(pop, "MMB", "Maçaranduba", "Manilkara huberi");
    testsupport::setVariables(pop, {{"Area_Nome", "Talhão 3"}, {"Area_Pop", 30000.0}});
    data7.point(store::fileIn(pop, "var.mdb"), "0");
    reports::printVariablesReport(store::Population(pop), data7, sink);
    reports::printHeadersReport(store::Population(pop), data1, sink);
    reports::printSpeciesReport(store::Population(pop), data4, sink);
    ASSERT_EQ(sink.reports.size(), 3u);
    EXPECT_TRUE(sink.reports[0].html().contains("Talhão 3"));
    EXPECT_TRUE(sink.reports[0].html().contains("30.000,00"));
    EXPECT_TRUE(sink.reports[0].html().contains("0,00007854"));  // B10 with its eight decimals
    EXPECT_TRUE(sink.reports[1].html().contains("Unidade primária 0043"));
    EXPECT_TRUE(sink.reports[1].html().contains(">III<"));
    EXPECT_TRUE(sink.reports[2].html().contains("Manilkara huberi"));
}

TEST_F(MenuReports, SampleChoicesAreTheTrimmedNumbersInTableOrder) {
    testsupport::addHeader(pop, " 0043 ");
    testsupport::addHeader(pop, "0002");
    EXPECT_EQ(reports::sampleChoices(store::Population(pop), data1), (QStringList{"0043", "0002"}));
    EXPECT_TRUE(data1.isOpen());
}

TEST_F(MenuReports, NothingChosenPrintsAndChangesNothing) {
    EXPECT_FALSE(reports::printSampleReport(store::Population(pop), reports::samplePrompt, data3,
                                            data2, sink));
    EXPECT_TRUE(sink.reports.empty());
    EXPECT_EQ(title(), "População processada: Talhão 3");
    EXPECT_FALSE(data2.isOpen());
}

TEST_F(MenuReports, TheChosenUnitPrintsFromItsOwnDatabase) {
    testsupport::addHeader(pop, "0043");
    testsupport::addTrees(
        pop, "0043", {{1, 2, 3, "MMB", 150.5, 12.0, 1, {}}, {2, 1, 3, "ANG", 90.0, 8.5, 2, {}}});
    ASSERT_TRUE(reports::printSampleReport(store::Population(pop), "0043 ", data3, data2, sink));
    ASSERT_EQ(sink.names(), QStringList{"amostra.rpt"});
    EXPECT_EQ(sink.reports[0].title, "0043 ");  // the selector's text, unchanged
    // The heading line of the later reports is back.
    EXPECT_EQ(title(), "População processada: Talhão 3");
    const QString& html = sink.reports[0].html();
    EXPECT_TRUE(html.contains("Dados de Campo da Amostra 0043")) << html.toStdString();
    EXPECT_TRUE(html.contains("150,5"));
    EXPECT_TRUE(html.contains("2 árvore(s)"));
    EXPECT_TRUE(data2.pointsAt(store::unitDatabasePath(pop, "0043")));
    EXPECT_EQ(data2.tableName(), "0");
    EXPECT_EQ(data2.records().position(), 0);
}

TEST_F(MenuReports, UnitFileNamedInOtherLetterCaseIsTheOnePrinted) {
    testsupport::addHeader(pop, "0043");
    testsupport::addTrees(pop, "0043", {{1, 2, 3, "MMB", 150.5, 12.0, 1, {}}});
    const QString upper = testsupport::upperCaseUnitFile(pop, "0043");
    ASSERT_TRUE(reports::printSampleReport(store::Population(pop), "0043", data3, data2, sink));
    EXPECT_TRUE(sink.reports.at(0).html().contains("150,5"));
    EXPECT_TRUE(data2.pointsAt(upper));
    EXPECT_FALSE(QFileInfo::exists(store::unitDatabasePath(pop, "0043")));
}

TEST_F(MenuReports, TheUnitAlreadyOpenIsOnlyMovedToItsFirstRecord) {
    testsupport::addHeader(pop, "0043");
    testsupport::addTrees(
        pop, "0043", {{1, 1, 1, "MMB", 150.5, 12.0, 1, {}}, {2, 1, 1, "ANG", 90.0, 8.5, 2, {}}});
    data2.point(store::unitDatabasePath(pop, "0043"), "0");
    data2.refresh();
    data2.moveLast();
    int notices = 0;
    data2.addListener([&] { ++notices; });
    ASSERT_TRUE(reports::printSampleReport(store::Population(pop), "0043", data3, data2, sink));
    EXPECT_EQ(data2.records().position(), 0);
    EXPECT_EQ(notices, 1);  // moved, not reopened
}

TEST_F(MenuReports, AUnitWithoutDatabaseIsNamedAndNothingChanges) {
    testsupport::addHeader(pop, "0099");
    try {
        reports::printSampleReport(store::Population(pop), "0099", data3, data2, sink);
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("0099.mdb")) << e.message().toStdString();
    }
    EXPECT_THROW(
        reports::printSampleReport(store::Population(pop), "../Pop_02/0001", data3, data2, sink),
        store::Error);
    EXPECT_EQ(title(), "População processada: Talhão 3");
    EXPECT_TRUE(sink.reports.empty());
}

}  // namespace
