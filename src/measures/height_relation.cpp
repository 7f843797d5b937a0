#include "measures/height_relation.h"

#include <QMap>
#include <algorithm>

#include "measures/tree_measures.h"
#include "measures/unit_calculation.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/population_units.h"

namespace measures {

namespace {

const QString forcedOption = QStringLiteral("modelo");
const QString minimumOption = QStringLiteral("minimo");

std::vector<models::HeightSample> measuredOf(const std::vector<HeightTree>& trees,
                                             const QString& group) {
    std::vector<models::HeightSample> out;
    for (const HeightTree& t : trees)
        if (t.h > 0 && (group == populationGroup || t.code == group)) out.push_back({t.d, t.h});
    return out;
}

int chosenFit(const std::vector<models::HeightFit>& fits, const HeightFitOptions& options) {
    if (!options.forced) return models::bestHeightFit(fits);
    for (int i = 0; i < int(fits.size()); ++i)
        if (fits[size_t(i)].coefficients.model == *options.forced)
            return fits[size_t(i)].ok ? i : -1;
    return -1;
}

}  // namespace

std::vector<HeightTree> populationHeightTrees(const store::Population& population, double pi) {
    std::vector<HeightTree> trees;
    const QStringList fields = {QStringLiteral("CAP"), QStringLiteral("H_Com"),
                                QStringLiteral("Código")};
    for (const store::PopulationUnit& u : store::populationUnits(population)) {
        if (!u.exists || u.problem == store::UnitProblem::Duplicate) continue;
        store::Database db(u.file);
        store::scanTable(db, treeTable, fields, [&](qint64, const std::vector<QVariant>& v) {
            const QString code = v[2].toString().trimmed();
            bool capOk = false, hOk = false;
            const float cap = float(v[0].toDouble(&capOk));
            const float h = v[1].isNull() ? 0.0f : float(v[1].toDouble(&hOk));
            if (code.isEmpty() || !capOk || !(cap > 0)) return;
            trees.push_back({code, diameter(cap, pi), hOk && h > 0 ? double(h) : 0.0});
        });
    }
    return trees;
}

std::vector<HeightGroup> fitHeightGroups(const std::vector<HeightTree>& trees,
                                         const HeightFitOptions& options) {
    QMap<QString, int> measured;  // code order
    for (const HeightTree& t : trees)
        if (t.h > 0) ++measured[t.code];
    QStringList groups;
    for (auto it = measured.cbegin(); it != measured.cend(); ++it)
        if (it.value() >= options.minimum && it.key() != populationGroup) groups << it.key();
    groups << populationGroup;

    std::vector<HeightGroup> out;
    for (const QString& g : groups) {
        HeightGroup group{g, {}, -1};
        const std::vector<models::HeightSample> samples = measuredOf(trees, g);
        for (models::HeightModel m : models::heightModels)
            group.fits.push_back(models::fitHeightModel(m, samples));
        group.chosen = chosenFit(group.fits, options);
        out.push_back(std::move(group));
    }
    return out;
}

store::HeightFits heightFitsRecords(const std::vector<HeightGroup>& groups,
                                    const HeightFitOptions& options) {
    store::HeightFits out;
    for (const HeightGroup& g : groups)
        for (int i = 0; i < int(g.fits.size()); ++i) {
            const models::HeightFit& f = g.fits[size_t(i)];
            store::HeightFitRecord r;
            r.group = g.group;
            r.model = models::heightModelName(f.coefficients.model);
            r.n = f.n;
            r.chosen = i == g.chosen;
            if (f.ok) {
                r.b0 = f.coefficients.b0;
                r.b1 = f.coefficients.b1;
                r.b2 = f.coefficients.b2;
                r.meyer = f.coefficients.meyer;
                r.r2Adjusted = f.quality.r2Adjusted;
                r.syx = f.quality.syx;
                r.syxPercent = f.quality.syxPercent;
            } else {
                r.problem = f.problem;
            }
            out.fits.push_back(r);
        }
    out.options[forcedOption] = options.forced ? models::heightModelName(*options.forced) : "";
    out.options[minimumOption] = QString::number(options.minimum);
    return out;
}

HeightFitOptions storedHeightFitOptions(const store::HeightFits& stored) {
    HeightFitOptions options;
    const QString forced = stored.options.value(forcedOption).trimmed();
    if (!forced.isEmpty()) {
        options.forced = models::heightModelNamed(forced);
        if (!options.forced)
            throw store::Error(
                QStringLiteral("O modelo \"%1\" guardado em hipsometria.mdb não existe.")
                    .arg(forced));
    }
    bool ok = false;
    const int minimum = stored.options.value(minimumOption).toInt(&ok);
    if (ok && minimum > 0) options.minimum = minimum;
    return options;
}

bool chooseHeightFit(store::HeightFits& stored, const QString& group, models::HeightModel model) {
    const QString name = models::heightModelName(model);
    const auto target = std::find_if(stored.fits.begin(), stored.fits.end(), [&](const auto& r) {
        return r.group == group && r.model == name && r.problem.isEmpty();
    });
    if (target == stored.fits.end()) return false;
    for (store::HeightFitRecord& r : stored.fits)
        if (r.group == group) r.chosen = false;
    target->chosen = true;
    return true;
}

}  // namespace measures
