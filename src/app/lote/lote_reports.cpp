#include "lote_reports.h"

#include <QDir>

#include "command.h"
#include "reports/menu_reports.h"
#include "reports/processing_reports.h"
#include "store/error.h"
#include "store/link_guard.h"

namespace lote {

// The caller's list is replaced only on success; after a usage error it is unchanged, though
// options may already be partly filled. From "POP --relatorios LISTA --saida PASTA" just "POP"
// remains.
int takeReportOptions(const QString& command, QStringList& args, ReportOptions& options) {
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--relatorios" || args[i] == u"--saida") {
            if (i + 1 >= args.size())
                return usageError(command, QStringLiteral("Falta o valor de %1.").arg(args[i]));
            const QString value = args[++i];
            if (args[i - 1] == u"--saida") {
                options.folder = QDir(value).absolutePath();
                continue;
            }
            try {
                // One value yields both the numbered boxes and the named templates. A repeated
                // --relatorios replaces the earlier selection instead of adding to it.
                const reports::ReportSelection selection = reports::parseReportSelection(value);
                options.list = selection.boxes;
                options.templates = selection.templates;
            } catch (const store::Error& e) {
                return usageError(command, e.message());
            }
            options.wanted = true;
        } else {
            rest << args[i];
        }
    }
    // Waits until the loop is over, so the two options may come in either order.
    if (!options.folder.isEmpty() && !options.wanted)
        return usageError(command, QStringLiteral("--saida só vale com --relatorios."));
    args = rest;
    return ok;
}

QString populationReportFolder(const store::Population& population) {
    return population.fileToWrite(QStringLiteral("relatorios"));
}

int printReports(const store::Population& population, const ReportOptions& options) {
    if (!options.wanted) return ok;
    const QString folder =
        options.folder.isEmpty() ? populationReportFolder(population) : options.folder;
    reports::PdfFolderSink sink(folder);
    reports::ProcessingReportHooks hooks;
    hooks.problem = [](const QString& message) { printError(message); };
    int failed = options.list.empty()
                     ? 0
                     : reports::printProcessingReports(population, options.list, sink, hooks);
    for (const QString& name : options.templates) {
        try {
            if (name.compare(QStringLiteral("amostra.rpt"), Qt::CaseInsensitive) == 0)
                throw store::Error(QStringLiteral(
                    "O relatório amostra.rpt é de uma amostra: use relatorio POP amostra --amostra "
                    "NÚMERO."));
            reports::printTemplate(population, name, {}, sink);
        } catch (const store::Error& e) {
            ++failed;
            printError(e.message());
        }
    }
    for (const QString& path : sink.written()) printOut(path);
    return failed ? failure : ok;
}

}  // namespace lote
