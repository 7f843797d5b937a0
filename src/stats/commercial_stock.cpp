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

CommercialSelection commercialSelection(const QString& populationFolder) {
    CommercialSelection s;
    s.minimumDap = store::populationNumberOption(populationFolder, cuttingDiameterOption,
                                                 defaultCuttingDiameter);
    if (!(s.minimumDap > 0))
        throw store::Error(QStringLiteral("O diâmetro mínimo de corte (opção \"%1\") deve ser "
                                          "maior que zero, e é %2.")
                               .arg(cuttingDiameterOption)
                               .arg(s.minimumDap));
    const QString q = store::populationOption(populationFolder, commercialQualitiesOption,
                                              defaultCommercialQualities);
    if (!parseCommercialQualities(q, s.qualities))
        throw store::Error(QStringLiteral("As qualidades comerciais (opção \"%1\") devem ser "
                                          "números de 1 a 4 separados por vírgula, e são "
                                          "\"%2\".")
                               .arg(commercialQualitiesOption, q));
    return s;
}

CommercialStock computeCommercialStock(const QString& populationFolder,
                                       const CommercialSelection& selection,
                                       const QStringList& unitFiles, RunConstants constants,
                                       int subUnits) {
    CommercialStock stock;
    stock.selection = selection;
    constants.tDegrees = constants.n - 1;
    constants.t = studentT95(double(constants.tDegrees));
    stock.constants = constants;

    // The register's commercial species, by code as stored and without its blanks.
    QHash<QString, bool> commercial;
    {
        store::Database main(store::fileIn(populationFolder, QStringLiteral("arboreal.mdb")));
        store::scanTable(main, QStringLiteral("Cad_Espécies"),
                         {QStringLiteral("Código"), QStringLiteral("Comercial")},
                         [&](qint64, const std::vector<QVariant>& v) {
                             const QString code = v[0].toString();
                             const bool yes = isCommercial(v[1].toString());
                             if (!commercial.contains(code)) commercial.insert(code, yes);
                             if (!commercial.contains(code.trimmed()))
                                 commercial.insert(code.trimmed(), yes);
                         });
    }
    const fielddata::SpeciesRegister names = fielddata::SpeciesRegister::read(populationFolder);
    const auto isCommercialCode = [&](const QString& code) {
        const auto it = commercial.constFind(code);
        if (it != commercial.constEnd()) return *it;
        return commercial.value(code.trimmed(), false);
    };

    const QStringList fields = measures::accumulationFields() + QStringList{QStringLiteral("CAP")};
    const int capAt = int(measures::accumulationFields().size());
    const size_t m = size_t(std::max(1, subUnits));
    std::map<std::string, Totals> bySpecies;  // by the code's bytes: the order of the keys
    Totals all;
    for (const QString& file : unitFiles) {
        std::map<std::string, UnitSums> unit;
        UnitSums unitAll{std::vector<double>(m), std::vector<double>(m), 0};
        store::Database db(file);
        store::scanTable(
            db, QStringLiteral("0"), fields, [&](qint64, const std::vector<QVariant>& v) {
                const std::vector<QVariant> accumulated(v.begin(), v.begin() + capAt);
                const measures::TreeExamination e = measures::examineTree(accumulated, subUnits);
                if (!e.accumulated) return;
                const int quality = e.tree.cell % measures::qualityCount + 1;
                const double dap =
                    measures::diameter(v[size_t(capAt)].toFloat(), measures::startupPi);
                if (!stock.selection.qualities[size_t(quality - 1)] ||
                    dap < stock.selection.minimumDap || !isCommercialCode(e.tree.code))
                    return;
                const size_t us = size_t(e.tree.us - 1);
                if (us >= m) return;
                auto [it, made] = unit.try_emplace(e.tree.code.toStdString());
                UnitSums& s = it->second;
                if (made) {
                    s.volume.assign(m, 0.0);
                    s.basalArea.assign(m, 0.0);
                    Totals& t = bySpecies[it->first];
                    if (t.name.isEmpty()) {
                        const fielddata::SpeciesNames* n = names.find(e.tree.code);
                        t.name = n ? n->common : e.tree.name;
                    }
                }
                for (UnitSums* into : {&s, &unitAll}) {
                    into->volume[us] += double(e.tree.volume);
                    into->basalArea[us] += double(e.tree.basalArea);
                    ++into->trees;
                }
            });
        for (const auto& [code, sums] : unit) addUnit(bySpecies[code], sums);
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
