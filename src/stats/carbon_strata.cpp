#include "stats/carbon_strata.h"

#include "fielddata/carbon_variables.h"
#include "store/result_files.h"

namespace stats {

CarbonStrata stratifyCarbon(const StratifiedResult& strata, const std::vector<double>& unitAgb) {
    CarbonStrata c;
    if (!strata.stratified || !(strata.clusterArea > 0)) return c;
    std::vector<double> perHectare;
    perHectare.reserve(unitAgb.size());
    for (double agb : unitAgb) perHectare.push_back(agb / strata.clusterArea);
    const VariableStrata v = estimateVariable(strata, perHectare);
    for (size_t h = 0; h < strata.strata.size(); ++h) {
        const StratumRecord& s = strata.strata[h];
        c.strata.push_back({s.name, s.area, s.n, stratumEstimate(s, v.strata[h])});
    }
    int n = 0;
    for (const StratumRecord& s : strata.strata) n += s.n;
    c.population = {QStringLiteral("*"), strata.area, n, v.stratified};
    c.stratified = true;
    return c;
}

void writeCarbonStrata(store::ResultFiles& files, const CarbonStrata& c, double carbonFraction) {
    store::ResultTableWriter w(
        files, store::ResultFile::Carbon, QStringLiteral("Estratos"),
        {"Fisionomia", "Área",         "n",           "AGB_ha",       "EP_AGB_ha",    "LI_AGB_ha",
         "LS_AGB_ha",  "Erro_pct",     "C_ha",        "CO2_ha",       "AGB_total",    "C_total",
         "CO2_total",  "t_Student",    "GL_t",        "EP_C_ha",      "LI_C_ha",      "LS_C_ha",
         "EP_CO2_ha",  "LI_CO2_ha",    "LS_CO2_ha",   "LI_AGB_total", "LS_AGB_total", "LI_C_total",
         "LS_C_total", "LI_CO2_total", "LS_CO2_total"});
    if (!c.stratified) return;
    const double cf = carbonFraction, co2 = carbonFraction * fielddata::co2PerCarbon;
    const auto add = [&](const CarbonStratum& s) {
        const StratifiedRecord& a = s.agb;
        w.setText(0, s.name);
        const double values[] = {s.area,
                                 double(s.n),
                                 a.mean,
                                 a.se,
                                 a.lower,
                                 a.upper,
                                 a.errorPercent,
                                 a.mean * cf,
                                 a.mean * co2,
                                 a.total,
                                 a.total * cf,
                                 a.total * co2,
                                 a.t,
                                 a.df,
                                 a.se * cf,
                                 a.lower * cf,
                                 a.upper * cf,
                                 a.se * co2,
                                 a.lower * co2,
                                 a.upper * co2,
                                 a.lowerTotal,
                                 a.upperTotal,
                                 a.lowerTotal * cf,
                                 a.upperTotal * cf,
                                 a.lowerTotal * co2,
                                 a.upperTotal * co2};
        w.setNumbers(1, values, int(std::size(values)));
        w.add();
    };
    for (const CarbonStratum& s : c.strata) add(s);
    add(c.population);
}

QStringList carbonStrataSummary(const CarbonStrata& c, double carbonFraction,
                                const QLocale& locale) {
    QStringList lines;
    if (!c.stratified) return lines;
    const auto num = [&](double v, int decimals = 2) { return locale.toString(v, 'f', decimals); };
    lines << QStringLiteral("Biomassa por fisionomia (Mg/ha, intervalo de 95 %):");
    for (const CarbonStratum& s : c.strata)
        lines << QStringLiteral("  %1: %2 (%3 a %4), erro de amostragem de %5 %; total %6 Mg.")
                     .arg(s.name, num(s.agb.mean), num(s.agb.lower), num(s.agb.upper),
                          num(s.agb.errorPercent), num(s.agb.total, 0));
    const StratifiedRecord& a = c.population.agb;
    const double cf = carbonFraction, co2 = carbonFraction * fielddata::co2PerCarbon;
    lines << QStringLiteral(
                 "  Estratificada: biomassa %1 Mg/ha (%2 a %3; GL %4, t %5), erro de "
                 "amostragem de %6 %; total %7 Mg (de %8 a %9 Mg).")
                 .arg(num(a.mean), num(a.lower), num(a.upper), num(a.df), num(a.t, 4),
                      num(a.errorPercent), num(a.total, 0), num(a.lowerTotal, 0),
                      num(a.upperTotal, 0))
          << QStringLiteral(
                 "  Estratificada: carbono %1 Mg/ha (%2 a %3), CO₂ equivalente %4 Mg/ha "
                 "(%5 a %6); totais de %7 Mg de carbono e %8 Mg de CO₂ equivalente.")
                 .arg(num(a.mean * cf), num(a.lower * cf), num(a.upper * cf), num(a.mean * co2),
                      num(a.lower * co2), num(a.upper * co2), num(a.total * cf, 0),
                      num(a.total * co2, 0));
    return lines;
}

}  // namespace stats
