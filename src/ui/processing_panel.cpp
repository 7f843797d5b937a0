#include "ui/processing_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "fielddata/number_parse.h"
#include "measures/left_out_trees.h"
#include "reports/processing_reports.h"
#include "stats/estimate_notes.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "stats/required_error.h"
#include "stats/strata_run.h"
#include "store/error.h"
#include "store/failure_message.h"
#include "store/population_options.h"
#include "ui/cancellable_work.h"
#include "ui/population_names.h"
#include "ui/twips_layout_panel.h"
#include "ui/wait_cursor.h"

namespace ui {

namespace {

// The range of 0 to 100 lets the progress callbacks hand their percentages straight to setValue().
QProgressBar* barAt(QWidget* parent, const QString& name, const Twips& place) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    placeInTwips(bar, place);
    return bar;
}

// The run does not return to the event loop until it ends, so the controls that show its
// progress are painted at once; but not more often than the eye follows, so that painting does
// not slow the run down.
class Pace {
public:
    // The first call is true, as the clock has not been started. A refusal leaves the clock
    // running; restarting it would put off painting for as long as calls came quickly. With a call
    // every 20 ms the answers are true at 0, 60 and 120 ms.
    bool due() {
        if (clock_.isValid() && clock_.elapsed() < 50) return false;
        clock_.start();
        return true;
    }

private:
    QElapsedTimer clock_;
};

// The columns of the report grid: heading over unit, for each measure.
struct Column {
    const char* measure;
    const char* unit;
};
// The measures are also keys: each report finds its column by comparing its measure with these
// texts, so they must be spelled as in reports::processingReports().
const Column columns[] = {{"G.", "m2"}, {"V.", "m3"}, {"F.", "nº"}};

// What the dialog at the end of a run says about the trees left out and those without volume.
QString leftOutMessage(const stats::ProcessingSummary& s) {
    const QLocale locale = fielddata::userLocale();
    QStringList lines{measures::treeCountLine(s.trees, s.accumulated, s.leftOut, locale)};
    if (const QString line = measures::noVolumeLine(s.leftOut, locale); !line.isEmpty())
        lines << line;
    lines << QStringLiteral(
        "Cada árvore e o motivo estão em \"Relatórios › Debug › Falhas do Processamento\" "
        "(deb_fai.txt).");
    return lines.join(QStringLiteral("\n\n"));
}

}  // namespace

ProcessingPanel::ProcessingPanel(AppState& state,
                                 std::function<fielddata::VariablesText()> variables,
                                 std::function<void(const QString&)> showError, QWidget* parent)
    : QGroupBox(stats::processingCaption, parent),
      state_(state),
      variables_(std::move(variables)),
      showError_(std::move(showError)) {
    setObjectName(QStringLiteral("Stat_Bacia"));
    placeInTwips(this, {0, 0, 9495, 5175});
    labelAt(this, QStringLiteral("População"), {240, 270, 1200, 255});
    populationBox_ = new QLineEdit(this);
    populationBox_->setObjectName(QStringLiteral("Text9"));
    populationBox_->setReadOnly(true);
    placeInTwips(populationBox_, {1440, 240, 7815, 315});
    buildUnitsFrame();
    buildProgressFrame();
    buildReportsFrame();
    processButton_ = new QPushButton(QStringLiteral("Processar"), this);
    processButton_->setObjectName(QStringLiteral("Cmd_Stat"));
    placeInTwips(processButton_, {7815, 4380, 1440, 495});
    processButton_->setEnabled(false);
    processButton_->hide();
    finitePopulation_ = new QCheckBox(QStringLiteral("População finita"), this);
    finitePopulation_->setObjectName(QStringLiteral("Chk_PopFinita"));
    finitePopulation_->setToolTip(
        QStringLiteral("Aplica a correção para população finita (1 − n/N) à variância da média e "
                       "à suficiência amostral; N = área da população / (n US/UP × área da US)."));
    connect(finitePopulation_, &QCheckBox::clicked, this, [this](bool on) {
        try {
            store::setPopulationOption(state_.population, stats::finitePopulationOption,
                                       on ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const store::Error& e) {
            if (showError_) showError_(e.message());
        }
    });
    // The required error of the sufficiency, kept with the population.
    QLabel* errorLabel = labelAt(this, QStringLiteral("Erro (%)"), {7815, 2460, 780, 255});
    errorLabel->setObjectName(QStringLiteral("Lbl_Erro"));
    errorLabel->setToolTip(QStringLiteral("Erro de amostragem requerido da suficiência amostral"));
    requiredError_ = new QLineEdit(this);
    requiredError_->setObjectName(QStringLiteral("Txt_Erro"));
    requiredError_->setToolTip(
        QStringLiteral("Erro de amostragem requerido da suficiência amostral, em %, guardado com a "
                       "população"));
    errorLabel->setBuddy(requiredError_);
    placeInTwips(requiredError_, {8595, 2430, 720, 315});
    connect(requiredError_, &QLineEdit::editingFinished, this, [this] { keepRequiredError(); });
    // The correction for a finite population, under the error.
    placeInTwips(finitePopulation_, {7740, 2820, 1700, 285});
    // What the last run read and left out, beside the report boxes.
    summary_ = labelAt(this, QString(), {7815, 3150, 1560, 1170});
    summary_->setObjectName(QStringLiteral("Label_Resumo"));
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(processButton_, &QPushButton::clicked, this, [this] { process(); });
    // A larger window: the population's name, the bars and the summary widen, the list of
    // units lengthens, "Processar" keeps to the bottom right corner.
    growth_.add(populationBox_, fillWidth);
    growth_.add(unitList_->parentWidget(), {0, 0, 0, 1});
    growth_.add(unitList_, {0, 0, 0, 1});
    growth_.add(unitsBar_->parentWidget(), fillWidth);
    for (QWidget* bar : {unitsBar_, treesBar_, phasesBar_}) growth_.add(bar, fillWidth);
    growth_.add(finitePopulation_, fillWidth);
    growth_.add(summary_, fillBoth);
    growth_.add(processButton_, {1, 1, 0, 0});
}

void ProcessingPanel::buildUnitsFrame() {
    QGroupBox* frame =
        frameAt(this, QStringLiteral(" Acumulações por sp, UP e US "), {240, 720, 3000, 4200});
    unitCount_ = labelAt(frame, QStringLiteral(" UP "), {120, 300, 2760, 255});
    unitCount_->setObjectName(QStringLiteral("Label4_2"));
    unitList_ = new QListWidget(frame);
    unitList_->setObjectName(QStringLiteral("List1"));
    // Rows stand in the order of their text, whatever the order of adding. process() selects a row
    // by the position the run reports, so the text order has to agree with the order in which the
    // run counts the units.
    unitList_->setSortingEnabled(true);
    placeInTwips(unitList_, {120, 600, 2760, 3480});
}

void ProcessingPanel::buildProgressFrame() {
    QGroupBox* frame = frameAt(this, QStringLiteral(" Processamento "), {3360, 720, 5895, 1560});
    unitsBar_ = barAt(frame, QStringLiteral("SSPanel3"), {120, 300, 5655, 315});
    treesBar_ = barAt(frame, QStringLiteral("SSPanel1"), {120, 720, 5655, 315});
    phasesBar_ = barAt(frame, QStringLiteral("ProgressBar1"), {120, 1140, 5655, 315});
}

void ProcessingPanel::buildReportsFrame() {
    QGroupBox* frame =
        frameAt(this, QStringLiteral(" Seleção dos Relatórios "), {3360, 2400, 4335, 2520});
    const double firstColumn = 2880, columnWidth = 480, firstRow = 840, rowHeight = 390;
    for (int c = 0; c < 3; ++c) {
        const double left = firstColumn + c * columnWidth;
        for (const auto& [text, top] :
             {std::pair{columns[c].measure, 240.0}, {columns[c].unit, 480.0}}) {
            QLabel* heading =
                labelAt(frame, QString::fromUtf8(text), {left, top, columnWidth, 255});
            heading->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        }
    }
    QStringList rows;
    for (const reports::ProcessingReport& r : reports::processingReports()) {
        const QString row = QString::fromUtf8(r.row);
        if (!rows.contains(row)) {
            rows << row;
            labelAt(frame, row, {120, firstRow + (rows.size() - 1) * rowHeight, 2700, 315});
        }
        int column = 0;
        while (QString::fromUtf8(columns[column].measure) != QString::fromUtf8(r.measure)) ++column;
        auto* box = new QCheckBox(frame);
        box->setObjectName(QStringLiteral("Rel_Debug_%1").arg(r.n));
        box->setAccessibleName(row + u' ' + QString::fromUtf8(r.measure));
        placeInTwips(box, {firstColumn + column * columnWidth + 120,
                           firstRow + (rows.size() - 1) * rowHeight, 300, 315});
        reportBoxes_[r.n] = box;
    }
}

void ProcessingPanel::open() {
    processButton_->setEnabled(true);
    unitList_->clear();
    const store::Population folder = state_.population;
    // The population and its units by name and number; their paths in the tooltips.
    populationBox_->setText(populationName(folder.folder()));
    populationBox_->setToolTip(QDir::toNativeSeparators(folder.folder()));
    populationBox_->setCursorPosition(0);
    const fielddata::VariablesText variables = variables_();
    state_.numUp = stats::sampleUnitNumbers(folder);
    for (const QString& number : std::as_const(state_.numUp)) {
        auto* item = new QListWidgetItem(QStringLiteral("Unidade %1").arg(number));
        item->setToolTip(QDir::toNativeSeparators(stats::unitListEntry(folder, number)));
        unitList_->addItem(item);
    }
    unitCount_->setText(stats::unitCountCaption(state_.nroUp()));
    stats::writeProcessingTitle(folder, variables.areaNome);
    try {
        requiredError_->setText(stats::requiredErrorText(stats::storedRequiredError(folder)));
    } catch (const store::Error& e) {
        requiredError_->setText(stats::requiredErrorText(stats::defaultRequiredError));
        if (showError_) showError_(e.message());
    }
    finitePopulation_->setChecked(
        store::populationFlagOption(folder, stats::finitePopulationOption, false));
    processButton_->show();
    setTitle(stats::processingCaptionOpened);
    processButton_->setEnabled(true);
}

void ProcessingPanel::process() {
    // The run goes on a worker thread: the window keeps drawing, its bars move, and "Cancelar"
    // stops the run before the result files replace the old ones. What the run shows crosses to
    // the window's thread as queued calls, each painted at once.
    const auto show = [this](std::function<void()> paint) {
        QMetaObject::invokeMethod(this, std::move(paint), Qt::QueuedConnection);
    };
    stats::ProcessingSummary summary;
    try {
        // The error typed is the population's from now on.
        const double requiredError = stats::parseRequiredError(requiredError_->text());
        stats::storeRequiredError(state_.population, requiredError);
        const fielddata::VariablesText variables = variables_();
        const store::Population population = state_.population;
        const QStringList units = state_.numUp;
        const bool finite = finitePopulation_->isChecked();
        summary_->clear();
        Pace unitsPace, treesPace;
        stats::ProcessingProgress progress;
        progress.unitStarted = [this, show](int position) {
            show([this, position] { unitList_->setCurrentRow(position); });
        };
        progress.units = [this, show, &unitsPace](int percent) {
            const bool paint = unitsPace.due();
            show([this, percent, paint] {
                unitsBar_->setValue(percent);
                if (!paint) return;
                unitList_->repaint();
                unitsBar_->repaint();
            });
        };
        progress.trees = [this, show, &treesPace](int percent) {
            const bool paint = treesPace.due();
            show([this, percent, paint] {
                treesBar_->setValue(percent);
                if (paint) treesBar_->repaint();
            });
        };
        progress.phases = [this, show](double percent) {  // one eighth of the bar at a time
            show([this, percent] {
                phasesBar_->setValue(int(percent));
                phasesBar_->repaint();
            });
        };
        runCancellable(this, QStringLiteral("Processando a população…"),
                       [&](const std::function<bool()>& cancelled) {
                           progress.cancelled = cancelled;
                           summary = stats::processPopulation(
                               population, units, fielddata::processingVariables(variables),
                               progress, requiredError, finite);
                       });
    } catch (const stats::RunCancelled& e) {
        summary_->setText(e.message());
        return;
    } catch (const std::exception& e) {
        // Every failure of the run ends here, whatever its kind.
        if (showError_) showError_(store::failureMessage(e));
        return;
    } catch (...) {
        if (showError_)
            showError_(
                QStringLiteral("O processamento falhou por um erro inesperado; a "
                               "população ficou como estava."));
        return;
    }
    QString text = measures::treeCountLine(summary.trees, summary.accumulated, summary.leftOut,
                                           fielddata::userLocale());
    if (const QString line = measures::noVolumeLine(summary.leftOut, fielddata::userLocale());
        !line.isEmpty())
        text += u'\n' + line;
    if (!summary.areaNote.isEmpty()) text += u'\n' + summary.areaNote;
    text += u'\n' + stats::stratifiedSummary(summary.strata).first();  // stratified or why not
    text += u'\n' + stats::carbonPanelLine(summary.carbon, fielddata::userLocale());
    if (const QString note = stats::finitePopulationNote(summary.constants, summary.population);
        !note.isEmpty())
        text += u'\n' + note;
    for (const QString& note : stats::negativeLimitNotes(summary.population)) text += u'\n' + note;
    summary_->setText(text);
    if (showLeftOut_ && (summary.leftOut.total() > 0 || summary.leftOut.withoutVolume() > 0))
        showLeftOut_(leftOutMessage(summary));
    if (printReports_)
        printReports_(tickedReports());
    else
        QApplication::beep();
}

void ProcessingPanel::keepRequiredError() {
    if (!state_.populationChosen() || !requiredError_->isModified()) return;
    requiredError_->setModified(false);
    try {
        const double error = stats::parseRequiredError(requiredError_->text());
        stats::storeRequiredError(state_.population, error);
        requiredError_->setText(stats::requiredErrorText(error));
    } catch (const store::Error& e) {
        // The stored error stays, and the box shows it again.
        double kept = stats::defaultRequiredError;
        try {
            kept = stats::storedRequiredError(state_.population);
        } catch (const store::Error&) {
        }
        requiredError_->setText(stats::requiredErrorText(kept));
        if (showError_) showError_(e.message());
    }
}

QList<int> ProcessingPanel::tickedReports() const {
    QList<int> ticked;
    for (const reports::ProcessingReport& r : reports::processingReports())
        if (reportBoxes_.at(r.n)->isChecked()) ticked << r.n;
    return ticked;
}

void ProcessingPanel::setShowLeftOut(std::function<void(const QString&)> showLeftOut) {
    showLeftOut_ = std::move(showLeftOut);
}

// Passing an empty function brings back the beep, as process() tests it at the end of each run.
void ProcessingPanel::setPrintReports(std::function<void(const QList<int>&)> printReports) {
    printReports_ = std::move(printReports);
}

QCheckBox* ProcessingPanel::reportBox(int n) const {
    const auto it = reportBoxes_.find(n);
    return it == reportBoxes_.end() ? nullptr : it->second;
}

}  // namespace ui
