#include "commercial_choice.h"

#include <array>
#include <cmath>

#include "command.h"
#include "stats/commercial_stock.h"
#include "store/population_options.h"

namespace lote {

namespace {

const QString diameterFlag = QStringLiteral("--diametro-corte");
const QString qualitiesFlag = QStringLiteral("--qualidades-comerciais");

// The value after `flag`, taken out of args with it; nothing when the flag is absent. A flag
// without a value gives the usage message in `problem`.
std::optional<QString> takeValue(QStringList& args, const QString& flag, QString& problem) {
    const int at = int(args.indexOf(flag));
    if (at < 0) return std::nullopt;
    if (at + 1 >= args.size() || args[at + 1].startsWith(u"--")) {
        problem = QStringLiteral("Falta o valor de %1.").arg(flag);
        return std::nullopt;
    }
    const QString value = args[at + 1].trimmed();
    args.remove(at, 2);
    return value;
}

}  // namespace

int takeCommercialChoice(const QString& command, QStringList& args, CommercialChoice& choice) {
    QString problem;
    const std::optional<QString> diameter = takeValue(args, diameterFlag, problem);
    if (!problem.isEmpty()) return usageError(command, problem);
    if (diameter) {
        bool ok = false;
        const double d = QString(*diameter).replace(u',', u'.').toDouble(&ok);
        if (!ok || !(d > 0) || !std::isfinite(d))
            return usageError(command, QStringLiteral("O diâmetro mínimo de corte (%1) deve ser "
                                                      "um número maior que 0, em cm; \"%2\" "
                                                      "não é.")
                                           .arg(diameterFlag, *diameter));
        choice.cuttingDiameter = QString::number(d, 'g', 17);
    }
    const std::optional<QString> qualities = takeValue(args, qualitiesFlag, problem);
    if (!problem.isEmpty()) return usageError(command, problem);
    if (qualities) {
        std::array<bool, 4> q{};
        if (!stats::parseCommercialQualities(*qualities, q))
            return usageError(command, QStringLiteral("As qualidades comerciais (%1) devem ser "
                                                      "números de 1 a 4 separados por vírgula, "
                                                      "como 1,2; \"%2\" não é.")
                                           .arg(qualitiesFlag, *qualities));
        choice.qualities = stats::qualitiesText(q);
    }
    return ok;
}

int withCommercialChoice(const store::Population& population, const CommercialChoice& choice,
                         const std::function<int()>& run) {
    const std::array<std::pair<QString, std::optional<QString>>, 2> given = {
        std::pair{stats::cuttingDiameterOption, choice.cuttingDiameter},
        std::pair{stats::commercialQualitiesOption, choice.qualities}};
    std::array<std::optional<QString>, 2> before;
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i].second) before[i] = store::populationOption(population, given[i].first);
    const auto putBack = [&] {
        for (size_t i = 0; i < given.size(); ++i) {
            if (!given[i].second) continue;
            if (before[i])
                store::setPopulationOption(population, given[i].first, *before[i]);
            else
                store::removePopulationOption(population, given[i].first);
        }
    };
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i].second)
            store::setPopulationOption(population, given[i].first, *given[i].second);
    try {
        return run();
    } catch (...) {
        putBack();
        throw;
    }
}

}  // namespace lote
