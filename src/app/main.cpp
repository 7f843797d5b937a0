// The program: one window, maximised; no command line, no settings.

#include <QApplication>

#include "app/main_window.h"
#include "app/message_box_prompter.h"
#include "app/system_launcher.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    app::MessageBoxPrompter prompter;
    app::SystemLauncher launcher;
    app::MainWindow window(prompter, launcher);
    window.showMaximized();
    return application.exec();
}
