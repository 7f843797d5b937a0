#include "stats/commercial_stock.h"

#include <QHash>
#include <QRegularExpression>
#include <map>

#include "measures/accumulation.h"
#include "measures/tree_measures.h"
#include "stats/forest_structure.h"
#include "stats/student_t.h"
#include "store/population_db.h"
#include "store/population_options.h"

namespace stats {

namespace {

// A species' sums over one primary unit, per secondary unit.
struct UnitSums {
    std::vector<double> volume, basalArea;
    qint64 trees = 0;
};

// A species' totals over the units: what computeStatistics forms the statistics from.
struct Totals {
    QString name;
    qint64 trees = 0;
    StatisticsRecord stats;
};

void addUnit(Totals& into, const UnitSums& u) {
    double v = 0, g = 0;
    for (size_t us = 0; us < u.volume.size(); ++us) {
        into.stats.vol.T += u.volume[us];
        into.stats.vol.T_2 += u.volume[us] * u.volume[us];
        into.stats.g.T += u.basalArea[us];
        into.stats.g.T_2 += u.basalArea[us] * u.basalArea[us];
        v += u.volume[us];
        g += u.basalArea[us];
    }
    into.stats.vol.TT_2 += v * v;
    into.stats.g.TT_2 += g * g;
    into.trees += u.trees;
}

CommercialStockRecord recordOf(const QString& code, Totals& t, const RunConstants& c) {
    computeStatistics(t.stats, c);
    CommercialStockRecord r{code, t.name, t.trees, 0, t.stats};
    r.nHa = double(t.trees) / (c.m * double(c.n)) * c.perHectare;
    return r;
}

QString folded(const QString& text) {
    QString d = text.trimmed().toCaseFolded().normalized(QString::NormalizationForm_D);
    d.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
    return d;
}

}  // namespace

bool isCommercial(const QString& commercialText) {
    static const QStringList yes{"sim",       "s",          "1", "-1",   "x",   "c",
                                 "comercial", "verdadeiro", "v", "true", "yes", "y"};
    return yes.contains(folded(commercialText));
}

bool parseCommercialQualities(const QString& text, std::array<bool, 4>& qualities) {
    std::array<bool, 4> q{};
    bool any = false;
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (!ok || v < 1 || v > 4) return false;
        q[size_t(v - 1)] = any = true;
    }
    if (!any) return false;
    qualities = q;
    return true;
}

QString qualitiesText(const std::array<bool, 4>& qualities) {
    QStringList out;
    for (int i = 0; i < 4; ++i)
        if (qualities[size_t(i)]) out << QString::number(i + 1);
    return out.join(u',');
}

CommercialSelection commercialSelection(const store::Population& population) {
    CommercialSelection s;
    s.minimumDap =
        store::populationNumberOption(population, cuttingDiameterOption, defaultCuttingDiameter);
    if (!(s.minimumDap > 0))
        throw store::Error(QStringLiteral("O diâmetro mínimo de corte (opção \"%1\") deve ser "
                                          "maior que zero, e é %2.")
                               .arg(cuttingDiameterOption)
                               .arg(s.minimumDap));
    const QString q =
        store::populationOption(population, commercialQualitiesOption, defaultCommercialQualities);
    if (!parseCommercialQualities(q, s.qualities))
        throw store::Error(QStringLiteral("As qualidades comerciais (opção \"%1\") devem ser "
                                          "números de 1 a 4 separados por vírgula, e são "
                                          "\"%2\".")
                               .arg(commercialQualitiesOption, q));
    return s;
}

bool CommercialRules::isCommercialCode(const QString& code) const {
    const auto it = commercial.constFind(code);
    if (it != commercial.constEnd()) return *it;
    return commercial.value(code.trimmed(), false);
}

CommercialRules commercialRules(const store::Population& population,
                                const CommercialSelection& selection, int subUnits) {
    CommercialRules rules{selection, {}, subUnits};
    store::Database main(population.arboreal());
    store::scanTable(main, QStringLiteral("Cad_Espécies"),
                     {QStringLiteral("Código"), QStringLiteral("Comercial")},
                     [&](qint64, const std::vector<QVariant>& v) {
                         // The first entry of a code that the register holds twice.
                         const QString code = v[0].toString();
                         const bool yes = isCommercial(v[1].toString());
                         if (!rules.commercial.contains(code)) rules.commercial.insert(code, yes);
                         if (!rules.commercial.contains(code.trimmed()))
                             rules.commercial.insert(code.trimmed(), yes);
                     });
    return rules;
}

void clearUnitCommercialTrees(UnitCommercialTrees& unit) {
    unit.species.clear();
    unit.index.clear();
}

void addCommercialTree(UnitCommercialTrees& unit, const measures::AccumulatedTree& tree,
                       const store::FieldValue& cap, const CommercialRules& rules) {
    const int quality = tree.cell % measures::qualityCount + 1;
    if (!rules.selection.qualities[size_t(quality - 1)] || !rules.isCommercialCode(tree.code))
        return;
    const double dap = measures::diameter(store::variantOf(cap).toFloat(), measures::startupPi);
    if (!(dap >= rules.selection.minimumDap)) return;
    const size_t us = size_t(tree.us - 1), m = size_t(std::max(1, rules.subUnits));
    if (us >= m) return;
    auto it = unit.index.constFind(tree.code);
    if (it == unit.index.constEnd()) {
        it = unit.index.insert(tree.code, int(unit.species.size()));
        unit.species.push_back(
            {tree.code, tree.name, std::vector<double>(m), std::vector<double>(m), 0});
    }
    UnitCommercialTrees::Species& s = unit.species[size_t(*it)];
    s.volume[us] += double(tree.volume);
    s.basalArea[us] += double(tree.basalArea);
    ++s.trees;
}

CommercialStock computeCommercialStock(const std::vector<UnitCommercialTrees>& units,
                                       const CommercialSelection& selection, RunConstants constants,
                                       const fielddata::SpeciesRegister& names) {
    CommercialStock stock;
    stock.selection = selection;
    constants.tDegrees = constants.n - 1;
    constants.t = studentT95(double(constants.tDegrees));
    stock.constants = constants;
    const size_t m = size_t(std::max(1.0, constants.m));
    std::map<std::string, Totals> bySpecies;  // by the code's bytes: the order of the keys
    Totals all;
    for (const UnitCommercialTrees& unit : units) {
        UnitSums unitAll{std::vector<double>(m), std::vector<double>(m), 0};
        for (const UnitCommercialTrees::Species& s : unit.species) {
            Totals& t = bySpecies[s.code.toStdString()];
            if (t.name.isEmpty()) {
                const fielddata::SpeciesNames* n = names.find(s.code);
                t.name = n ? n->common : s.name;
            }
            addUnit(t, {s.volume, s.basalArea, s.trees});
            for (size_t us = 0; us < m && us < s.volume.size(); ++us) {
                unitAll.volume[us] += s.volume[us];
                unitAll.basalArea[us] += s.basalArea[us];
            }
            unitAll.trees += s.trees;
        }
        addUnit(all, unitAll);
    }
    for (auto& [code, totals] : bySpecies)
        stock.species.push_back(recordOf(QString::fromStdString(code), totals, constants));
    all.name = QStringLiteral("Todas as espécies comerciais");
    stock.all = recordOf(allSpeciesCode, all, constants);
    return stock;
}

QString commercialStockLine(const CommercialStock& stock, const QLocale& locale) {
    const MeasureStatistics& v = stock.all.stats.vol;
    const auto num = [&](double x) { return locale.toString(x, 'f', 2); };
    return QStringLiteral(
               "Estoque comercial (DAP ≥ %1 cm, qualidades %2): %3 m³/ha (intervalo de "
               "confiança de 95 %: %4 a %5 m³/ha), erro de amostragem de %6 %; %7 "
               "árvores de %8 espécies comerciais.")
        .arg(locale.toString(stock.selection.minimumDap), qualitiesText(stock.selection.qualities),
             num(v.x_ha), num(v.li_ha), num(v.ls_ha), num(v.le), locale.toString(stock.all.trees))
        .arg(stock.species.size());
}

}  // namespace stats
