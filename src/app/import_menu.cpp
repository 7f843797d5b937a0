/*
 * Runs two imports, an old population and a field sheet, started from a submenu. The menu handlers
 * only gather the folder, the files and the options; the two operations then pass their work as a
 * function to one shared runner, which executes it in the background and shows the resulting text.
 * A migration selects its new population only on success. A sheet import first closes the window's
 * data sources, so it selects the same population again whatever the outcome.
 */
#include "app/import_menu.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/main_window.h"
#include "app/population_choice.h"
#include "fielddata/sheet_import.h"
#include "store/engine_error.h"
#include "ui/background_work.h"
#include "ui/text_dialog.h"
#include "workspace/migration.h"

namespace app {

namespace {

const QString migrationTitle = QStringLiteral("Importar população antiga");
const QString sheetTitle = QStringLiteral("Importar planilha de campo");

// Runs the work in the background; its summary, or the failure, goes to a text dialog.
// Returns whether it succeeded.
bool runImport(MainWindow& window, const QString& title, const QString& label,
               const std::function<QString(const host::ProgressFn&)>& work) {
    QString text;
    try {
        // The work fills text by reference and the lines below read it, so this call must not
        // return before the work has ended.
        ui::runInBackground(&window, label,
                            [&](const host::ProgressFn& progress) { text = work(progress); });
    } catch (const std::exception& e) {
        // A failure is shown under the same title as a summary would be, and the false result lets
        // the caller skip what depends on success.
        ui::showTextDialog(&window, title, store::failureMessage(e));
        return false;
    }
    ui::showTextDialog(&window, title, text);
    return true;
}

}  // namespace

void migrateLegacyPopulation(MainWindow& window, const QString& sourceFolder) {
    const QString appFolder = window.state().appFolder;
    // Filled in by the work and read only after it has succeeded.
    QString created;
    const bool ok =
        runImport(window, migrationTitle, QStringLiteral("Migrando a população antiga…"),
                  [&](const host::ProgressFn& progress) {
                      const workspace::MigrationSummary s = workspace::migratePopulation(
                          appFolder, sourceFolder, appFolder, progress);
                      created = s.population;
                      return s.text();
                  });
    // After a failure the population list and the current choice stay as they were.
    if (!ok) return;
    // The new population is listed and chosen.
    window.listPopulations();
    window.choosePopulation(created);
}

void importFieldSheet(MainWindow& window, const QString& sheetPath,
                      const fielddata::SheetImportOptions& options) {
    if (!window.requirePopulation()) return;
    ui::AppState& state = window.state();
    // The path is copied before the sources close; the background work and the later reselection
    // both use this copy instead of reading the window's state.
    const QString population = state.population;
    // The window's sources write their pending edits and let the unit files go before the
    // import writes them; they are pointed at the population again afterwards.
    QStringList problems = closeWindowSources(state);
    // The result is not looked at: the sources are closed by now, so the population has to be
    // chosen again after a failure too.
    runImport(window, sheetTitle, QStringLiteral("Importando a planilha…"),
              [&](const host::ProgressFn& progress) {
                  return fielddata::importSheet(population, sheetPath, options, progress).text();
              });
    window.choosePopulation(population);
    // Trouble in closing the sources does not stop the import; it is reported last, one problem
    // per line.
    if (!problems.isEmpty()) window.showError(problems.join(u'\n'));
}

void installImportMenu(MainWindow& window) {
    QMenu* arquivo = window.menu(QStringLiteral("Arquivo"));
    if (!arquivo) return;
    auto* importar = new QMenu(QStringLiteral("&Importar"), arquivo);
    importar->menuAction()->setObjectName(QStringLiteral("Importar"));
    importar->setObjectName(QStringLiteral("Importar"));
    // The submenu goes in just before this action; Qt appends it at the end when the action is
    // null.
    QAction* before = window.action(QStringLiteral("Compact"));
    arquivo->insertMenu(before, importar);
    QAction* legacy = importar->addAction(QStringLiteral("População antiga (.mdb)…"));
    legacy->setObjectName(QStringLiteral("Importar_Mdb"));
    QAction* sheet = importar->addAction(QStringLiteral("Planilha de campo (.csv)…"));
    sheet->setObjectName(QStringLiteral("Importar_Csv"));
    QObject::connect(legacy, &QAction::triggered, &window, [&window] {
        const QString folder = QFileDialog::getExistingDirectory(
            &window, QStringLiteral("Pasta da população antiga (arquivos .mdb)"),
            window.state().appFolder);
        if (!folder.isEmpty()) migrateLegacyPopulation(window, folder);
    });
    QObject::connect(sheet, &QAction::triggered, &window, [&window] {
        // Checked before the choosers open, so nobody picks files in vain; importFieldSheet checks
        // again because it can also be called directly.
        if (!window.requirePopulation()) return;
        const QString file = QFileDialog::getOpenFileName(
            &window, QStringLiteral("Planilha de campo"), window.state().population,
            QStringLiteral("Planilhas CSV (*.csv *.txt);;Todos os arquivos (*)"));
        if (file.isEmpty()) return;
        fielddata::SheetImportOptions options;
        options.replace = window.prompter().confirm(
            sheetTitle, QStringLiteral("Substituir as árvores das unidades que a planilha cita?\n"
                                       "(Não: as árvores são acrescentadas às que já existem.)"));
        if (window.prompter().confirm(
                sheetTitle, QStringLiteral("Acrescentar ao cadastro as espécies de uma planilha "
                                           "(Código; Nome vulgar; Nome científico; Comercial)?"))) {
            options.speciesSheet = QFileDialog::getOpenFileName(
                &window, QStringLiteral("Planilha de espécies"), QFileInfo(file).path(),
                QStringLiteral("Planilhas CSV (*.csv *.txt);;Todos os arquivos (*)"));
            // Having asked for a species sheet and then cancelling its chooser gives up the whole
            // import, rather than importing the trees without the species.
            if (options.speciesSheet.isEmpty()) return;
        }
        importFieldSheet(window, file, options);
    });
}

}  // namespace app
