#include "export/stored_results.h"

#include <QHash>
#include <map>
#include <memory>

#include "measures/accumulation.h"
#include "stats/t_table.h"
#include "stats/tree_count_statistics.h"
#include "store/population_db.h"
#include "store/table_reader.h"

namespace spreadsheet {

namespace {

// The stored statistics fields of one measure, in the order of Estimate.
QStringList estimateFields(const QString& measure) {
    QStringList names;
    // "Vol" gives x_Vol_ha, sx_Vol_ha and so on up to T_ls_Vol_ha; only the sampling error,
    // le_Vol, has no _ha. estimateFrom relies on this order.
    for (const char* p : {"x_%1_ha", "sx_%1_ha", "li_%1_ha", "ls_%1_ha", "le_%1", "T_m_%1_ha",
                          "T_li_%1_ha", "T_ls_%1_ha"})
        names << QString::fromLatin1(p).arg(measure);
    return names;
}

Estimate estimateFrom(const std::vector<QVariant>& v, int first) {
    Estimate e;
    double* fields[] = {&e.mean,          &e.standardError, &e.lower,      &e.upper,
                        &e.samplingError, &e.total,         &e.totalLower, &e.totalUpper};
    for (int i = 0; i < 8; ++i) *fields[i] = v[size_t(first + i)].toDouble();
    return e;
}

QString path(const ExportSource& s, const char* file) {
    return s.population.file(QString::fromLatin1(file));
}

// The 144 accumulator fields: trees (fc), basal area (gc), volume (vc), each by class and
// quality.
QStringList accumulatorFields() {
    // The measure changes slowest and the cell fastest; classValues computes its positions from
    // that.
    QStringList names;
    for (measures::Measure m :
         {measures::Measure::Frequency, measures::Measure::BasalArea, measures::Measure::Volume})
        for (int cell = 0; cell < measures::cellCount; ++cell)
            names << measures::accumulatorField(m, cell);
    return names;
}

// The class values of the accumulator fields read from position `first` on.
stats::ClassValues classValues(const store::FieldValue* v, size_t first) {
    stats::ClassValues c;
    std::array<double, stats::dapClassCount>* measures[] = {&c.trees, &c.basalArea, &c.volume};
    for (int m = 0; m < 3; ++m)
        for (int k = 1; k <= stats::dapClassCount; ++k)
            for (int q = 1; q <= measures::qualityCount; ++q)
                (*measures[m])[k - 1] += store::doubleOf(
                    v[first + size_t(m * measures::cellCount + measures::cellIndex(k, q))]);
    return c;
}

// The primary units by the key the accumulation gives them (Pop_01\0043).
QHash<QString, int> unitsByKey(const ExportSource& s) {
    const QString population = measures::populationName(s.population);
    QHash<QString, int> keys;
    for (int i = 0; i < s.numbers.size(); ++i)
        keys.insert(measures::unitKey(population, s.numbers[i].trimmed()), i);
    return keys;
}

// The records of a calc table with their keys and accumulators, streamed: one record at a
// time, its values as the engine holds them.
void scanAccumulators(const QString& file, const QString& table,
                      const std::function<void(const QString& key, const stats::ClassValues&)>& f) {
    store::TableReader reader(table,
                              QStringList{QStringLiteral("sp_amo_fisio")} + accumulatorFields());
    reader.read(file, [&](long long, const store::FieldValue* v) {
        const QString key = store::variantOf(v[0]).toString();
        if (measures::goesWithPlaceholders(key)) return;
        f(key, classValues(v, 1));
    });
}

}  // namespace

// Filled by position: the order must stay that of the members of Estimate.
Estimate estimateOf(const stats::MeasureStatistics& m) {
    return {m.x_ha, m.sx_ha, m.li_ha, m.ls_ha, m.le, m.T_m_ha, m.T_li_ha, m.T_ls_ha};
}

namespace {

// The population's estimates of volume and basal area and the t they were computed with, as
// stat.mdb "1" stores them (no tree counts read).
PopulationResults storedPopulationResults(const ExportSource& s) {
    PopulationResults r;
    store::Database stat(path(s, "stat.mdb"));
    const store::TableInfo& table = stat.table(QStringLiteral("1"));
    QStringList fields = QStringList{QStringLiteral("sp_amo_fisio")} +
                         estimateFields(QStringLiteral("Vol")) +
                         estimateFields(QStringLiteral("G"));
    // Runs that store the t they used and its degrees of freedom; older files were written by
    // runs that took t at the degrees of freedom within the primary units, (m − 1) × n.
    const bool storesT = table.findColumn(stats::studentDegreesField) >= 0 &&
                         table.findColumn(stats::studentTField) >= 0;
    if (storesT) fields << stats::studentDegreesField << stats::studentTField;
    store::scanTable(stat, table.name, fields, [&](qint64, const std::vector<QVariant>& v) {
        if (v[0].toString() != s.tag) return;
        r.volume = estimateFrom(v, 1);
        r.basalArea = estimateFrom(v, 9);
        if (storesT) {
            r.degreesOfFreedom = v[17].toDouble();
            r.t = v[18].toDouble();
        }
    });
    if (!storesT && s.constants) {
        r.degreesOfFreedom = std::round(s.constants->dfWithin);
        r.t = stats::studentT(static_cast<long long>(r.degreesOfFreedom));
    }
    return r;
}

// The estimates of the number of trees, from the records of calc.mdb "0" read once for the
// export (`s.constants` given).
const TreeCountEstimates& treeCountEstimates(const ExportSource& s, double t) {
    if (!s.treeCounts) {
        stats::RunConstants c = *s.constants;
        c.t = t;
        const stats::StoredTreeCounts counts = stats::storedTreeCounts(s.population, s.numbers);
        auto estimates = std::make_shared<TreeCountEstimates>();
        estimates->population = estimateOf(stats::treeCountStatistics(counts.population, c));
        for (const auto& [code, species] : counts.species)
            estimates->species[code] = estimateOf(stats::treeCountStatistics(species, c));
        s.treeCounts = std::move(estimates);
    }
    return *s.treeCounts;
}

}  // namespace

PopulationResults populationResults(const ExportSource& s) {
    PopulationResults r = storedPopulationResults(s);
    if (s.constants) {
        r.trees = treeCountEstimates(s, r.t).population;
        r.treesKnown = true;
    }
    return r;
}

std::vector<SpeciesResults> speciesResults(const ExportSource& s) {
    std::vector<SpeciesResults> out;
    store::Database stat(path(s, "stat.mdb"));
    const QStringList fields =
        QStringList{QStringLiteral("sp_amo_fisio"), QStringLiteral("Nome_Vulgar")} +
        estimateFields(QStringLiteral("Vol")) + estimateFields(QStringLiteral("G"));
    const QString prefix = s.tag + u'_';
    store::scanTable(stat, QStringLiteral("0"), fields,
                     [&](qint64, const std::vector<QVariant>& v) {
                         const QString key = v[0].toString();
                         if (!key.startsWith(prefix)) return;
                         out.push_back({key.mid(prefix.size()),
                                        v[1].toString(),
                                        estimateFrom(v, 2),
                                        estimateFrom(v, 10),
                                        false,
                                        {}});
                     });
    // The statistics of each species' number of trees, as those of the population (the same
    // constants and t), from its records of calc.mdb "0".
    if (s.constants && !out.empty()) {
        const double t = storedPopulationResults(s).t;
        const TreeCountEstimates& counts = treeCountEstimates(s, t);
        stats::RunConstants c = *s.constants;
        c.t = t;
        const Estimate none = estimateOf(stats::treeCountStatistics({}, c));
        for (SpeciesResults& r : out) {
            const auto it = counts.species.find(r.code);
            r.trees = it == counts.species.end() ? none : it->second;
            r.treesKnown = true;
        }
    }
    return out;
}

std::vector<stats::ClassMeans> speciesMeans(const ExportSource& s) {
    if (s.speciesMeans) return *s.speciesMeans;
    const QHash<QString, int> units = unitsByKey(s);
    stats::ClassMeansSum sum;
    scanAccumulators(path(s, "calc_fis.mdb"), QStringLiteral("0"),
                     [&](const QString& key, const stats::ClassValues& c) {
                         // The key is the unit's key, "_", the code; the code may hold "_".
                         for (qsizetype at = key.indexOf(u'_'); at >= 0;
                              at = key.indexOf(u'_', at + 1)) {
                             if (!units.contains(key.left(at))) continue;
                             sum.add(key.mid(at + 1), c);
                             return;
                         }
                     });
    s.speciesMeans =
        std::make_shared<const std::vector<stats::ClassMeans>>(sum.means(s.numbers.size()));
    return *s.speciesMeans;
}

namespace {

// The records of one calc_am.mdb table by primary unit.
std::vector<UnitValues> unitRecords(const ExportSource& s, const QString& table) {
    const QHash<QString, int> units = unitsByKey(s);
    std::vector<UnitValues> out;
    scanAccumulators(path(s, "calc_am.mdb"), table,
                     [&](const QString& key, const stats::ClassValues& c) {
                         if (const auto it = units.find(key); it != units.end())
                             out.push_back({*it, {QString(), c}});
                     });
    return out;
}

}  // namespace

std::vector<UnitValues> unitValues(const ExportSource& s) {
    return unitRecords(s, QStringLiteral("1"));
}

std::vector<UnitValues> unitSums(const ExportSource& s) {
    return unitRecords(s, QStringLiteral("0"));
}

std::vector<stats::ClassMeans> allSpeciesMeans(const ExportSource& s) {
    const QHash<QString, int> units = unitsByKey(s);
    stats::ClassMeansSum sum;
    scanAccumulators(path(s, "calc_am.mdb"), QStringLiteral("1"),
                     [&](const QString& key, const stats::ClassValues& c) {
                         if (units.contains(key)) sum.add(QString(), c);
                     });
    return sum.means(s.numbers.size());
}

}  // namespace spreadsheet
