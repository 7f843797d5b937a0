// The program: one window, maximised. Its only settings are the user's populations folder
// (QSettings); its only arguments --version and --help, answered without opening a window.

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "app/file_dialog_sizing.h"
#include "app/main_window.h"
#include "app/message_box_prompter.h"
#include "app/qt_translations.h"
#include "app/system_launcher.h"
#include "app/termination_signals.h"
#include "reports/shipped_templates.h"
#include "store/database.h"
#include "workspace/program_folders.h"

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("inventario " INV_VERSION "\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "inventario: Inventário Florestal - Conglomerados (a janela).\n"
                "Sem argumentos abre a janela; --version mostra a versão.\n"
                "Para as operações sem janela: inventario-lote --help\n");
            return 0;
        }
    }
    store::startEngine();
    app::preferBrazilianDates();  // before the application reads the session's locale
    QApplication application(argc, argv);
    app::loadQtTranslations(application);
    app::FileDialogSizing fileDialogs;
    application.installEventFilter(&fileDialogs);
    app::MessageBoxPrompter prompter;
    app::SystemLauncher launcher;
    // The desktop entry's name, which gives the window its icon and place in the menus.
    QGuiApplication::setDesktopFileName(QStringLiteral("inventario-florestal"));
    const QString programFolder = QCoreApplication::applicationDirPath();
    // A population made before a report template was shipped prints it from the program's copy.
    reports::setShippedTemplateFolder(
        QDir(workspace::templateFolder(programFolder)).filePath(QStringLiteral("Rel")));
    app::MainWindow window(prompter, launcher, workspace::templateFolder(programFolder),
                           workspace::populationsFolder(programFolder));
    launcher.setViewerOwner(&window);
    // A logout or Ctrl+C ends the program as "&Fim" does, pending edits written.
    const app::TerminationSignals ending([&window] { window.endProgram(); });
    window.showMaximized();
    return application.exec();
}
