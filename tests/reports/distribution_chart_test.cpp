// The diameter distribution chart: the bars it reads from estrutura.mdb, the picture it paints,
// the picture a report asks for by name, and the structure report's descending order.

#include "reports/distribution_chart.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "report_test_support.h"
#include "reports/report_document.h"
#include "reports/report_table.h"
#include "store/error.h"
#include "support/population_fixture.h"

namespace {

using reporttest::addRecord;

// Stores one diameter class of one species in the table that readDistributionChart reads. The code
// "*" marks the rows for all species together; they are stored as rows of their own, so a test
// must add them separately from those of a single species.
void addClass(const QString& pop, const QString& code, int k, double lower, double upper,
              double nHa) {
    addRecord(pop, "estrutura.mdb", "Distribuicao",
              {{"Código", code},
               {"Classe", k},
               {"Limite_Inf", lower},
               {"Limite_Sup", upper},
               {"N_ha", nHa}});
}

class DistributionChart : public ::testing::Test {
protected:
    void SetUp() override {
        reporttest::gui();
        addClass(pop, "ANG", 1, 0, 15, 40);
        addClass(pop, "ANG", 2, 15, 25, 10);
        addClass(pop, "*", 1, 0, 15, 120.5);
        addClass(pop, "*", 2, 15, 25, 60);
        addClass(pop, "*", 3, 25, 37.5, 0);
    }
    // Must stay declared before pop: members are initialised in declaration order, and pop is
    // built from dir.path().
    testsupport::TempFolder dir;
    const QString pop = testsupport::createPopulation(dir.path());
};

// The pixels of the bars' colour in a column of the picture.
int barPixels(const QImage& image, int x) {
    int n = 0;
    // The comparison adds 1 for each exact match. A pixel blended with the background at a bar's
    // edge has another colour and is not counted.
    for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == qRgb(0x3d, 0x7a, 0x4a);
    return n;
}

}  // namespace

TEST_F(DistributionChart, BarsOfAllSpeciesOrOfOne) {
    const reports::DistributionChart all =
        reports::readDistributionChart(store::Population(pop), "*");
    ASSERT_EQ(all.bars.size(), 3u);
    EXPECT_EQ(all.bars[0].label, QString::fromUtf8("0–15"));
    EXPECT_EQ(all.bars[2].label, QString::fromUtf8("25–37,5"));
    EXPECT_DOUBLE_EQ(all.bars[0].treesPerHectare, 120.5);
    EXPECT_TRUE(all.title.endsWith(QString::fromUtf8("todas as espécies")));

    const reports::DistributionChart ang =
        reports::readDistributionChart(store::Population(pop), "ANG");
    ASSERT_EQ(ang.bars.size(), 2u);
    EXPECT_DOUBLE_EQ(ang.bars[1].treesPerHectare, 10);
    EXPECT_TRUE(ang.title.endsWith("ANG"));

    EXPECT_THROW(reports::readDistributionChart(store::Population(pop), "XYZ"), store::Error);
    QFile::remove(store::fileIn(pop, "estrutura.mdb"));
    EXPECT_THROW(reports::readDistributionChart(store::Population(pop), "*"), store::Error);
}

TEST_F(DistributionChart, BarsRiseWithTheirTreesPerHectare) {
    const QImage image = reports::paintDistributionChart(
        reports::readDistributionChart(store::Population(pop), "*"), 900, 500);
    ASSERT_EQ(image.size(), QSize(900, 500));
    // The bars as runs of columns of their colour: 120,5 about twice as tall as 60; 0 none.
    std::vector<int> heights;
    for (int x = 0, last = 0; x < image.width(); ++x) {
        const int n = barPixels(image, x);
        if (n > 0 && last == 0) heights.push_back(0);
        if (n > 0) heights.back() = std::max(heights.back(), n);
        last = n;
    }
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_NEAR(double(heights[0]) / heights[1], 120.5 / 60, 0.05);
}

TEST_F(DistributionChart, ReportPictureByName) {
    reports::ReportDocument doc{store::Population(pop)};
    const QVariant all = doc.resource(QTextDocument::ImageResource, QUrl("grafico:distribuicao"));
    ASSERT_EQ(all.typeId(), QMetaType::QImage);
    EXPECT_EQ(all.value<QImage>().size(), QSize(1800, 1020));
    EXPECT_EQ(doc.resource(QTextDocument::ImageResource, QUrl("grafico:distribuicao/ANG")).typeId(),
              QMetaType::QImage);
    for (const char* none : {"grafico:distribuicao/XYZ", "grafico:outro", "grafico:"})
        EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(none)).isValid()) << none;
}

TEST_F(DistributionChart, ReportOrderMayDescend) {
    // The records go in as 90, 150, 60, so neither insertion order nor ascending order (CED, ANG,
    // BRA) could pass for the descending one.
    for (const auto& [code, ivi] : {std::pair{"ANG", 90.0}, {"BRA", 150.0}, {"CED", 60.0}})
        addRecord(pop, "estrutura.mdb", "Fitossociologia", {{"Código", code}, {"IVI", ivi}});
    const reports::ReportTable t = reports::loadReportTable(store::fileIn(pop, "estrutura.mdb"),
                                                            "Fitossociologia", {"IVI decrescente"});
    QStringList codes;
    std::vector<QVariant> row;
    for (int k = 0; k < t.size(); ++k) {
        // The row is indexed by the table's column number, not by the position in the list of
        // requested columns.
        t.read(k, {t.column("Código")}, row);
        codes << row[t.column("Código")].toString();
    }
    EXPECT_EQ(codes, QStringList({"BRA", "ANG", "CED"}));
}
