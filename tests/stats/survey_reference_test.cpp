// The population estimates of a run against R's survey package, with and without the correction
// for a finite population: the sub-plot values per hectare, clustered by primary unit, given to
// svydesign(ids = ~UP, fpc = ~N) and svymean, the limits by confint at the design's degrees of
// freedom. Skipped where Rscript or the survey package is missing (the CI installs neither).

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>
#include <cmath>

#include "processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"

using namespace processingtest;

namespace {

struct SurveyCase {
    const char* name;
    int n, m;
    double areaUs, areaPop;  // N = areaPop / (m × areaUs)
};

void PrintTo(const SurveyCase& c, std::ostream* os) {
    *os << c.name;
}

// What R prints for one measure: mean, SE, lower and upper limits; without and with fpc.
struct Estimates {
    double mean = 0, se = 0, lower = 0, upper = 0;
};

const char* const script = R"(
suppressMessages(library(survey))
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(args[1])
for (fpc in c(FALSE, TRUE)) {
  des <- if (fpc) svydesign(ids = ~UP, data = d, fpc = ~N) else
    suppressWarnings(svydesign(ids = ~UP, data = d))
  for (v in c("vol", "g")) {
    m <- svymean(as.formula(paste0("~", v)), des)
    ci <- confint(m, df = degf(des))
    cat(sprintf("%.17g %.17g %.17g %.17g\n", coef(m), SE(m), ci[1], ci[2]))
  }
}
)";

class SurveyReference : public testing::TestWithParam<SurveyCase> {};

TEST_P(SurveyReference, MeanStandardErrorAndLimitsAgreeWithAndWithoutFpc) {
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    if (rscript.isEmpty()) GTEST_SKIP() << "Rscript não encontrado";
    const SurveyCase& c = GetParam();
    testsupport::TempFolder dir;
    QStringList numbers;
    for (int i = 1; i <= c.n; ++i) numbers << QString::number(i).rightJustified(4, u'0');
    const QString pop = makePopulation(dir.path(), numbers, c.m, c.areaUs, c.areaPop);
    QRandomGenerator rng(quint32(c.n * 7 + c.m));
    for (const QString& number : numbers) {
        std::vector<MeasuredTree> trees;
        const int count = 3 + int(rng.bounded(25));
        for (int i = 0; i < count; ++i) {
            // One tree in ten without height: volume 0, its basal area counted.
            const double volume = rng.bounded(10) == 0 ? 0.0 : rng.generateDouble() * 3;
            trees.push_back({i + 1, 1 + int(rng.bounded(c.m)), i % 3 ? "MMB" : "ANG", 1, 3, volume,
                             0.01 + rng.generateDouble() * 0.2, "A"});
        }
        addMeasuredTrees(pop, number, trees);
    }
    const auto run = [&](bool finite) {
        return stats::processPopulation(store::Population(pop),
                                        stats::sampleUnitNumbers(store::Population(pop)),
                                        fielddata::processingVariables(variables(pop)), {},
                                        stats::defaultRequiredError, finite);
    };
    const stats::ProcessingSummary plain = run(false);
    const stats::ProcessingSummary finite = run(true);

    // The sub-plot totals as stat.mdb "3" holds them (a sub-plot without trees: 0), per ha.
    const auto subUnits = recordsByKey(store::fileIn(pop, "stat.mdb"), "3");
    const QString csv = dir.path() + "/subparcelas.csv";
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        out.setRealNumberPrecision(17);
        out << "UP,vol,g,N\n";
        for (int u = 0; u < c.n; ++u)
            for (int us = 1; us <= c.m; ++us) {
                const auto it =
                    subUnits.find(QStringLiteral("Pop_01_%1_%2").arg(numbers[u]).arg(us));
                const double v = it == subUnits.end() ? 0 : it->second.at("T_Vol").toDouble();
                const double g = it == subUnits.end() ? 0 : it->second.at("T_G").toDouble();
                out << u << ',' << v / c.areaUs << ',' << g / c.areaUs << ','
                    << c.areaPop / (c.m * c.areaUs) << '\n';
            }
    }
    const QString scriptPath = dir.path() + "/survey.R";
    {
        QFile f(scriptPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
    }
    QProcess r;
    r.start(rscript, {scriptPath, csv});
    ASSERT_TRUE(r.waitForFinished(60000));
    if (r.exitCode() != 0)
        GTEST_SKIP() << "R sem o pacote survey: " << r.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(r.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    std::vector<Estimates> expected;
    for (const QString& line : lines) {
        const QStringList v = line.split(u' ');
        expected.push_back({v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble()});
    }
    const auto compare = [](const stats::MeasureStatistics& s, const Estimates& e,
                            const char* what) {
        const double scale = std::fabs(e.mean) + e.se;
        EXPECT_NEAR(s.x_ha, e.mean, 1e-10 * scale) << what;
        EXPECT_NEAR(s.sx_ha, e.se, 1e-10 * scale) << what;
        EXPECT_NEAR(s.li_ha, e.lower, 1e-9 * scale) << what;
        EXPECT_NEAR(s.ls_ha, e.upper, 1e-9 * scale) << what;
    };
    compare(plain.population.vol, expected[0], "volume sem fpc");
    compare(plain.population.g, expected[1], "área basal sem fpc");
    compare(finite.population.vol, expected[2], "volume com fpc");
    compare(finite.population.g, expected[3], "área basal com fpc");
    EXPECT_DOUBLE_EQ(finite.constants.samplingFraction, c.n / (c.areaPop / (c.m * c.areaUs)));
}

INSTANTIATE_TEST_SUITE_P(Cases, SurveyReference,
                         testing::Values(SurveyCase{"Ten5x01haOn20ha", 10, 5, 0.1, 20},
                                         SurveyCase{"OneFiftyOn600ha", 150, 4, 0.25, 600},
                                         SurveyCase{"OneFiftyOn20000ha", 150, 4, 0.25, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
