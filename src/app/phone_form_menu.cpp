#include "app/phone_form_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/main_window.h"
#include "export/phone_form.h"

namespace app {

namespace {

const QString title = QStringLiteral("Exportar formulário de campo");

void exportPhoneForm(MainWindow& window) {
    if (!window.requirePopulation()) return;
    const QString population = window.state().population;
    const QString name = QFileInfo(QDir::cleanPath(population)).fileName();
    const QString target = QFileDialog::getSaveFileName(
        &window, title,
        QFileInfo(QDir::cleanPath(population)).absoluteDir().filePath(name +
                                                                      QStringLiteral("_campo.xlsx")),
        QStringLiteral("XLSForm (*.xlsx)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (target.isEmpty()) return;
    const spreadsheet::PhoneFormSummary summary = spreadsheet::writePhoneForm(population, target);
    window.prompter().message(title, summary.text(), host::Prompter::Icon::Information);
}

}  // namespace

void installPhoneFormMenu(MainWindow& window) {
    QMenu* arquivo = window.menu(QStringLiteral("Arquivo"));
    Q_ASSERT(arquivo);
    QAction* item = arquivo->addAction(QStringLiteral("Exportar &formulário de campo (XLSForm)…"));
    item->setObjectName(QString::fromLatin1(phoneFormItemName));
    item->setEnabled(false);
    QObject::connect(arquivo, &QMenu::aboutToShow, item,
                     [item, &window] { item->setEnabled(window.state().populationChosen()); });
    QObject::connect(&window, &MainWindow::populationChosen, item,
                     [item] { item->setEnabled(true); });
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { exportPhoneForm(window); }); });
}

}  // namespace app
