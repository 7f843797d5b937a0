// importar POP PLANILHA.csv|.xlsx [--planilha NOME] [--especies ESPECIES.csv] [--substituir]
// [--de-novo] [--qualidade N]: field sheets of trees, Excel workbooks or saved by a spreadsheet
// as CSV, into an existing population, all or nothing; a sheet already imported is refused
// unless --substituir or --de-novo says what to do with it, and a sheet with trees without
// quality unless --qualidade gives them one (1 to 4).

#include <QDir>

#include "command.h"
#include "fielddata/form_exports.h"
#include "fielddata/form_import.h"
#include "fielddata/sheet_import.h"
#include "store/error.h"

namespace {

int run(const QStringList& args) {
    QStringList positional;
    fielddata::SheetImportOptions options;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--substituir") {
            options.replace = true;
        } else if (args[i] == u"--de-novo") {
            options.again = true;
        } else if (args[i] == u"--especies") {
            if (i + 1 >= args.size())
                return lote::usageError(QStringLiteral("importar"),
                                        QStringLiteral("Falta o valor de --especies."));
            options.speciesSheet = QDir(args[++i]).absolutePath();
        } else if (args[i] == u"--qualidade") {
            bool ok = false;
            const int q = i + 1 < args.size() ? args[i + 1].trimmed().toInt(&ok) : 0;
            if (!ok || q < 1 || q > 4)
                return lote::usageError(
                    QStringLiteral("importar"),
                    QStringLiteral("--qualidade precisa de uma classe de qualidade de 1 a 4."));
            options.defaultQuality = q;
            ++i;
        } else if (args[i] == u"--planilha") {
            if (i + 1 >= args.size())
                return lote::usageError(QStringLiteral("importar"),
                                        QStringLiteral("Falta o valor de --planilha."));
            options.sheetName = args[++i];
        } else if (args[i].startsWith(u"--")) {
            return lote::usageError(QStringLiteral("importar"),
                                    QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return lote::usageError(
            QStringLiteral("importar"),
            positional.size() < 2 ? QStringLiteral("Faltam a população e a planilha.")
                                  : QStringLiteral("Argumento inesperado: %1").arg(positional[2]));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(positional[0]);
        lote::ProgressBar bar(QStringLiteral("Importação"));
        const QString source = QDir(positional[1]).absolutePath();
        if (fielddata::isFormExport(source)) {
            if (!options.sheetName.isEmpty())
                throw store::Error(QStringLiteral("--planilha não vale para uma exportação do "
                                                  "formulário de campo (%1).")
                                       .arg(source));
            lote::printOut(
                fielddata::importFormExport(population, source, options, [&](int percent) {
                    bar.set(percent);
                }).text());
            return lote::ok;
        }
        try {
            const fielddata::SheetImportSummary summary =
                fielddata::importSheet(population, QDir(positional[1]).absolutePath(), options,
                                       [&](int percent) { bar.set(percent); });
            lote::printOut(summary.text());
        } catch (const fielddata::SheetAlreadyImported& e) {
            lote::printError(e.message() +
                             QStringLiteral("\nPara trocar as árvores das unidades que ela cita "
                                            "pelas da planilha: --substituir. Para importá-la de "
                                            "novo de propósito, acrescentando as árvores outra "
                                            "vez: --de-novo."));
            return lote::failure;
        }
        return lote::ok;
    });
}

const lote::Registration reg{
    {QStringLiteral("importar"),
     QStringLiteral("importar POP PLANILHA.csv|.xlsx|EXPORTACAO.zip [--planilha NOME] [--especies "
                    "ESPECIES.csv] "
                    "[--substituir] [--de-novo] [--qualidade N]"),
     QStringLiteral(
         "acrescenta às unidades amostrais de POP as árvores de uma planilha de campo "
         "(CSV ou pasta de trabalho do Excel; --planilha escolhe a planilha da pasta, a "
         "primeira por padrão) ou as submissões do formulário de campo exportadas pelo ODK "
         "Central (.zip ou a pasta dele) ou pelo KoboToolbox (.xlsx com a planilha "
         "arvore), cada submissão uma vez; --substituir troca as árvores das unidades que ela "
         "cita, --especies acrescenta espécies ao cadastro, --de-novo importa outra vez "
         "uma planilha já importada, --qualidade N dá a qualidade N (1 a 4) às árvores "
         "sem qualidade, que sem ela são recusadas; grava tudo ou nada"),
     run}};

}  // namespace
