#include "app/phone_form_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/task_window.h"
#include "export/phone_form.h"

namespace app {

namespace {

const QString title = QStringLiteral("Exportar formulário de campo");

void exportPhoneForm(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    const store::Population population = window.state().population;
    const QString name = QFileInfo(QDir::cleanPath(population.folder())).fileName();
    const QString target = QFileDialog::getSaveFileName(
        &window, title,
        QFileInfo(QDir::cleanPath(population.folder()))
            .absoluteDir()
            .filePath(name + QStringLiteral("_campo.xlsx")),
        QStringLiteral("XLSForm (*.xlsx)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (target.isEmpty()) return;
    const spreadsheet::PhoneFormSummary summary = spreadsheet::writePhoneForm(population, target);
    window.prompter().message(title, summary.text(), host::Prompter::Icon::Information);
}

}  // namespace

void installPhoneFormMenu(TaskWindow& window) {
    QMenu* fileMenu = window.menus().file;
    Q_ASSERT(fileMenu);
    QAction* item = fileMenu->addAction(QStringLiteral("Exportar &formulário de campo (XLSForm)…"));
    item->setObjectName(QString::fromLatin1(phoneFormItemName));
    item->setEnabled(false);
    QObject::connect(fileMenu, &QMenu::aboutToShow, item,
                     [item, &window] { item->setEnabled(window.state().populationChosen()); });
    QObject::connect(&window, &TaskWindow::populationChosen, item,
                     [item] { item->setEnabled(true); });
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { exportPhoneForm(window); }); });
}

}  // namespace app
