#include "app/validation_menu.h"

#include <QFileInfo>
#include <QProgressDialog>

#include "app/header_source.h"
#include "app/task_window.h"
#include "reports/validation_listings.h"
#include "ui/wait_cursor.h"

namespace app {

namespace {

// The listing in the system's text viewer; a viewer that cannot be started is said.
void view(TaskWindow& window, const QString& path) {
    if (!window.launcher().openText(path))
        window.showError(
            QStringLiteral("Não foi possível abrir o visualizador de texto para %1.").arg(path));
}

}  // namespace

void installValidationMenu(TaskWindow& window) {
    window.enableAction(QStringLiteral("rel_debug_cab"), [&window] { listHeaderGaps(window); });
    window.enableAction(QStringLiteral("rel_Debug_Am"), [&window] { listFieldDataGaps(window); });
    window.enableAction(QStringLiteral("rel_Debug_Fai"),
                        [&window] { listProcessingFaults(window); });
    window.enableAction(QStringLiteral("Menu_Códigos"), [&window] { openCodeListing(window); });
}

void listHeaderGaps(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    ui::AppState& state = window.state();
    QString path;
    {
        ui::WaitCursor wait;
        refreshHeaderSource(state);
        path = reports::writeHeaderListing(state.population);
    }
    view(window, path);
}

namespace {

// A listing of the sample units' trees: the header edits stored, no unit file left open in the
// tree tab, a progress dialog while the units are read, then the viewer.
void listUnits(
    TaskWindow& window, const QString& label,
    const std::function<QString(const store::Population&, const host::ProgressFn&)>& write) {
    if (!window.requirePopulation()) return;
    ui::AppState& state = window.state();
    QString path;
    {
        ui::WaitCursor wait;
        refreshHeaderSource(state);
        // No sample unit's file stays open in the tree tab while its trees are read.
        state.trees.point(state.population.file(store::names::treeScratchFile),
                          QStringLiteral("0"));
        state.trees.refresh();
        QProgressDialog progress(label, QString(), 0, 100, &window);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        path = write(state.population, [&](int percent) { progress.setValue(percent); });
    }
    view(window, path);
}

}  // namespace

void listFieldDataGaps(TaskWindow& window) {
    listUnits(window, QStringLiteral("Listando os dados de campo..."),
              [](const store::Population& population, const host::ProgressFn& progress) {
                  return reports::writeFieldDataListing(population, reports::systemClock, progress);
              });
}

void listProcessingFaults(TaskWindow& window) {
    listUnits(window, QStringLiteral("Listando as falhas do processamento..."),
              [](const store::Population& population, const host::ProgressFn& progress) {
                  return reports::writeFaultListing(population, reports::systemClock, progress);
              });
}

void openCodeListing(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    const QString path = reports::codeListingPath(window.state().population);
    // The viewer is not started on a listing that is not there.
    if (!QFileInfo(path).isFile()) {
        window.prompter().message(
            windowCaption,
            QStringLiteral("A listagem de códigos %1 ainda não existe: ela é gravada por "
                           "\"Recalcular\" nas Variáveis do Processamento.")
                .arg(path),
            host::Prompter::Icon::Information);
        return;
    }
    view(window, path);
}

}  // namespace app
