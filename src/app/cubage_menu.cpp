#include "app/cubage_menu.h"

#include <QFileDialog>
#include <QMenu>

#include "app/report_menu.h"
#include "app/task_window.h"
#include "ui/cubage_dialog.h"

namespace app {

void openCubageDialog(TaskWindow& window, std::function<QString()> chooseSheet) {
    if (!window.requirePopulation()) return;
    if (!chooseSheet)
        chooseSheet = [&window] {
            return QFileDialog::getOpenFileName(
                &window, QStringLiteral("Planilha de cubagem"), window.state().population.folder(),
                QStringLiteral("Planilhas CSV (*.csv *.txt);;Todos os arquivos (*)"));
        };
    ui::CubageDialog dialog(
        window.state().population, window.prompter(), std::move(chooseSheet),
        [&window] { window.state().variables.refresh(); }, &window);
    dialog.exec();
}

void installCubageMenu(TaskWindow& window, ui::SinkFactory sinks) {
    if (QMenu* variables = window.menus().variables) {
        QAction* item = variables->addAction(QStringLiteral("Equação de volume (&cubagem)…"));
        item->setObjectName(QStringLiteral("Var_Cubagem"));
        QObject::connect(item, &QAction::triggered, &window,
                         [&window] { window.guarded([&window] { openCubageDialog(window); }); });
    }
    if (QMenu* structure = window.menus().forestStructure) {
        QAction* item = structure->addAction(QStringLiteral("Estoque &Comercial"));
        item->setObjectName(QStringLiteral("Rel_Estoque"));
        QObject::connect(item, &QAction::triggered, &window, [&window, sinks] {
            window.guarded([&window, sinks] {
                if (!window.requirePopulation()) return;
                const std::unique_ptr<reports::ReportSink> sink = sinks(&window);
                printStructure(window, QStringLiteral("estoque.rpt"), *sink);
            });
        });
    }
}

}  // namespace app
