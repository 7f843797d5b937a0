#include "stats/required_error.h"

#include <cmath>

#include "stats/forest_structure.h"
#include "store/error.h"
#include "store/population_options.h"

namespace stats {

QString requiredErrorProblem(double error) {
    if (std::isfinite(error) && error > 0 && error <= 100) return {};
    return QStringLiteral(
        "O erro de amostragem requerido deve ser um número maior que 0 e até "
        "100, em %.");
}

QString requiredErrorText(double error) {
    return QString::number(error, 'g', 6).replace(u'.', u',');
}

double parseRequiredError(const QString& text) {
    bool ok = false;
    const double error = QString(text).trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !requiredErrorProblem(error).isEmpty())
        throw store::Error(requiredErrorProblem(-1) +
                           QStringLiteral(" \"%1\" não é.").arg(text.trimmed()));
    return error;
}

double storedRequiredError(const store::Population& population) {
    const double error =
        store::populationNumberOption(population, requiredErrorOption, defaultRequiredError);
    if (const QString problem = requiredErrorProblem(error); !problem.isEmpty())
        throw store::Error(QStringLiteral("A opção \"%1\" da população (%2): %3")
                               .arg(requiredErrorOption, requiredErrorText(error), problem));
    return error;
}

void storeRequiredError(const store::Population& population, double error) {
    if (const QString problem = requiredErrorProblem(error); !problem.isEmpty())
        throw store::Error(problem);
    store::setPopulationOption(population, requiredErrorOption, QString::number(error, 'g', 17));
}

}  // namespace stats
