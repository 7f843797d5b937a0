// formulario POP --saida CAMPO.xlsx: the phone form of the population (an XLSForm for ODK Collect
// and KoboToolbox), built from its species register, vegetation types and entry limits.

#include <QDir>

#include "command.h"
#include "export/phone_form.h"
#include "options.h"

namespace {

const QString name = QStringLiteral("formulario");

int run(const QStringList& args) {
    const lote::Arguments a = lote::splitArguments(args, {QStringLiteral("--saida")});
    if (!a.problem.isEmpty()) return lote::usageError(name, a.problem);
    if (a.positional.size() != 1)
        return lote::usageError(name, a.positional.isEmpty()
                                          ? QStringLiteral("Falta a pasta da população.")
                                          : QStringLiteral("Argumentos demais."));
    const QString target = a.options.value(QStringLiteral("--saida"));
    if (target.isEmpty())
        return lote::usageError(name, QStringLiteral("Falta a saída (--saida CAMPO.xlsx)."));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(a.positional[0]);
        const spreadsheet::PhoneFormSummary summary =
            spreadsheet::writePhoneForm(population, QDir(target).absolutePath());
        lote::printOut(summary.text());
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("formulario POP --saida CAMPO.xlsx"),
     QStringLiteral("grava o formulário de campo para celulares (XLSForm do ODK Collect e do "
                    "KoboToolbox) com o cadastro de espécies, as fisionomias e os limites da "
                    "população"),
     run}};

}  // namespace
