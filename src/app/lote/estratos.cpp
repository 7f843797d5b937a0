// estratos POP --importar ESTRATOS.csv | --listar: the register of vegetation types (fisio.mdb
// table Geral) replaced by a spreadsheet saved as CSV, or listed; either way the sum of the
// areas is compared with the population's area.

#include <QDir>

#include "command.h"
#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "fielddata/strata_register.h"

namespace {

const QString name = QStringLiteral("estratos");

void list(const store::Population& population) {
    const std::vector<fielddata::Stratum> strata = fielddata::readStrata(population);
    const QLocale l = fielddata::userLocale();
    if (strata.empty()) {
        lote::printOut(
            QStringLiteral("O cadastro de fisionomias (fisio.mdb, tabela Geral) está "
                           "vazio: o processamento não é estratificado."));
        return;
    }
    double sum = 0;
    lote::printOut(QStringLiteral("Bacia;Fisionomia;Área (ha)"));
    for (const fielddata::Stratum& s : strata) {
        lote::printOut(QStringLiteral("%1;%2;%3").arg(s.basin, s.name, l.toString(s.area, 'f', 2)));
        sum += s.area;
    }
    lote::printOut(QStringLiteral("%1 fisionomia(s), %2 ha no total.")
                       .arg(strata.size())
                       .arg(l.toString(sum, 'f', 2)));
    for (const QString& p : fielddata::strataProblems(strata)) lote::printError(p);
    const QString areaPop = fielddata::storedVariables(population).areaPop;
    bool ok = false;
    const double area = l.toDouble(areaPop.trimmed(), &ok);
    if (ok) {
        if (const QString note = fielddata::strataAreaNote(strata, area); !note.isEmpty())
            lote::printOut(note);
    }
}

int run(const QStringList& args) {
    QStringList positional;
    QString sheet;
    bool listing = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--listar") {
            listing = true;
        } else if (args[i] == u"--importar") {
            if (i + 1 >= args.size())
                return lote::usageError(name, QStringLiteral("Falta o valor de --importar."));
            sheet = QDir(args[++i]).absolutePath();
        } else if (args[i].startsWith(u"--")) {
            return lote::usageError(name, QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 1)
        return lote::usageError(
            name, positional.isEmpty()
                      ? QStringLiteral("Falta a pasta da população.")
                      : QStringLiteral("Argumento inesperado: %1").arg(positional[1]));
    if (listing == !sheet.isEmpty())
        return lote::usageError(name, QStringLiteral("Dê --importar ESTRATOS.csv ou --listar."));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(positional[0]);
        if (!sheet.isEmpty()) {
            const std::vector<fielddata::Stratum> strata = fielddata::readStrataSheet(sheet);
            fielddata::replaceStrata(population, strata);
            lote::printOut(QStringLiteral("%1 fisionomia(s) gravada(s) no cadastro (fisio.mdb, "
                                          "tabela Geral).")
                               .arg(strata.size()));
        }
        list(population);
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("estratos POP --importar ESTRATOS.csv | --listar"),
     QStringLiteral("substitui o cadastro de fisionomias (estratos: Bacia, Fisionomia, Área em "
                    "ha) pelo de uma planilha CSV, ou o lista, e compara a soma das áreas com a "
                    "área da população"),
     run}};

}  // namespace
