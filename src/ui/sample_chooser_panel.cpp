#include "ui/sample_chooser_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "reports/menu_reports.h"
#include "store/failure_message.h"
#include "store/error.h"
#include "ui/wait_cursor.h"

namespace ui {

SampleChooserPanel::SampleChooserPanel(AppState& state, QWidget* parent)
    : QGroupBox(QStringLiteral(" Selecione uma Amostra de Campo "), parent), state_(state) {
    setObjectName(QStringLiteral("Frame1"));
    selector_ = new QComboBox(this);
    selector_->setObjectName(QStringLiteral("Cmb_Amostras"));
    // A number may be typed as well as chosen; what is typed is not added to the list.
    selector_->setEditable(true);
    selector_->setInsertPolicy(QComboBox::NoInsert);
    button_ = new QPushButton(QStringLiteral("Relatório"), this);
    button_->setObjectName(QStringLiteral("Rel_Campo"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(selector_, 1);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] { printChosen(); });
}

void SampleChooserPanel::fill() {
    QStringList numbers = reports::sampleChoices(state_.population, state_.headers);
    numbers.sort();
    selector_->clear();
    selector_->addItems(numbers);
    // Adding items to an empty combo box selects the first, so the selection is taken off before
    // the prompt text goes in.
    selector_->setCurrentIndex(-1);
    selector_->setEditText(reports::samplePrompt);
}

void SampleChooserPanel::printChosen() {
    WaitCursor wait;
    try {
        const std::unique_ptr<reports::ReportSink> sink = sinks_(window());
        reports::printSampleReport(state_.population, selector_->currentText(), state_.headingLine,
                                   state_.trees, *sink);
    } catch (const std::exception& e) {
        wait.restore();
        emit failed(store::failureMessage(e));
    }
}

}  // namespace ui
