#include "ui/height_relation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "reports/height_chart.h"
#include "reports/number_format.h"
#include "store/failure_message.h"
#include "store/error.h"
#include "ui/wait_cursor.h"

namespace ui {

// The scatter and the residuals of the group shown, drawn with the report's painter.
class HeightChartView : public QWidget {
public:
    explicit HeightChartView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Graf_Hipsometria"));
        setMinimumSize(420, 380);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    void show(reports::HeightChart chart) {
        chart_ = std::move(chart);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double split = height() * 0.62;
        reports::paintHeightScatter(p, QRectF(0, 0, width(), split), chart_);
        reports::paintHeightResiduals(p, QRectF(0, split, width(), height() - split), chart_);
    }

private:
    reports::HeightChart chart_;
};

namespace {

const QStringList columns = {"Modelo", "Equação", "n",       "b0",    "b1",
                             "b2",     "R² aj.",  "Syx (m)", "Syx %", "Escolhido"};

QString number(double v, int decimals) {
    return reports::brazilianNumber(v, decimals);
}

}  // namespace

HeightRelationWindow::HeightRelationWindow(store::Population population, double pi,
                                           host::Prompter& prompter,
                                           std::function<void(const store::HeightFits&)> apply,
                                           QWidget* parent)
    : QDialog(parent),
      population_(std::move(population)),
      prompter_(prompter),
      apply_(std::move(apply)) {
    setObjectName(QStringLiteral("Frm_Hipsometria"));
    setWindowTitle(QStringLiteral("Relação hipsométrica"));
    resize(1100, 720);

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Mínimo de alturas por espécie:")));
    minimum_ = new QSpinBox;
    minimum_->setObjectName(QStringLiteral("Txt_Minimo"));
    minimum_->setRange(1, 100000);
    minimum_->setValue(20);
    options->addWidget(minimum_);
    options->addWidget(new QLabel(QStringLiteral("Modelo:")));
    model_ = new QComboBox;
    model_->setObjectName(QStringLiteral("Cmb_Modelo"));
    model_->addItem(QStringLiteral("O de menor Syx % em cada grupo"), QString());
    for (models::HeightModel m : models::heightModels)
        model_->addItem(QStringLiteral("%1: %2").arg(models::heightModelTitle(m),
                                                     models::heightModelFormula(m)),
                        models::heightModelName(m));
    options->addWidget(model_, 1);
    auto* fitButton = new QPushButton(QStringLiteral("A&justar"));
    fitButton->setObjectName(QStringLiteral("Cmd_Ajustar"));
    options->addWidget(fitButton);

    groups_ = new QListWidget;
    groups_->setObjectName(QStringLiteral("Lst_Grupos"));
    groups_->setMaximumWidth(180);

    table_ = new QTableWidget(0, int(columns.size()));
    table_->setObjectName(QStringLiteral("Grd_Ajustes"));
    table_->setHorizontalHeaderLabels(columns);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);

    others_ = new QCheckBox(QStringLiteral("Mostrar as curvas dos outros modelos"));
    others_->setObjectName(QStringLiteral("Chk_Outros"));
    chart_ = new HeightChartView(this);
    state_ = new QLabel;
    state_->setObjectName(QStringLiteral("Lbl_Situacao"));
    state_->setWordWrap(true);

    auto* chooseButton = new QPushButton(QStringLiteral("&Escolher este modelo"));
    chooseButton->setObjectName(QStringLiteral("Cmd_Escolher"));
    auto* buttons = new QDialogButtonBox;
    auto* applyButton = buttons->addButton(QStringLiteral("&Aplicar"), QDialogButtonBox::ApplyRole);
    applyButton->setObjectName(QStringLiteral("Cmd_Aplicar"));
    auto* removeButton =
        buttons->addButton(QStringLiteral("&Remover ajustes"), QDialogButtonBox::ResetRole);
    removeButton->setObjectName(QStringLiteral("Cmd_Remover"));
    auto* closeButton = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("Cmd_Fechar"));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Grupos:")));
    left->addWidget(groups_, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(table_, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(chooseButton);
    under->addWidget(others_);
    under->addStretch(1);
    middle->addLayout(under);
    middle->addWidget(state_);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(middle, 3);
    body->addWidget(chart_, 2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(options);
    all->addLayout(body, 1);
    all->addWidget(buttons);

    connect(fitButton, &QPushButton::clicked, this, [this] { guarded([this] { fit(); }); });
    connect(groups_, &QListWidget::currentRowChanged, this, [this] { showGroup(); });
    connect(others_, &QCheckBox::toggled, this, [this] { showGroup(); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { chooseSelected(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { chooseSelected(); });
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { showChart(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { applyFits(false); });
    connect(removeButton, &QPushButton::clicked, this, [this] { applyFits(true); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    WaitCursor wait;
    trees_ = measures::populationHeightTrees(population_, pi);
    fits_ = store::readHeightFits(population_);
    if (fits_.fits.empty()) {
        fit();
        state_->setText(
            QStringLiteral("Ajustes ainda não aplicados à população: \"Aplicar\" "
                           "os grava e recalcula as árvores sem altura."));
    } else {
        const measures::HeightFitOptions stored = measures::storedHeightFitOptions(fits_);
        minimum_->setValue(stored.minimum);
        if (stored.forced)
            model_->setCurrentIndex(model_->findData(models::heightModelName(*stored.forced)));
        showGroups();
        state_->setText(
            QStringLiteral("Ajustes gravados em hipsometria.mdb e aplicados no "
                           "último recálculo."));
    }
}

void HeightRelationWindow::guarded(const std::function<void()>& operation) {
    // Every failure ends here, whatever its kind (the recalculation runs on a worker thread,
    // whose exceptions come back through runInBackground).
    try {
        operation();
    } catch (const std::exception& e) {
        prompter_.message(windowTitle(), store::failureMessage(e), host::Prompter::Icon::Error);
    }
}

void HeightRelationWindow::fit() {
    WaitCursor wait;
    measures::HeightFitOptions options;
    options.minimum = minimum_->value();
    const QString forced = model_->currentData().toString();
    if (!forced.isEmpty()) options.forced = models::heightModelNamed(forced);
    fits_ = measures::heightFitsRecords(measures::fitHeightGroups(trees_, options), options);
    showGroups();
    state_->setText(
        QStringLiteral("Novos ajustes, ainda não aplicados: \"Aplicar\" os grava e "
                       "recalcula as árvores sem altura."));
}

void HeightRelationWindow::showGroups() {
    const QString shown = currentGroup();
    groups_->blockSignals(true);
    groups_->clear();
    QStringList seen;
    for (const store::HeightFitRecord& r : fits_.fits) {
        if (seen.contains(r.group)) continue;
        seen << r.group;
        auto* item =
            new QListWidgetItem(r.group == measures::populationGroup
                                    ? QStringLiteral("* (população, %1 alturas)").arg(r.n)
                                    : QStringLiteral("%1 (%2 alturas)").arg(r.group).arg(r.n));
        item->setData(Qt::UserRole, r.group);
        groups_->addItem(item);
    }
    const int again = int(seen.indexOf(shown));
    groups_->setCurrentRow(again >= 0 ? again : 0);
    groups_->blockSignals(false);
    showGroup();
}

QString HeightRelationWindow::currentGroup() const {
    const QListWidgetItem* item = groups_ ? groups_->currentItem() : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void HeightRelationWindow::showGroup() {
    const QString group = currentGroup();
    table_->setRowCount(0);
    for (const store::HeightFitRecord& r : fits_.fits) {
        if (r.group != group) continue;
        const int row = table_->rowCount();
        table_->insertRow(row);
        const auto model = models::heightModelNamed(r.model);
        const bool three = model && models::heightModelParameters(*model) == 3;
        QStringList cells = {model ? models::heightModelTitle(*model) : r.model,
                             model ? models::heightModelFormula(*model) : QString(),
                             QString::number(r.n)};
        if (r.problem.isEmpty())
            cells << number(r.b0, 8) << number(r.b1, 8) << (three ? number(r.b2, 8) : QString())
                  << number(r.r2Adjusted, 4) << number(r.syx, 3) << number(r.syxPercent, 2)
                  << (r.chosen ? QStringLiteral("sim") : QString());
        else
            cells << QStringLiteral("não ajustado: %1").arg(r.problem);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, r.model);
            if (c >= 2 && r.problem.isEmpty())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r.chosen) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            table_->setItem(row, c, item);
        }
        if (!r.problem.isEmpty()) table_->setSpan(row, 3, 1, int(columns.size()) - 3);
    }
    table_->resizeColumnsToContents();

    showChart();
}

void HeightRelationWindow::showChart() {
    reports::HeightChart chart =
        reports::heightChartOf(fits_, trees_, currentGroup(), others_->isChecked());
    // The residuals of the model selected in the table, the chosen one's until one is.
    const int row = table_->currentRow();
    if (row >= 0 && table_->item(row, 0)) chart.residualsOf = table_->item(row, 0)->text();
    chart_->show(std::move(chart));
}

void HeightRelationWindow::chooseSelected() {
    const int row = table_->currentRow();
    if (row < 0 || !table_->item(row, 0)) return;
    const auto model =
        models::heightModelNamed(table_->item(row, 0)->data(Qt::UserRole).toString());
    if (!model || !measures::chooseHeightFit(fits_, currentGroup(), *model)) {
        prompter_.message(windowTitle(),
                          QStringLiteral("Este modelo não pôde ser ajustado ao grupo e não "
                                         "pode ser escolhido."),
                          host::Prompter::Icon::Warning);
        return;
    }
    showGroup();
    state_->setText(
        QStringLiteral("Escolha ainda não aplicada: \"Aplicar\" a grava e "
                       "recalcula as árvores sem altura."));
}

void HeightRelationWindow::applyFits(bool remove) {
    if (remove && !prompter_.confirm(windowTitle(),
                                     QStringLiteral("Remover as relações hipsométricas e "
                                                    "recalcular a população? As árvores sem "
                                                    "altura medida voltam a ficar sem altura.")))
        return;
    guarded([&] {
        apply_(remove ? store::HeightFits{} : fits_);
        state_->setText(remove ? QStringLiteral("Ajustes removidos e população recalculada: "
                                                "os ajustes mostrados não estão gravados.")
                               : QStringLiteral("Ajustes gravados em hipsometria.mdb e "
                                                "população recalculada."));
    });
}

}  // namespace ui
