// carbono POP [--alometria chave2005|chave2014|usuario] [--densidade-padrao D]
// [--fracao-carbono F] [--altura-total sim|nao] [--b0 X] [--b1 X] [--b2 X] [--b3 X]: the
// population's choices for the biomass and carbon of the processing run, changed by the options
// given (checked together before any is stored) and then printed.

#include <QLocale>

#include "command.h"
#include "fielddata/carbon_variables.h"
#include "fielddata/number_parse.h"
#include "store/error.h"

namespace {

const QString name = QStringLiteral("carbono");

// A number with a decimal comma or point.
bool numberOf(const QString& text, double& out) {
    bool ok = false;
    out = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok;
}

QStringList lines(const fielddata::CarbonVariables& v) {
    const QLocale locale = fielddata::userLocale();
    QStringList out{
        QStringLiteral("Alometria: %1 (%2).")
            .arg(fielddata::allometryName(v.allometry), fielddata::allometryFormula(v)),
        QStringLiteral("AGB em kg, D (DAP) em cm, H em m, ρ (densidade da madeira) em g/cm³."),
        QStringLiteral("Densidade padrão da madeira: %1 g/cm³ (espécies sem densidade no "
                       "cadastro).")
            .arg(locale.toString(v.defaultDensity)),
        QStringLiteral("Fração de carbono: %1; CO₂e = C × 44/12.")
            .arg(locale.toString(v.carbonFraction)),
        v.totalHeight ? QStringLiteral("A altura das árvores (H_Com) é declarada altura total.")
                      : QStringLiteral("A altura das árvores (H_Com) é a altura comercial: Chave "
                                       "et al. 2014 não pode ser escolhida."),
    };
    return out;
}

int run(const QStringList& given) {
    QStringList args = given;
    QString population;
    struct Change {
        QString option, value;
    };
    std::vector<Change> changes;
    static const QStringList known{"--alometria",
                                   "--densidade-padrao",
                                   "--fracao-carbono",
                                   "--altura-total",
                                   "--b0",
                                   "--b1",
                                   "--b2",
                                   "--b3"};
    for (int i = 0; i < args.size(); ++i) {
        if (known.contains(args[i])) {
            if (i + 1 >= args.size())
                return lote::usageError(name, QStringLiteral("Falta o valor de %1.").arg(args[i]));
            changes.push_back({args[i], args[i + 1]});
            ++i;
        } else if (args[i].startsWith(u"--")) {
            return lote::usageError(name, QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        } else if (population.isEmpty()) {
            population = args[i];
        } else {
            return lote::usageError(name, QStringLiteral("Argumentos demais."));
        }
    }
    if (population.isEmpty())
        return lote::usageError(name, QStringLiteral("Falta a pasta da população."));
    return lote::guarded([&] {
        const store::Population folder = lote::populationArgument(population);
        fielddata::CarbonVariables v = fielddata::readCarbonVariables(folder);
        for (const Change& c : changes) {
            double x = 0;
            const auto number = [&] {
                if (!numberOf(c.value, x))
                    throw store::Error(
                        QStringLiteral("O valor de %1 deve ser um número, e é \"%2\".")
                            .arg(c.option, c.value));
                return x;
            };
            if (c.option == u"--alometria") {
                v.allometry = fielddata::allometryOfKey(c.value);
            } else if (c.option == u"--densidade-padrao") {
                v.defaultDensity = number();
            } else if (c.option == u"--fracao-carbono") {
                v.carbonFraction = number();
            } else if (c.option == u"--altura-total") {
                if (c.value == u"sim")
                    v.totalHeight = true;
                else if (c.value == u"nao" || c.value == u"não")
                    v.totalHeight = false;
                else
                    throw store::Error(QStringLiteral("--altura-total aceita sim ou nao, e "
                                                      "recebeu \"%1\".")
                                           .arg(c.value));
            } else {
                v.user[size_t(c.option.mid(3).toInt())] = number();
            }
        }
        if (!changes.empty()) fielddata::storeCarbonVariables(folder, v);
        for (const QString& line : lines(v)) lote::printOut(line);
        return lote::ok;
    });
}

const lote::Registration reg{
    {name,
     QStringLiteral("carbono POP [--alometria chave2005|chave2014|usuario] [--densidade-padrao D] "
                    "[--fracao-carbono F] [--altura-total sim|nao] [--b0 X] [--b1 X] [--b2 X] "
                    "[--b3 X]"),
     QStringLiteral("mostra e muda a alometria da biomassa (Chave 2005 sem altura, Chave 2014 com "
                    "a altura total, ou a equação do usuário AGB = b0·D^b1·H^b2·ρ^b3), a "
                    "densidade padrão da madeira e a fração de carbono do processamento"),
     run}};

}  // namespace
