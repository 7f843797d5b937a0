#include "app/import_menu.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <optional>

#include "app/population_choice.h"
#include "app/task_window.h"
#include "fielddata/form_import.h"
#include "fielddata/sheet_import.h"
#include "fielddata/sheet_quality.h"
#include "fielddata/sheet_replacement.h"
#include "fielddata/xlsx_sheet.h"
#include "store/failure_message.h"
#include "store/imported_sheets.h"
#include "ui/background_work.h"
#include "ui/status_message.h"
#include "ui/text_dialog.h"
#include "workspace/migration.h"
#include "workspace/program_folders.h"

namespace app {

namespace {

const QString migrationTitle = QStringLiteral("Importar população antiga");
const QString sheetTitle = QStringLiteral("Importar planilha de campo");
const QString phoneTitle = QStringLiteral("Importar coleta no celular");
const QString cancelledImport =
    QStringLiteral("Importação da planilha cancelada: nada foi gravado.");

// A question answered Cancelar ends the import, and the status bar says so.
void said(TaskWindow& window, const QString& text) {
    ui::showStatus(&window, text);
}

// Runs the work in the background; its summary, or the failure, goes to a text dialog.
// Returns whether it succeeded.
bool runImport(TaskWindow& window, const QString& title, const QString& label,
               const std::function<QString(const host::ProgressFn&)>& work) {
    QString text;
    try {
        ui::runInBackground(&window, label,
                            [&](const host::ProgressFn& progress) { text = work(progress); });
    } catch (const std::exception& e) {
        ui::showTextDialog(&window, title, store::failureMessage(e));
        return false;
    }
    ui::showTextDialog(&window, title, text);
    return true;
}

// For a workbook of several sheets, asks which one holds the trees (the first is offered);
// false when the user cancels or the workbook cannot be read (said in a dialog).
bool chooseWorkbookSheet(TaskWindow& window, const QString& file, QString& sheetName) {
    if (!fielddata::isXlsxPath(file)) return true;
    QStringList names;
    try {
        names = fielddata::xlsxSheetNames(file);
    } catch (const std::exception& e) {
        ui::showTextDialog(&window, sheetTitle, store::failureMessage(e));
        return false;
    }
    if (names.size() < 2) return true;
    bool ok = false;
    sheetName = QInputDialog::getItem(
        &window, sheetTitle, QStringLiteral("Planilha da pasta de trabalho com as árvores:"), names,
        0, false, &ok);
    return ok;
}

}  // namespace

void migrateLegacyPopulation(TaskWindow& window, const QString& sourceFolder) {
    const QString appFolder = window.state().appFolder;
    const QString parent = window.state().populationsFolder;
    QString created;
    const bool ok =
        runImport(window, migrationTitle, QStringLiteral("Migrando a população antiga…"),
                  [&](const host::ProgressFn& progress) {
                      workspace::preparePopulationsFolder(parent);
                      const workspace::MigrationSummary s =
                          workspace::migratePopulation(appFolder, sourceFolder, parent, progress);
                      created = s.population;
                      return s.text();
                  });
    if (!ok) return;
    // The new population is listed and chosen.
    window.listPopulations();
    window.choosePopulation(created);
}

void importFieldSheet(TaskWindow& window, const QString& sheetPath,
                      const fielddata::SheetImportOptions& options, const QString& notes) {
    if (!window.requirePopulation()) return;
    ui::AppState& state = window.state();
    const store::Population population = state.population;
    // The window's sources write their pending edits and let the unit files go before the
    // import writes them; they are pointed at the population again afterwards.
    QStringList problems = closeWindowSources(state);
    runImport(window, sheetTitle, QStringLiteral("Importando a planilha…"),
              [&](const host::ProgressFn& progress) {
                  QString text =
                      fielddata::importSheet(population, sheetPath, options, progress).text();
                  if (!notes.isEmpty()) text += u'\n' + notes;
                  return text;
              });
    window.choosePopulation(population.folder());
    if (!problems.isEmpty()) window.showError(problems.join(u'\n'));
}

void importPhoneExport(TaskWindow& window, const QString& exportPath) {
    if (!window.requirePopulation()) return;
    ui::AppState& state = window.state();
    const store::Population population = state.population;
    QStringList problems = closeWindowSources(state);
    runImport(window, phoneTitle, QStringLiteral("Importando as submissões…"),
              [&](const host::ProgressFn& progress) {
                  return fielddata::importFormExport(population, exportPath, {}, progress).text();
              });
    window.choosePopulation(population.folder());
    if (!problems.isEmpty()) window.showError(problems.join(u'\n'));
}

void askAndImportFieldSheet(TaskWindow& window, const QString& sheetPath,
                            const std::function<QString()>& chooseSpeciesSheet) {
    if (!window.requirePopulation()) return;
    host::Prompter& prompter = window.prompter();
    using Answer = host::Prompter::Answer;
    fielddata::SheetImportOptions options;
    if (!chooseWorkbookSheet(window, sheetPath, options.sheetName)) return;
    QStringList notes;
    // A sheet whose content was imported before: imported again only when asked, and Enter
    // says no.
    std::optional<store::ImportedSheet> earlier;
    try {
        earlier = fielddata::earlierSheetImport(window.state().population, sheetPath);
    } catch (const std::exception& e) {
        ui::showTextDialog(&window, sheetTitle, store::failureMessage(e));
        return;
    }
    if (earlier) {
        const Answer again = prompter.ask(
            sheetTitle,
            QStringLiteral("A planilha %1 já foi importada nesta população em %2 (%3 árvores em "
                           "%4 unidades amostrais, arquivo %5 de mesmo conteúdo).\n\n"
                           "Importá-la de novo?\n\n"
                           "Sim: as árvores da planilha entram outra vez.\n"
                           "Não: nada é importado.")
                .arg(QFileInfo(sheetPath).fileName(), store::importDateText(earlier->date))
                .arg(earlier->trees)
                .arg(earlier->units)
                .arg(earlier->file),
            Answer::No, false);
        if (again != Answer::Yes) return;
        options.again = true;
        notes << QStringLiteral("Importada de novo: a planilha já tinha sido importada em %1.")
                     .arg(store::importDateText(earlier->date));
    }
    // Trees without quality would be left out of the processing: the user gives them one, or
    // nothing is imported.
    if (const long long withoutQuality =
            fielddata::sheetTreesWithoutQuality(sheetPath, options.sheetName);
        withoutQuality > 0) {
        bool ok = false;
        options.defaultQuality = QInputDialog::getInt(
            &window, sheetTitle,
            QStringLiteral("A planilha tem %1 árvore(s) sem qualidade (QL), que o processamento "
                           "deixaria de fora.\nQualidade (1 a 4) que essas árvores recebem "
                           "(Cancelar: nada é importado):")
                .arg(withoutQuality),
            1, 1, 4, 1, &ok);
        if (!ok) return;
    }
    // Only units that hold trees now make the question: it says how many would go, and its
    // default keeps them.
    const fielddata::SheetReplacement replaced =
        fielddata::sheetReplacement(window.state().population, sheetPath, options.sheetName);
    if (replaced.trees() > 0) {
        const Answer answer = prompter.ask(
            sheetTitle,
            QStringLiteral("A planilha cita unidades que já têm árvores: %1.\n\n"
                           "Substituir essas árvores pelas da planilha?\n\n"
                           "Sim: as %2 árvores são apagadas e trocadas pelas da planilha.\n"
                           "Não: as árvores da planilha são acrescentadas às que já existem.\n"
                           "Cancelar: nada é importado.")
                .arg(replaced.text())
                .arg(replaced.trees()),
            Answer::No, true);
        if (answer == Answer::Cancel) return said(window, cancelledImport);
        options.replace = answer == Answer::Yes;
        notes
            << (options.replace
                    ? QStringLiteral("Árvores substituídas (apagadas antes da importação): %1.")
                          .arg(replaced.text())
                    : QStringLiteral("Árvores que já existiam mantidas: %1.").arg(replaced.text()));
    }
    const Answer species =
        prompter.ask(sheetTitle,
                     QStringLiteral("Acrescentar ao cadastro as espécies de uma planilha "
                                    "(Código; Nome vulgar; Nome científico; Comercial)?"),
                     Answer::No, true);
    if (species == Answer::Cancel) return said(window, cancelledImport);
    if (species == Answer::Yes) {
        options.speciesSheet = chooseSpeciesSheet ? chooseSpeciesSheet() : QString();
        // No sheet chosen: the trees are imported all the same, and the summary says so.
        if (options.speciesSheet.isEmpty())
            notes << QStringLiteral(
                "Nenhuma planilha de espécies foi escolhida: o cadastro de espécies não mudou.");
    }
    importFieldSheet(window, sheetPath, options, notes.join(u'\n'));
}

void installImportMenu(TaskWindow& window) {
    QMenu* fileMenu = window.menus().file;
    if (!fileMenu) return;
    auto* importMenu = new QMenu(QStringLiteral("&Importar"), fileMenu);
    importMenu->menuAction()->setObjectName(QStringLiteral("Importar"));
    importMenu->setObjectName(QStringLiteral("Importar"));
    QAction* before = window.menus().backup;
    fileMenu->insertMenu(before, importMenu);
    QAction* legacy = importMenu->addAction(QStringLiteral("População antiga (.mdb)…"));
    legacy->setObjectName(QStringLiteral("Importar_Mdb"));
    QAction* sheet = importMenu->addAction(QStringLiteral("Planilha de campo (.csv, .xlsx)…"));
    sheet->setObjectName(QStringLiteral("Importar_Csv"));
    QAction* phone = importMenu->addAction(
        QStringLiteral("Coleta no celular (ODK Central .zip, KoboToolbox .xlsx)…"));
    phone->setObjectName(QStringLiteral("Importar_Celular"));
    QObject::connect(phone, &QAction::triggered, &window, [&window] {
        if (!window.requirePopulation()) return;
        const QString file = QFileDialog::getOpenFileName(
            &window, phoneTitle, window.state().population.folder(),
            QStringLiteral("Exportações (*.zip *.xlsx);;Todos os arquivos (*)"));
        if (!file.isEmpty()) importPhoneExport(window, file);
    });
    QAction* imported = importMenu->addAction(QStringLiteral("Planilhas já importadas…"));
    imported->setObjectName(QStringLiteral("Importar_Lista"));
    QObject::connect(imported, &QAction::triggered, &window, [&window] {
        if (!window.requirePopulation()) return;
        try {
            ui::showTextDialog(
                &window, QStringLiteral("Planilhas importadas"),
                store::importedSheetsText(store::importedSheets(window.state().population)));
        } catch (const std::exception& e) {
            ui::showTextDialog(&window, QStringLiteral("Planilhas importadas"),
                               store::failureMessage(e));
        }
    });
    QObject::connect(legacy, &QAction::triggered, &window, [&window] {
        const QString folder = QFileDialog::getExistingDirectory(
            &window, QStringLiteral("Pasta da população antiga (arquivos .mdb)"),
            window.state().populationsFolder);
        if (!folder.isEmpty()) migrateLegacyPopulation(window, folder);
    });
    QObject::connect(sheet, &QAction::triggered, &window, [&window] {
        if (!window.requirePopulation()) return;
        const QString file = QFileDialog::getOpenFileName(
            &window, QStringLiteral("Planilha de campo"), window.state().population.folder(),
            QStringLiteral("Planilhas (*.csv *.txt *.xlsx);;Todos os arquivos (*)"));
        if (file.isEmpty()) return;
        askAndImportFieldSheet(window, file, [&window, file] {
            return QFileDialog::getOpenFileName(
                &window, QStringLiteral("Planilha de espécies"), QFileInfo(file).path(),
                QStringLiteral("Planilhas CSV (*.csv *.txt);;Todos os arquivos (*)"));
        });
    });
}

}  // namespace app
