#include "measures/recalculation.h"

#include <QFileInfo>
#include <QHash>
#include <optional>

#include "measures/unit_calculation.h"
#include "store/listing_writer.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "store/staged_files.h"

namespace measures {

namespace {

const QString unknownName = QStringLiteral("???");

// The species register, open as a keyed table on "Código" for the whole run. Each code is
// sought once; the register cannot change during the run, so later trees with the same code
// reuse the answer of that seek.
class SpeciesNames {
public:
    explicit SpeciesNames(store::Database& db) : register_(db, QStringLiteral("Cad_Espécies")) {
        register_.selectIndex(QStringLiteral("Código"));
        nameColumn_ = register_.info().column(QStringLiteral("Nome_Vulgar"));
    }

    // The common name of the code as read, or else of the code without its blanks (" A01" is
    // "A01", as the accumulation takes it); none when the register holds neither. An entry
    // without a common name gives the empty name.
    const std::optional<QString>& find(const QString& code) {
        auto it = cache_.constFind(code);
        if (it != cache_.constEnd()) return *it;
        std::optional<QString> name;
        const QString trimmed = code.trimmed();
        if (register_.seek(code) || (trimmed != code && register_.seek(trimmed)))
            name = register_.value(nameColumn_).toString();
        return *cache_.insert(code, name);
    }

private:
    store::RecordSet register_;
    int nameColumn_ = 0;
    QHash<QString, std::optional<QString>> cache_;
};

// The units of the population, each with an existing database of its own.
std::vector<store::PopulationUnit> unitsOf(const store::Population& population) {
    std::vector<store::PopulationUnit> units = store::populationUnits(population);
    for (const store::PopulationUnit& u : units)
        if (u.problem != store::UnitProblem::None && u.problem != store::UnitProblem::Duplicate)
            throw store::Error(store::unitRefusal(u, QStringLiteral("recalculado")) +
                               QStringLiteral(" Nenhuma árvore foi recalculada."));
    return units;
}

// What a run that stopped leaves behind.
const QString nothingChanged =
    QStringLiteral("Nenhuma unidade foi alterada: a população ficou como estava.");

}  // namespace

QStringList codeListingTitle() {
    return {QStringLiteral("ARBOREAL - Ecozonal"), QStringLiteral("Inventário Florestal"),
            QStringLiteral("Relatório de Debug de Códigos por Unidade Amostral")};
}

RecalculationResult recalculatePopulation(const store::Population& population,
                                          const fielddata::ProcessingVariables& variables,
                                          double pi, const RecalculationProgress& progress) {
    const MeasureSettings settings = measureSettings(variables, pi);
    store::Database main(population.arboreal());
    SpeciesNames names(main);
    const std::vector<store::PopulationUnit> units = unitsOf(population);
    const HeightEstimator heights = populationHeightEstimator(population);
    const auto stopWhenCancelled = [&] {
        if (progress.cancelled && progress.cancelled()) throw RecalculationCancelled();
    };

    RecalculationResult result;
    for (const store::PopulationUnit& u : units) result.sampleNumbers << u.trimmed;
    if (progress.units) progress.units(0);
    if (progress.trees) progress.trees(0);

    // Every unit and the listing are written as staged copies, which replace the files together
    // at the end: a run that stops, for whatever reason, leaves every file as it was.
    store::StagedFiles staged;
    const QString codesPath = population.file(QStringLiteral("cod.txt"));
    store::ListingWriter codes(staged.fresh(codesPath));
    for (const QString& line : codeListingTitle()) codes.line(line);

    const qint64 n = qint64(units.size());
    UnitRewriter rewriter(settings);
    UnitEstimateCounts estimated;  // by unit file, kept so that "Cálculos" can replace one
    for (qint64 i = 0; i < n; ++i) {
        stopWhenCancelled();
        const store::PopulationUnit& unit = units[size_t(i)];
        // The unit as the listing names it: the folder, "/", the number, ".mdb".
        const QString listingPath = store::unitDatabasePath(population.folder(), unit.trimmed);
        if (progress.unitStarted) progress.unitStarted(unit.trimmed);
        if (progress.units) progress.units(host::progressValue(i, n - 1));

        UnitPass pass;
        pass.test = TreeTest::Cap;
        pass.extraFields = {QStringLiteral("Nome_Vulgar")};
        pass.heights = &heights;
        pass.estimated = &estimated[QFileInfo(unit.file).completeBaseName()];
        pass.extra = [&](const QString& code, std::vector<QVariant>& values) {
            const std::optional<QString>& name = names.find(code);
            if (name) {
                values[0] = *name;
                return;
            }
            values[0] = unknownName;
            ++result.unregistered;
            codes.text(listingPath).nextZone().text(code).endLine();
        };
        try {
            result.trees += rewriter.rewrite(staged.copyOf(unit.file), pass, progress.trees);
        } catch (const store::Error& e) {
            // The messages name the unit's own file, not its copy.
            throw store::Error(QStringLiteral("O recálculo parou na unidade amostral %1: %2 %3")
                                   .arg(unit.number, staged.named(e.message()), nothingChanged));
        }
        result.lastUnitPath = unit.file;
    }
    try {
        codes.close();
        stopWhenCancelled();
        staged.putInPlace();
    } catch (const RecalculationCancelled&) {
        throw;
    } catch (const store::Error& e) {
        throw store::Error(staged.named(e.message()) + u' ' + nothingChanged);
    }
    storeEstimateCounts(population, estimated);
    result.estimated = totalEstimateCounts(estimated);
    return result;
}

}  // namespace measures
