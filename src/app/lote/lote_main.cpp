// inventario-lote: the program's operations without a window, for scripts, large runs, tests
// and benchmarks.

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "command.h"
#include "reports/shipped_templates.h"
#include "store/database.h"

namespace {

void printHelp() {
    lote::printOut(
        QStringLiteral("inventario-lote: Inventário Florestal - Conglomerados, sem janela.\n"));
    lote::printOut(QStringLiteral("Comandos:"));
    auto list = lote::commands();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : list)
        lote::printOut(QStringLiteral("  %1\n      %2").arg(c.usage, c.description));
    lote::printOut(
        QStringLiteral("\nSem --pasta, as populações novas vão para a pasta das "
                       "populações: a escolhida na janela, a pasta do programa numa "
                       "compilação ou ~/Inventário Florestal (ou a dos documentos)."));
    lote::printOut(QStringLiteral("Opções: --help (esta ajuda), --version (a versão)."));
    lote::printOut(QStringLiteral("Saída: 0 sucesso, 1 falha, 2 uso incorreto."));
}

}  // namespace

int main(int argc, char** argv) {
    store::startEngine();
    // Reports and pictures lay out text, which needs the fonts of a GUI application; the other
    // commands start a plain one, without the font configuration that a GUI application reads.
    const lote::Command* command = nullptr;
    QStringList commandArgs;
    if (argc > 1) {
        const QString wanted = QString::fromLocal8Bit(argv[1]);
        for (const lote::Command& c : lote::commands())
            if (c.name == wanted) command = &c;
        for (int i = 2; i < argc; ++i) commandArgs << QString::fromLocal8Bit(argv[i]);
    }
    std::unique_ptr<QCoreApplication> app;
    if (command && command->draws && command->draws(commandArgs)) {
        // The batch tool shows no window: the offscreen platform serves unless another is asked
        // for.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform asks for a runtime folder it never uses; without one it would
        // warn on every run, among the tool's own messages.
        static QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
                if (previous)
                    previous(type, context, message);
                else
                    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            });
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // A population made before a report template was shipped prints it from the program's copy.
    reports::setShippedTemplateFolder(QDir(lote::appFolder()).filePath(QStringLiteral("Rel")));
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty()) {
        printHelp();
        return lote::badUsage;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"ajuda") {
        printHelp();
        return lote::ok;
    }
    if (name == u"--version" || name == u"-V") {
        lote::printOut(QStringLiteral("inventario-lote " INV_VERSION));
        return lote::ok;
    }
    if (command) return command->run(args);
    lote::printError(
        QStringLiteral("Comando desconhecido: %1 (veja inventario-lote --help)").arg(name));
    return lote::badUsage;
}
