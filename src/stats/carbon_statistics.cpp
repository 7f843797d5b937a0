#include "stats/carbon_statistics.h"

#include <map>

#include "stats/student_t.h"
#include "store/result_files.h"

namespace stats {

namespace {

constexpr double kgPerMg = 1000;

// The sums of one species, or of all, over the secondary and primary units.
struct Sums {
    QString name;
    qint64 trees = 0, defaultDensity = 0;
    std::vector<double> units;  // Mg of every primary unit
    double total = 0, squares = 0;
};

CarbonEstimate estimateOf(const QString& code, const Sums& s, const RunConstants& c) {
    CarbonEstimate e;
    e.code = code;
    e.name = s.name;
    e.trees = s.trees;
    e.defaultDensity = s.defaultDensity;
    StatisticsRecord r;
    r.vol.T = r.g.T = s.total;
    r.vol.T_2 = r.g.T_2 = s.squares;
    double unitSquares = 0;
    for (double u : s.units) unitSquares += u * u;
    r.vol.TT_2 = r.g.TT_2 = unitSquares;
    computeStatistics(r, c);
    e.agb = r.vol;
    return e;
}

}  // namespace

CarbonResults computeCarbon(const std::vector<UnitBiomassSums>& units,
                            const QStringList& sampleNumbers, const RunConstants& constants,
                            const fielddata::CarbonVariables& variables) {
    CarbonResults r;
    r.variables = variables;
    r.constants = constants;
    r.constants.t = studentT95(double(constants.tDegrees));
    const size_t n = size_t(sampleNumbers.size());
    const int m = int(constants.m);
    std::vector<double> subUnits(n * size_t(m), 0.0);  // Mg, all species
    std::map<QString, Sums> species;
    for (const UnitBiomassSums& u : units) {
        r.withoutHeight += u.sums.withoutHeight;
        r.estimatedHeight += u.sums.estimatedHeight;
        for (const measures::UnitBiomass::Species& s : u.sums.species) {
            Sums& into = species[s.code];
            if (into.units.empty()) {
                into.units.assign(n, 0.0);
                into.name = s.name;
            }
            into.trees += s.trees;
            into.defaultDensity += s.defaultDensity;
            for (const measures::UnitBiomass::SubUnit& su : s.subUnits) {
                const double agb = su.agb / kgPerMg;
                into.total += agb;
                into.squares += agb * agb;
                into.units[size_t(u.unit)] += agb;
                if (su.us >= 1 && su.us <= m)
                    subUnits[size_t(u.unit) * size_t(m) + size_t(su.us - 1)] += agb;
            }
        }
    }
    Sums all;
    all.units.assign(n, 0.0);
    for (size_t c = 0; c < n; ++c)
        for (int us = 1; us <= m; ++us) {
            const double agb = subUnits[c * size_t(m) + size_t(us - 1)];
            all.total += agb;
            all.squares += agb * agb;
            all.units[c] += agb;
            r.subUnits.push_back({sampleNumbers[qsizetype(c)].trimmed(), us, agb});
        }
    for (const auto& [code, s] : species) {
        all.trees += s.trees;
        all.defaultDensity += s.defaultDensity;
        r.species.push_back(estimateOf(code, s, r.constants));
    }
    r.population = estimateOf(QStringLiteral("*"), all, r.constants);
    r.unitAgb = all.units;
    return r;
}

void writeCarbon(store::ResultFiles& files, const CarbonResults& r) {
    {
        store::ResultTableWriter w(files, store::ResultFile::Carbon, QStringLiteral("Carbono"),
                                   {"Código",       "AGB_ha",
                                    "EP_AGB_ha",    "LI_AGB_ha",
                                    "LS_AGB_ha",    "Erro_pct",
                                    "C_ha",         "CO2_ha",
                                    "AGB_total",    "C_total",
                                    "CO2_total",    "Nome_Vulgar",
                                    "N_arvores",    "N_densidade_padrao",
                                    "CV_pct",       "t_Student",
                                    "GL_t",         "EP_C_ha",
                                    "LI_C_ha",      "LS_C_ha",
                                    "EP_CO2_ha",    "LI_CO2_ha",
                                    "LS_CO2_ha",    "LI_AGB_total",
                                    "LS_AGB_total", "LI_C_total",
                                    "LS_C_total",   "LI_CO2_total",
                                    "LS_CO2_total"});
        const auto add = [&](const CarbonEstimate& e) {
            const MeasureStatistics& a = e.agb;
            w.setText(0, e.code);
            const double first[] = {a.x_ha,         a.sx_ha,  a.li_ha,
                                    a.ls_ha,        a.le,     r.carbon(a.x_ha),
                                    r.co2(a.x_ha),  a.T_m_ha, r.carbon(a.T_m_ha),
                                    r.co2(a.T_m_ha)};
            w.setNumbers(1, first, int(std::size(first)));
            if (e.name.isEmpty())
                w.setNull(11);
            else
                w.setText(11, e.name);
            const double rest[] = {double(e.trees),
                                   double(e.defaultDensity),
                                   a.cv,
                                   r.constants.t,
                                   double(r.constants.tDegrees),
                                   r.carbon(a.sx_ha),
                                   r.carbon(a.li_ha),
                                   r.carbon(a.ls_ha),
                                   r.co2(a.sx_ha),
                                   r.co2(a.li_ha),
                                   r.co2(a.ls_ha),
                                   a.T_li_ha,
                                   a.T_ls_ha,
                                   r.carbon(a.T_li_ha),
                                   r.carbon(a.T_ls_ha),
                                   r.co2(a.T_li_ha),
                                   r.co2(a.T_ls_ha)};
            w.setNumbers(12, rest, int(std::size(rest)));
            w.add();
        };
        for (const CarbonEstimate& e : r.species) add(e);
        add(r.population);
    }
    {
        store::ResultTableWriter w(files, store::ResultFile::Carbon, QStringLiteral("Subparcelas"),
                                   {"Número", "US", "AGB", "C", "CO2"});
        for (const SubUnitBiomass& s : r.subUnits) {
            w.setText(0, s.number);
            const double values[] = {double(s.us), s.agb, r.carbon(s.agb), r.co2(s.agb)};
            w.setNumbers(1, values, int(std::size(values)));
            w.add();
        }
    }
    store::ResultTableWriter w(files, store::ResultFile::Carbon, QStringLiteral("Calculo"),
                               {"Alometria", "Equacao", "Densidade_padrao", "Fracao_carbono",
                                "Arvores", "Arvores_densidade_padrao", "Arvores_sem_altura"});
    w.setText(0, fielddata::allometryName(r.variables.allometry));
    w.setText(1, fielddata::allometryFormula(r.variables));
    const double values[] = {r.variables.defaultDensity, r.variables.carbonFraction,
                             double(r.population.trees), double(r.population.defaultDensity),
                             double(r.withoutHeight)};
    w.setNumbers(2, values, int(std::size(values)));
    w.add();
    writeCarbonStrata(files, r.strata, r.variables.carbonFraction);
}

QStringList carbonSummaryLines(const CarbonResults& r, const QLocale& locale) {
    const auto num = [&](double v, int decimals = 2) { return locale.toString(v, 'f', decimals); };
    const MeasureStatistics& a = r.population.agb;
    QStringList lines{
        QStringLiteral("Biomassa acima do solo: %1 (%2).")
            .arg(fielddata::allometryName(r.variables.allometry),
                 fielddata::allometryFormula(r.variables)),
        QStringLiteral("Densidade padrão da madeira (%3 g/cm³) em %1 das %2 árvores: as "
                       "espécies delas não têm densidade no cadastro.")
            .arg(locale.toString(r.population.defaultDensity), locale.toString(r.population.trees),
                 locale.toString(r.variables.defaultDensity)),
    };
    if (r.withoutHeight > 0)
        lines << QStringLiteral(
                     "%1 árvores sem altura entraram com biomassa 0: a equação "
                     "escolhida usa a altura.")
                     .arg(locale.toString(r.withoutHeight));
    if (r.estimatedHeight > 0)
        lines << QStringLiteral(
                     "%1 árvores sem altura medida entraram com a altura estimada pela relação "
                     "hipsométrica (H_Est).")
                     .arg(locale.toString(r.estimatedHeight));
    const auto line = [&](const QString& what, double f) {
        return QStringLiteral(
                   "%1: %2 Mg/ha (intervalo de confiança de 95 %: %3 a %4 Mg/ha); "
                   "total %5 Mg (de %6 a %7 Mg).")
            .arg(what, num(a.x_ha * f), num(a.li_ha * f), num(a.ls_ha * f), num(a.T_m_ha * f, 0),
                 num(a.T_li_ha * f, 0), num(a.T_ls_ha * f, 0));
    };
    const double cf = r.variables.carbonFraction;
    lines << line(QStringLiteral("Biomassa (AGB)"), 1) + QStringLiteral(
                                                             " Erro de amostragem "
                                                             "de %1 %.")
                                                             .arg(num(a.le))
          << line(QStringLiteral("Carbono (fração %1)").arg(locale.toString(cf)), cf)
          << line(QStringLiteral("CO₂ equivalente"), cf * fielddata::co2PerCarbon)
          << carbonStrataSummary(r.strata, cf, locale);
    return lines;
}

QString carbonPanelLine(const CarbonResults& r, const QLocale& locale) {
    return QStringLiteral("Biomassa: %1 Mg/ha; %2 árvores com a densidade padrão.")
        .arg(locale.toString(r.population.agb.x_ha, 'f', 2),
             locale.toString(r.population.defaultDensity));
}

}  // namespace stats
