#include "fielddata/carbon_variables.h"

#include <cmath>

#include "fielddata/number_parse.h"
#include "store/error.h"
#include "store/population_options.h"

namespace fielddata {

bool CarbonVariables::usesHeight() const {
    return allometry == Allometry::Chave2014 ||
           (allometry == Allometry::UserEquation && user[2] != 0);
}

QString userCoefficientOption(int i) {
    return QStringLiteral("biomassa_b%1").arg(i);
}

QString allometryKey(Allometry a) {
    switch (a) {
        case Allometry::Chave2005Moist:
            return QStringLiteral("chave2005");
        case Allometry::Chave2014:
            return QStringLiteral("chave2014");
        case Allometry::UserEquation:
            return QStringLiteral("usuario");
    }
    return {};
}

QString allometryName(Allometry a) {
    switch (a) {
        case Allometry::Chave2005Moist:
            return QStringLiteral("Chave et al. 2005, floresta úmida, sem altura");
        case Allometry::Chave2014:
            return QStringLiteral("Chave et al. 2014, com a altura total");
        case Allometry::UserEquation:
            return QStringLiteral("Equação do usuário (Schumacher-Hall)");
    }
    return {};
}

Allometry allometryOfKey(const QString& key) {
    for (Allometry a : {Allometry::Chave2005Moist, Allometry::Chave2014, Allometry::UserEquation})
        if (key.trimmed().compare(allometryKey(a), Qt::CaseInsensitive) == 0) return a;
    throw store::Error(QStringLiteral("A alometria da biomassa \"%1\" não existe: use chave2005, "
                                      "chave2014 ou usuario.")
                           .arg(key.trimmed()));
}

QString allometryFormula(const CarbonVariables& v) {
    switch (v.allometry) {
        case Allometry::Chave2005Moist:
            return QStringLiteral(
                "AGB = ρ · exp(−1,499 + 2,148 · ln D + 0,207 · (ln D)² − 0,0281 · (ln D)³)");
        case Allometry::Chave2014:
            return QStringLiteral("AGB = 0,0673 · (ρ · D² · H)^0,976");
        case Allometry::UserEquation: {
            const auto n = [](double x) { return boxText(x); };
            return QStringLiteral("AGB = %1 · D^%2 · H^%3 · ρ^%4")
                .arg(n(v.user[0]), n(v.user[1]), n(v.user[2]), n(v.user[3]));
        }
    }
    return {};
}

QString carbonVariablesProblem(const CarbonVariables& v) {
    const QLocale locale = userLocale();
    if (!(v.defaultDensity > 0) || !std::isfinite(v.defaultDensity))
        return QStringLiteral(
                   "A densidade padrão da madeira deve ser maior que zero (g/cm³), e "
                   "é %1.")
            .arg(locale.toString(v.defaultDensity));
    if (!(v.carbonFraction > 0) || v.carbonFraction > 1)
        return QStringLiteral(
                   "A fração de carbono da biomassa deve estar entre 0 e 1 (0,47 é o "
                   "valor do IPCC), e é %1.")
            .arg(locale.toString(v.carbonFraction));
    if (v.allometry == Allometry::Chave2014 && !v.totalHeight)
        return QStringLiteral(
            "A equação de Chave et al. 2014 pede a altura total da árvore; a "
            "altura das árvores (H_Com) é a altura comercial, a menos que se "
            "declare que ela é a altura total. Declare-a ou escolha outra "
            "alometria.");
    if (v.allometry == Allometry::UserEquation) {
        for (double b : v.user)
            if (!std::isfinite(b))
                return QStringLiteral(
                    "Os coeficientes da equação de biomassa do usuário devem "
                    "ser números.");
        if (!(v.user[0] > 0))
            return QStringLiteral(
                       "O coeficiente b0 da equação de biomassa do usuário deve ser "
                       "maior que zero, e é %1.")
                .arg(locale.toString(v.user[0]));
    }
    return {};
}

CarbonVariables readCarbonVariables(const store::Population& population) {
    CarbonVariables v;
    if (const auto key = store::populationOption(population, allometryOption))
        v.allometry = allometryOfKey(*key);
    v.defaultDensity =
        store::populationNumberOption(population, defaultDensityOption, defaultWoodDensity);
    v.carbonFraction =
        store::populationNumberOption(population, carbonFractionOption, defaultCarbonFraction);
    v.totalHeight = store::populationFlagOption(population, totalHeightOption, false);
    for (int i = 0; i < 4; ++i)
        v.user[size_t(i)] = store::populationNumberOption(population, userCoefficientOption(i), 0);
    if (const QString problem = carbonVariablesProblem(v); !problem.isEmpty())
        throw store::Error(problem);
    return v;
}

void storeCarbonVariables(const store::Population& population, const CarbonVariables& v) {
    if (const QString problem = carbonVariablesProblem(v); !problem.isEmpty())
        throw store::Error(problem);
    // Stored with the point: populationNumberOption() reads both separators, and a number
    // written so reads the same in any locale.
    const auto number = [](double x) { return QString::number(x, 'g', 17); };
    store::setPopulationOption(population, allometryOption, allometryKey(v.allometry));
    store::setPopulationOption(population, defaultDensityOption, number(v.defaultDensity));
    store::setPopulationOption(population, carbonFractionOption, number(v.carbonFraction));
    store::setPopulationOption(population, totalHeightOption,
                               v.totalHeight ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 0; i < 4; ++i)
        store::setPopulationOption(population, userCoefficientOption(i), number(v.user[size_t(i)]));
}

}  // namespace fielddata
