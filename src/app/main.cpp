// The program: one window, maximised; no command line, no settings.

#include <QApplication>

#include "app/main_window.h"
#include "app/message_box_prompter.h"
#include "app/qt_translations.h"
#include "app/system_launcher.h"
#include "app/termination_signals.h"
#include "stats/processing_run.h"
#include "store/database.h"

int main(int argc, char* argv[]) {
    store::startEngine();
    stats::prepareRunThreads();
    QApplication application(argc, argv);
    app::loadQtTranslations(application);
    app::MessageBoxPrompter prompter;
    app::SystemLauncher launcher;
    app::MainWindow window(prompter, launcher);
    launcher.setViewerOwner(&window);
    // A logout or Ctrl+C ends the program as "&Fim" does, pending edits written.
    const app::TerminationSignals ending([&window] { window.endProgram(); });
    window.showMaximized();
    return application.exec();
}
