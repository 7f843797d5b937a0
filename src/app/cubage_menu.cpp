#include "app/cubage_menu.h"

#include <QFileDialog>
#include <QMenu>

#include "app/main_window.h"
#include "app/report_menu.h"
#include "ui/cubage_dialog.h"

namespace app {

void openCubageDialog(MainWindow& window, std::function<QString()> chooseSheet) {
    if (!window.requirePopulation()) return;
    if (!chooseSheet)
        chooseSheet = [&window] {
            return QFileDialog::getOpenFileName(
                &window, QStringLiteral("Planilha de cubagem"), window.state().population,
                QStringLiteral("Planilhas CSV (*.csv *.txt);;Todos os arquivos (*)"));
        };
    ui::CubageDialog dialog(
        window.state().population, window.prompter(), std::move(chooseSheet),
        [&window] { window.state().variables.refresh(); }, &window);
    dialog.exec();
}

void installCubageMenu(MainWindow& window, ui::SinkFactory sinks) {
    if (QMenu* variaveis = window.menu(QStringLiteral("Var"))) {
        QAction* item = variaveis->addAction(QStringLiteral("Equação de volume (&cubagem)…"));
        item->setObjectName(QStringLiteral("Var_Cubagem"));
        QObject::connect(item, &QAction::triggered, &window,
                         [&window] { window.guarded([&window] { openCubageDialog(window); }); });
    }
    if (QMenu* estrutura = window.menu(QStringLiteral("Rel_Estrutura"))) {
        QAction* item = estrutura->addAction(QStringLiteral("Estoque &Comercial"));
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
