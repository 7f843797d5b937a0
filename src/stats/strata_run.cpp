#include "stats/strata_run.h"

#include <QFileInfo>

#include "fielddata/number_parse.h"
#include "store/population_db.h"
#include "store/population_options.h"

namespace stats {

StrataDesign readStrataDesign(const store::Population& population,
                              const QStringList& sampleNumbers) {
    StrataDesign d;
    if (QFileInfo::exists(population.file(fielddata::strataFile)))
        d.strata = fielddata::readStrata(population);
    if (!d.strata.empty()) d.unitStrata = fielddata::headerStrata(population, sampleNumbers);
    d.finitePopulation = store::populationFlagOption(population, finitePopulationOption, false);
    return d;
}

StratifiedResult stratifiedRun(const StrataDesign& design, const QStringList& sampleNumbers,
                               const StructureTally& tally, const StructureDesign& structure,
                               double populationArea) {
    StratifiedInput in;
    in.strata = design.strata;
    in.sampleNumbers = sampleNumbers;
    in.unitStrata = design.unitStrata;
    in.finitePopulation = design.finitePopulation;
    in.requiredError = structure.requiredError;
    in.populationArea = populationArea;
    in.clusterArea = structure.m * structure.a;
    if (design.strata.empty()) return stratify(in);
    in.units.assign(size_t(sampleNumbers.size()), {});
    QHash<QString, int> speciesAt;
    const double per = in.clusterArea;
    for (const UnitTally& u : tally.units) {
        in.units[size_t(u.unit)] = {u.volume / per, u.basalArea / per, double(u.trees) / per};
        for (const UnitSpeciesTally& s : u.species) {
            auto it = speciesAt.constFind(s.code);
            if (it == speciesAt.constEnd()) {
                it = speciesAt.insert(s.code, int(in.species.size()));
                in.species.push_back({s.code, {}});
            }
            in.species[size_t(*it)].units.push_back(
                {u.unit, {s.volume / per, s.basalArea / per, double(s.trees) / per}});
        }
    }
    return stratify(in);
}

void writeStratifiedResults(store::ResultFiles& files, const StratifiedResult& r) {
    store::ResultTableWriter strata(files, store::ResultFile::Strata, "Estratos",
                                    {"Fisionomia", "Área", "n", "Media_Vol_ha", "EP_Vol_ha",
                                     "Media_G_ha", "EP_G_ha", "Media_N_ha", "EP_N_ha"});
    store::ResultTableWriter estimates(files, store::ResultFile::Strata, "Estratificada",
                                       {"Variavel", "Media", "EP", "GL", "t", "LI", "LS",
                                        "Erro_pct", "Total", "LI_Total", "LS_Total"});
    store::ResultTableWriter allocation(files, store::ResultFile::Strata, "Alocacao",
                                        {"Fisionomia", "n_proporcional", "n_Neyman"});
    store::ResultTableWriter species(files, store::ResultFile::Strata, "Especies_Estratificada",
                                     {"Código", "Vol_ha", "G_ha", "N_ha", "Vol_total"});
    if (!r.stratified) return;
    for (const StratumRecord& s : r.strata) {
        strata.setText(0, s.name);
        const double values[] = {s.area,
                                 double(s.n),
                                 s.measures[0].mean,
                                 s.measures[0].se,
                                 s.measures[1].mean,
                                 s.measures[1].se,
                                 s.measures[2].mean,
                                 s.measures[2].se};
        strata.setNumbers(1, values, int(std::size(values)));
        strata.add();
    }
    for (const StratifiedRecord& e : r.estimates) {
        estimates.setText(0, e.variable);
        const double values[] = {e.mean,  e.se,           e.df,    e.t,          e.lower,
                                 e.upper, e.errorPercent, e.total, e.lowerTotal, e.upperTotal};
        estimates.setNumbers(1, values, int(std::size(values)));
        estimates.add();
    }
    for (const AllocationRecord& a : r.allocation) {
        allocation.setText(0, a.name);
        allocation.setNumber(1, double(a.proportional));
        allocation.setNumber(2, double(a.neyman));
        allocation.add();
    }
    for (const SpeciesStratifiedRecord& s : r.species) {
        species.setText(0, s.code);
        const double values[] = {s.volHa, s.gHa, s.nHa, s.volTotal};
        species.setNumbers(1, values, int(std::size(values)));
        species.add();
    }
}

QStringList stratifiedSummary(const StratifiedResult& r) {
    const QLocale l = fielddata::userLocale();
    const auto number = [&](double v, int places) { return l.toString(v, 'f', places); };
    QStringList lines;
    if (!r.stratified) {
        if (r.refusals.isEmpty())
            lines << QStringLiteral(
                "Processamento não estratificado: o cadastro de fisionomias "
                "(fisio.mdb, Geral) está vazio.");
        else
            lines << QStringLiteral("Processamento não estratificado: ") +
                         r.refusals.join(QStringLiteral(" "));
        return lines;
    }
    lines << QStringLiteral("Processamento estratificado: %1 fisionomias, %2 ha.")
                 .arg(r.strata.size())
                 .arg(number(r.area, 2));
    if (!r.areaNote.isEmpty()) lines << r.areaNote;
    for (const StratumRecord& s : r.strata)
        lines << QStringLiteral("  %1: %2 ha (W = %3), %4 UP, volume %5 ± %6 m³/ha")
                     .arg(s.name, number(s.area, 2), number(s.weight, 4))
                     .arg(s.n)
                     .arg(number(s.measures[0].mean, 4), number(s.measures[0].se, 4));
    static const char* const units[] = {"m³/ha", "m²/ha", "árv./ha"};
    for (size_t k = 0; k < r.estimates.size(); ++k) {
        const StratifiedRecord& e = r.estimates[k];
        lines << QStringLiteral(
                     "  %1 estratificado: %2 %3, EP %4, GL %5, t %6, IC %7 a %8, "
                     "erro %9 %, total %10")
                     .arg(e.variable, number(e.mean, 4), QString::fromUtf8(units[k]),
                          number(e.se, 4), number(e.df, 2), number(e.t, 4), number(e.lower, 4),
                          number(e.upper, 4), number(e.errorPercent, 2))
                     .arg(number(e.total, 2));
    }
    lines << QStringLiteral(
                 "  Alocação para o erro requerido: %1 UP (proporcional), %2 UP "
                 "(Neyman).")
                 .arg(r.proportionalTotal)
                 .arg(r.neymanTotal);
    return lines;
}

}  // namespace stats
