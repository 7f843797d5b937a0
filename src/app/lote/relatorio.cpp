// relatorio POP MODELO [--amostra NÚMERO] [--saida ARQUIVO.pdf]: one report template of the
// population as a PDF file, made as the window makes it (the menu reports with their data
// file 0, the processing reports on their result tables, amostra.rpt on one sample unit).

#include <QDir>
#include <QFileInfo>

#include "command.h"
#include "lote_reports.h"
#include "reports/menu_reports.h"
#include "reports/processing_reports.h"
#include "reports/report_template.h"
#include "store/data_source.h"
#include "store/population_db.h"

namespace {

const QString name = QStringLiteral("relatorio");

int run(const QStringList& args) {
    QStringList positional;
    QString output, sample;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--saida" || args[i] == u"--amostra") {
            if (i + 1 >= args.size())
                return lote::usageError(name, QStringLiteral("Falta o valor de %1.").arg(args[i]));
            (args[i] == u"--saida" ? output : sample) = args[i + 1];
            ++i;
        } else if (args[i].startsWith(u"--")) {
            return lote::usageError(name, QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return lote::usageError(
            name, QStringLiteral("Informe a pasta da população e o modelo de relatório."));
    QString templateName = positional[1];
    if (!templateName.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
        templateName += QStringLiteral(".rpt");
    if (const QString problem = reports::plainFileNameProblem(templateName); !problem.isEmpty())
        return lote::usageError(name,
                                QStringLiteral("Modelo de relatório inválido: %1.").arg(problem));
    const bool sampleReport =
        templateName.compare(QStringLiteral("amostra.rpt"), Qt::CaseInsensitive) == 0;
    if (sampleReport && sample.trimmed().isEmpty())
        return lote::usageError(
            name, QStringLiteral("O relatório amostra.rpt precisa de --amostra NÚMERO."));
    if (!sampleReport && !sample.isEmpty())
        return lote::usageError(name,
                                QStringLiteral("--amostra só vale para o relatório amostra.rpt."));

    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(positional[0]);
        const QString stem = QFileInfo(templateName).completeBaseName() +
                             (sampleReport ? QStringLiteral("_") + sample.trimmed() : QString());
        const QString path = output.isEmpty() ? QDir(lote::populationReportFolder(population))
                                                    .filePath(QStringLiteral("%1.pdf").arg(stem))
                                              : QDir(output).absolutePath();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw store::Error(QStringLiteral("A pasta %1 não pode ser criada.")
                                   .arg(QFileInfo(path).absolutePath()));
        reports::PdfFileSink sink(path);
        reports::printTemplate(population, templateName, sample, sink);
        lote::printOut(path);
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("relatorio POP MODELO [--amostra NÚMERO] [--saida ARQUIVO.pdf]"),
     QStringLiteral("imprime um modelo de relatório da população (zona.rpt, mem00a.rpt …) em PDF; "
                    "amostra.rpt com --amostra; padrão: POP/relatorios/MODELO.pdf"),
     run, lote::alwaysDraws}};

}  // namespace
