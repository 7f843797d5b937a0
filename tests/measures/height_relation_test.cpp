#include "measures/height_relation.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstring>

#include "fielddata/processing_variables.h"
#include "measures/height_estimation.h"
#include "measures/recalculation.h"
#include "measures/tree_measures.h"
#include "measures/unit_calculation.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "support/hypsometric_reference.h"
#include "support/population_fixture.h"
#include "support/worked_coefficients.h"

namespace {

namespace ref = hypsometric_reference;

struct StoredTree {
    QString code;
    QVariant cap, hCom, hEst, volume, basalArea;
};

std::vector<StoredTree> storedTrees(const QString& population) {
    std::vector<StoredTree> out;
    for (const store::PopulationUnit& u : store::populationUnits(store::Population(population))) {
        store::Database db(u.file);
        const bool withEstimate = db.table("0").findColumn(measures::estimatedHeightField) >= 0;
        QStringList fields = {"Código", "CAP", "H_Com", "Volume", "Area_Basal"};
        if (withEstimate) fields << measures::estimatedHeightField;
        store::scanTable(db, "0", fields, [&](qint64, const std::vector<QVariant>& v) {
            out.push_back(
                {v[0].toString(), v[1], v[2], withEstimate ? v[5] : QVariant(), v[3], v[4]});
        });
    }
    return out;
}

// The reference population of tests/models/hypsometric_reference.R in six units, with the
// worked volume coefficients: the heights of a third of the trees are missing.
class HeightRelation : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    QString pop = testsupport::createPopulation(folder.path());

    void SetUp() override {
        testsupport::setWorkedCoefficients(pop);
        std::map<QString, std::vector<testsupport::Tree>> units;
        std::map<QString, std::vector<size_t>> positions;
        for (size_t i = 0; i < std::size(ref::trees); ++i) {
            const ref::Tree& t = ref::trees[i];
            positions[QString::fromLatin1(t.unit)].push_back(i);
            testsupport::Tree tree = testsupport::codedTree(QString::fromLatin1(t.code), t.cap,
                                                            t.height < 0 ? QVariant() : t.height);
            tree.ql = 1;
            units[QString::fromLatin1(t.unit)].push_back(tree);
        }
        for (const auto& [number, trees] : units) {
            testsupport::addHeader(pop, number);
            testsupport::addTrees(pop, number, trees);
            order.insert(order.end(), positions[number].begin(), positions[number].end());
        }
    }

    std::vector<size_t> order;  // the reference tree of each stored tree, in unit order

    measures::RecalculationResult recalculate() {
        return measures::recalculatePopulation(
            store::Population(pop),
            fielddata::processingVariables(fielddata::storedVariables(store::Population(pop))),
            measures::startupPi);
    }
};

// The fits made from the population's files, stored and read back, against R's lm and nls on
// the same trees: the groups are AAA and BBB (40 and 30 measured heights) and "*", while CCC
// (10 measured) takes the population's model.
TEST_F(HeightRelation, FitsFromThePopulationsFilesMatchRAndAreStoredWithTheirOptions) {
    const auto trees = measures::populationHeightTrees(store::Population(pop), measures::startupPi);
    ASSERT_EQ(trees.size(), std::size(ref::trees));
    const auto groups = measures::fitHeightGroups(trees, {});
    store::writeHeightFits(store::Population(pop), measures::heightFitsRecords(groups, {}));
    const store::HeightFits stored = store::readHeightFits(store::Population(pop));
    ASSERT_EQ(stored.fits.size(), std::size(ref::fits));
    for (size_t i = 0; i < stored.fits.size(); ++i) {
        const store::HeightFitRecord& s = stored.fits[i];
        const ref::Fit& r = ref::fits[i];
        SCOPED_TRACE((s.group + " " + s.model).toStdString());
        EXPECT_EQ(s.group, QString::fromLatin1(r.group));
        EXPECT_EQ(s.model, QString::fromLatin1(r.model));
        EXPECT_EQ(s.n, r.n);
        const double tol = s.model == u"chapman" ? 1e-6 : 1e-10;
        for (const auto& [got, want] : {std::pair{s.b0, r.b0},
                                        {s.b1, r.b1},
                                        {s.b2, r.b2},
                                        {s.r2Adjusted, r.r2Adjusted},
                                        {s.syx, r.syx},
                                        {s.syxPercent, r.syxPercent},
                                        {s.meyer, r.meyer}})
            EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want)));
    }
    // The lowest Syx % of each group is the chosen one (R: parabola, parabola, Chapman).
    QStringList chosen;
    for (const auto& s : stored.fits)
        if (s.chosen) chosen << s.group + ":" + s.model;
    EXPECT_EQ(chosen, QStringList({"AAA:parabolico", "BBB:curtis", "*:chapman"}));
    EXPECT_EQ(stored.options.value("minimo"), "20");
    EXPECT_EQ(stored.options.value("modelo"), "");
}

// Forcing a model chooses it in every group; a higher minimum leaves only "*".
TEST_F(HeightRelation, AForcedModelOrAHigherMinimumChangesTheGroupsAndChoices) {
    const auto trees = measures::populationHeightTrees(store::Population(pop), measures::startupPi);
    measures::HeightFitOptions forced;
    forced.forced = models::HeightModel::Curtis;
    for (const auto& g : measures::fitHeightGroups(trees, forced))
        EXPECT_EQ(g.fits[size_t(g.chosen)].coefficients.model, models::HeightModel::Curtis);
    measures::HeightFitOptions high;
    high.minimum = 41;
    const auto only = measures::fitHeightGroups(trees, high);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].group, "*");
    store::HeightFits stored = measures::heightFitsRecords(only, high);
    EXPECT_EQ(measures::storedHeightFitOptions(stored).minimum, 41);
    EXPECT_TRUE(measures::chooseHeightFit(stored, "*", models::HeightModel::Prodan));
    int chosen = 0;
    for (const auto& s : stored.fits) chosen += s.chosen ? 1 : 0;
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(measures::chooseHeightFit(stored, "AAA", models::HeightModel::Prodan));
}

// The recalculation estimates every missing height with its group's chosen fit, computes the
// volume at that height, leaves H_Com as typed; removing the fits and recalculating brings
// back the measures of before, field by field.
TEST_F(HeightRelation, EstimatedHeightsGiveTheVolumeAndRemovingThemRestoresTheStateBefore) {
    recalculate();
    const std::vector<StoredTree> before = storedTrees(pop);

    const auto groups = measures::fitHeightGroups(
        measures::populationHeightTrees(store::Population(pop), measures::startupPi), {});
    store::writeHeightFits(store::Population(pop), measures::heightFitsRecords(groups, {}));
    const measures::RecalculationResult result = recalculate();
    const std::vector<StoredTree> after = storedTrees(pop);
    // 20 AAA, 15 BBB and 5 CCC heights missing: CCC takes "*".
    EXPECT_EQ(measures::estimateSummary(result.estimated),
              "40 alturas estimadas: 5 com Chapman–Richards (*), 20 com Parabólico (AAA), "
              "15 com Curtis (BBB)");

    const measures::HeightEstimator heights =
        measures::populationHeightEstimator(store::Population(pop));
    const fielddata::VolumeCoefficients c =
        fielddata::readCoefficients(fielddata::storedVariables(store::Population(pop)));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        const ref::Tree& r = ref::trees[order[i]];
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].hCom, before[i].hCom);  // typed heights untouched
        if (r.height >= 0) {
            EXPECT_TRUE(after[i].hEst.isNull());
            EXPECT_EQ(after[i].volume, before[i].volume);
            continue;
        }
        EXPECT_TRUE(after[i].hCom.isNull());
        const double d = measures::diameter(float(r.cap), measures::startupPi);
        const auto e = heights.estimate(QString::fromLatin1(r.code), d);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->group, std::strcmp(r.code, "CCC") == 0 ? "*" : r.code);
        EXPECT_EQ(after[i].hEst.toFloat(), e->height);
        EXPECT_GT(e->height, 5.0f);
        EXPECT_EQ(after[i].volume.toFloat(), measures::volume(d, e->height, c));
    }

    store::removeHeightFits(store::Population(pop));
    EXPECT_TRUE(recalculate().estimated.empty());
    const std::vector<StoredTree> restored = storedTrees(pop);
    for (size_t i = 0; i < restored.size(); ++i) {
        EXPECT_TRUE(restored[i].hEst.isNull());
        EXPECT_EQ(restored[i].volume, before[i].volume);
        EXPECT_EQ(restored[i].basalArea, before[i].basalArea);
        EXPECT_EQ(restored[i].hCom, before[i].hCom);
    }
}

// "Cálculos" of one unit uses the fits too, and a tree without a quality or a code is not
// estimated.
TEST_F(HeightRelation, CalculationOfOneUnitEstimatesOnlyTreesWithCodeCapAndQuality) {
    testsupport::Tree noQuality = testsupport::codedTree("AAA", 120, QVariant());
    testsupport::Tree noCode = testsupport::codedTree(" ", 120, QVariant());
    noCode.ql = 1;
    testsupport::addTrees(pop, "0003", {noQuality, noCode});
    const auto groups = measures::fitHeightGroups(
        measures::populationHeightTrees(store::Population(pop), measures::startupPi), {});
    store::writeHeightFits(store::Population(pop), measures::heightFitsRecords(groups, {}));
    {
        store::Database unit(store::Population(pop).unit("0003"));
        measures::calculateUnit(
            unit,
            measures::measureSettings(
                fielddata::processingVariables(fielddata::storedVariables(store::Population(pop))),
                measures::startupPi),
            {});
    }
    store::Database unit(store::Population(pop).unit("0003"));
    std::vector<QVariant> estimates;
    store::scanTable(unit, "0", {"H_Est", "H_Com"}, [&](qint64, const std::vector<QVariant>& v) {
        if (v[1].isNull()) estimates.push_back(v[0]);
    });
    ASSERT_GE(estimates.size(), 3u);
    EXPECT_FALSE(estimates[0].isNull());  // the reference trees of the unit are estimated
    EXPECT_TRUE(estimates[estimates.size() - 2].isNull());
    EXPECT_TRUE(estimates.back().isNull());
}

}  // namespace

namespace {

qint64 storedEstimates(const QString& pop) {
    qint64 total = 0;
    for (const auto& [key, trees] : measures::storedEstimateCounts(store::Population(pop)))
        total += trees;
    return total;
}

}  // namespace

// "Cálculos" of one unit brings the population's count of estimated heights up to date: a
// height typed where one was estimated, or the fits removed, changes that unit's share only.
TEST_F(HeightRelation, CalculationOfOneUnitUpdatesTheCountOfEstimatedHeights) {
    const auto groups = measures::fitHeightGroups(
        measures::populationHeightTrees(store::Population(pop), measures::startupPi), {});
    store::writeHeightFits(store::Population(pop), measures::heightFitsRecords(groups, {}));
    ASSERT_EQ(measures::estimateSummary(recalculate().estimated).left(21), "40 alturas estimadas:");
    ASSERT_EQ(storedEstimates(pop), 40);
    const auto calculate = [&] {
        store::Database unit(store::Population(pop).unit("0003"));
        measures::calculateUnit(
            unit,
            measures::measureSettings(
                fielddata::processingVariables(fielddata::storedVariables(store::Population(pop))),
                measures::startupPi),
            {});
    };
    qint64 inUnit = 0;
    {
        store::Database unit(store::Population(pop).unit("0003"));
        store::scanTable(unit, "0", {"H_Est"}, [&](qint64, const std::vector<QVariant>& v) {
            inUnit += v[0].isNull() ? 0 : 1;
        });
        ASSERT_GE(inUnit, 2);
        unit.sqlite().exec(
            "UPDATE \"0\" SET \"H_Com\" = 15 WHERE rowid = (SELECT min(rowid) FROM \"0\" WHERE "
            "\"H_Com\" IS NULL)");
    }
    calculate();
    EXPECT_EQ(storedEstimates(pop), 39);
    calculate();  // the same unit again counts once
    EXPECT_EQ(storedEstimates(pop), 39);

    store::removeHeightFits(store::Population(pop));
    calculate();
    EXPECT_EQ(storedEstimates(pop), 40 - inUnit);
    EXPECT_TRUE(recalculate().estimated.empty());
    EXPECT_EQ(storedEstimates(pop), 0);
}

// Counts kept by a version that did not store their unit cannot be split by one unit's
// "Cálculos": they stay until the next recalculation, which stores them by unit.
TEST_F(HeightRelation, CountsWithoutTheirUnitWaitForTheRecalculation) {
    const auto groups = measures::fitHeightGroups(
        measures::populationHeightTrees(store::Population(pop), measures::startupPi), {});
    store::writeHeightFits(store::Population(pop), measures::heightFitsRecords(groups, {}));
    store::writeHeightEstimateCounts(store::Population(pop), {{"*", "curtis", 7, {}}});
    {
        store::Database unit(store::Population(pop).unit("0003"));
        measures::calculateUnit(
            unit,
            measures::measureSettings(
                fielddata::processingVariables(fielddata::storedVariables(store::Population(pop))),
                measures::startupPi),
            {});
    }
    EXPECT_EQ(storedEstimates(pop), 7);
    recalculate();
    EXPECT_EQ(storedEstimates(pop), 40);
    for (const store::HeightEstimateCount& c :
         store::readHeightEstimateCounts(store::Population(pop)))
        EXPECT_FALSE(c.unit.isEmpty());
}
