#include "ui/cubage_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "fielddata/number_parse.h"
#include "host/prompter.h"
#include "store/failure_message.h"
#include "store/population_options.h"
#include "ui/background_work.h"
#include "ui/residual_plot.h"

namespace ui {

namespace {

const QString title = QStringLiteral("Equação de volume (cubagem)");

QTableWidget* table(QWidget* parent, const QString& name, const QStringList& headings) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

QTableWidgetItem* cell(const QString& text, bool number = true) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString number(double v, int decimals) {
    return fielddata::userLocale().toString(v, 'f', decimals);
}

QString optionalNumber(const std::optional<double>& v, int decimals) {
    return v ? number(*v, decimals) : QStringLiteral("-");
}

QString rangeCaption(const QString& range) {
    if (range == models::rangeBelow) return QStringLiteral("DAP < 45 cm");
    if (range == models::rangeAbove) return QStringLiteral("DAP ≥ 45 cm");
    return QStringLiteral("Todas as árvores");
}

}  // namespace

CubageDialog::CubageDialog(store::Population population, host::Prompter& prompter,
                           std::function<QString()> chooseSheet, std::function<void()> written,
                           QWidget* parent)
    : QDialog(parent),
      population_(std::move(population)),
      prompter_(prompter),
      chooseSheet_(std::move(chooseSheet)),
      written_(std::move(written)) {
    setObjectName(QStringLiteral("Dlg_Cubagem"));
    setWindowTitle(title);
    resize(980, 720);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* import = new QPushButton(QStringLiteral("&Importar planilha…"), this);
    import->setObjectName(QStringLiteral("Cmd_Importar_Cubagem"));
    import->setToolTip(
        QStringLiteral("Planilha CSV com uma linha por seção: Árvore, DAP ou CAP, "
                       "Altura, h_secao, d_secao ou c_secao"));
    top->addWidget(import);
    top->addWidget(new QLabel(QStringLiteral("Árvores por faixa de DAP:"), this));
    perRange_ = new QSpinBox(this);
    perRange_->setObjectName(QStringLiteral("Spn_Arvores_Faixa"));
    perRange_->setRange(4, 10000);
    perRange_->setToolTip(
        QStringLiteral("Com menos árvores numa faixa (DAP < 45 ou ≥ 45 cm), "
                       "um só ajuste serve às duas"));
    try {
        perRange_->setValue(int(store::populationNumberOption(
            population_, models::treesPerRangeOption, models::defaultTreesPerRange)));
    } catch (const std::exception&) {
        perRange_->setValue(models::defaultTreesPerRange);
    }
    top->addWidget(perRange_);
    auto* again = new QPushButton(QStringLiteral("&Ajustar de novo"), this);
    again->setObjectName(QStringLiteral("Cmd_Ajustar_Cubagem"));
    top->addWidget(again);
    top->addStretch();
    layout->addLayout(top);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Lbl_Cubagem"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* split = new QSplitter(Qt::Vertical, this);
    trees_ = table(
        split, QStringLiteral("Grd_Arvores_Cubadas"),
        {QStringLiteral("Árvore"), QStringLiteral("DAP (cm)"), QStringLiteral("Altura (m)"),
         QStringLiteral("Seções"), QStringLiteral("V Smalian (m³)"), QStringLiteral("V Huber (m³)"),
         QStringLiteral("V Newton (m³)"), QStringLiteral("Faixa"),
         QStringLiteral("V estimado (m³)"), QStringLiteral("Resíduo (%)")});
    split->addWidget(trees_);
    auto* lower = new QWidget(split);
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    fits_ = table(lower, QStringLiteral("Grd_Ajustes_Volume"),
                  {QStringLiteral("Faixa"), QStringLiteral("n"), QStringLiteral("b0"),
                   QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("R² aj."),
                   QStringLiteral("Syx (m³)"), QStringLiteral("Syx (%)"), QStringLiteral("Meyer")});
    left->addWidget(fits_);
    mapping_ = new QPlainTextEdit(lower);
    mapping_->setObjectName(QStringLiteral("Txt_Coeficientes"));
    mapping_->setReadOnly(true);
    left->addWidget(mapping_);
    lowerLayout->addLayout(left, 1);
    plot_ = new ResidualPlot(lower);
    lowerLayout->addWidget(plot_, 1);
    split->addWidget(lower);
    layout->addWidget(split, 1);

    auto* buttons = new QDialogButtonBox(this);
    write_ =
        buttons->addButton(QStringLiteral("&Gravar na população"), QDialogButtonBox::ActionRole);
    write_->setObjectName(QStringLiteral("Cmd_Gravar_Coeficientes"));
    write_->setEnabled(false);
    QPushButton* restore =
        buttons->addButton(QStringLiteral("&Restaurar anteriores"), QDialogButtonBox::ActionRole);
    restore->setObjectName(QStringLiteral("Cmd_Restaurar_Coeficientes"));
    restore->setToolTip(
        QStringLiteral("Põe de volta nas variáveis os coeficientes que a última "
                       "gravação substituiu"));
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Cmd_Fechar_Cubagem"));
    layout->addWidget(buttons);

    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = chooseSheet_ ? chooseSheet_() : QString();
        if (!path.isEmpty()) importSheet(path);
    });
    connect(again, &QPushButton::clicked, this, [this] { refit(); });
    connect(write_, &QPushButton::clicked, this, [this] { writeToPopulation(); });
    connect(restore, &QPushButton::clicked, this, [this] { restorePrevious(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The cubage already stored is shown as it opens (read and fitted, nothing written).
    try {
        if (models::hasCubage(population_)) {
            cubage_ = models::loadCubage(population_, perRange_->value());
            show(*cubage_);
            status_->setText(
                QStringLiteral("Cubagem da população: %1 árvore(s).").arg(cubage_->trees.size()));
        } else
            status_->setText(
                QStringLiteral("A população não tem cubagem: importe uma planilha "
                               "(formato em docs/importacao.md)."));
    } catch (const std::exception& e) {
        status_->setText(store::failureMessage(e));
    }
}

// The number of the box, kept with the population when it changed.
int CubageDialog::treesPerRange() {
    const int n = perRange_->value();
    if (store::populationOption(population_, models::treesPerRangeOption) != QString::number(n) &&
        !(n == models::defaultTreesPerRange &&
          !store::populationOption(population_, models::treesPerRangeOption)))
        store::setPopulationOption(population_, models::treesPerRangeOption, QString::number(n));
    return n;
}

void CubageDialog::run(const QString& label, const std::function<models::Cubage()>& work) {
    std::optional<models::Cubage> result;
    try {
        runInBackground(this, label, [&](const host::ProgressFn&) { result = work(); });
    } catch (const std::exception& e) {
        prompter_.message(title, store::failureMessage(e), host::Prompter::Icon::Error);
        return;
    }
    cubage_ = std::move(result);
    show(*cubage_);
}

void CubageDialog::importSheet(const QString& path) {
    try {
        const int n = treesPerRange();
        run(QStringLiteral("Importando a cubagem…"),
            [&] { return models::importCubage(population_, path, n); });
    } catch (const std::exception& e) {
        prompter_.message(title, store::failureMessage(e), host::Prompter::Icon::Error);
    }
    if (cubage_)
        status_->setText(QStringLiteral("Cubagem importada de %1: %2 árvore(s).")
                             .arg(QFileInfo(path).fileName())
                             .arg(cubage_->trees.size()) +
                         (cubage_->ignoredColumns.isEmpty()
                              ? QString()
                              : QStringLiteral(" Colunas ignoradas: %1.")
                                    .arg(cubage_->ignoredColumns.join(QStringLiteral(", ")))));
}

void CubageDialog::refit() {
    try {
        const int n = treesPerRange();
        run(QStringLiteral("Ajustando a equação de volume…"),
            [&] { return models::storedCubage(population_, n); });
    } catch (const std::exception& e) {
        prompter_.message(title, store::failureMessage(e), host::Prompter::Icon::Error);
    }
    if (cubage_)
        status_->setText(
            QStringLiteral("Cubagem da população: %1 árvore(s).").arg(cubage_->trees.size()));
}

void CubageDialog::show(const models::Cubage& c) {
    trees_->setRowCount(int(c.trees.size()));
    std::vector<ResidualPoint> points;
    QStringList groups;
    for (const models::VolumeFit& f : c.fits) groups << rangeCaption(f.range);
    for (int r = 0; r < int(c.trees.size()); ++r) {
        const models::CubedTreeResult& t = c.trees[size_t(r)];
        const QStringList texts{t.tree.id,
                                number(t.tree.dap, 2),
                                number(t.tree.height, 2),
                                QString::number(t.tree.sections.size()),
                                number(t.volume.smalian, 4),
                                optionalNumber(t.volume.huber, 4),
                                optionalNumber(t.volume.newton, 4),
                                t.range.isEmpty() ? QStringLiteral("-") : t.range,
                                optionalNumber(t.estimated, 4),
                                optionalNumber(t.residualPct, 2)};
        for (int k = 0; k < texts.size(); ++k)
            trees_->setItem(r, k, cell(texts[k], k != 0 && k != 7));
        if (t.residualPct)
            for (int g = 0; g < int(c.fits.size()); ++g)
                if (c.fits[size_t(g)].range == t.range)
                    points.push_back({t.tree.dap, *t.residualPct, g});
    }
    fits_->setRowCount(int(c.fits.size()));
    for (int r = 0; r < int(c.fits.size()); ++r) {
        const models::VolumeFit& f = c.fits[size_t(r)];
        fits_->setItem(r, 0, cell(f.range, false));
        fits_->setItem(r, 1, cell(QString::number(f.n)));
        if (!f.ok) {
            fits_->setItem(r, 2, cell(QStringLiteral("falhou: ") + f.problem, false));
            continue;
        }
        const double values[] = {f.b0, f.b1, f.b2, f.r2Adjusted, f.syx, f.syxPercent, f.meyer};
        const int decimals[] = {6, 6, 6, 4, 4, 2, 6};
        for (int k = 0; k < 7; ++k) fits_->setItem(r, k + 2, cell(number(values[k], decimals[k])));
    }
    plot_->setPoints(std::move(points), groups);
    if (c.coefficients)
        mapping_->setPlainText(
            QStringLiteral("Variáveis que o ajuste dá (B10 = e^b0, B11 = b1, B12 = b2, FC1 = fator "
                           "de Meyer; B20 … FC2 da faixa de DAP ≥ 45 cm):\n") +
            models::coefficientsText(*c.coefficients) +
            QStringLiteral("\nNada foi gravado nas variáveis: \"Gravar na população\" as grava."));
    else
        mapping_->setPlainText(c.coefficientsProblem);
    write_->setEnabled(bool(c.coefficients));
}

void CubageDialog::writeToPopulation() {
    if (!cubage_ || !cubage_->coefficients) return;
    if (!prompter_.confirm(title, QStringLiteral("Gravar estes coeficientes nas variáveis do "
                                                 "processamento?\n%1\nOs atuais ficam guardados na "
                                                 "tabela Historico_Volume de var.mdb.")
                                      .arg(models::coefficientsText(*cubage_->coefficients))))
        return;
    try {
        models::writeVolumeCoefficients(population_, *cubage_->coefficients);
    } catch (const std::exception& e) {
        prompter_.message(title, store::failureMessage(e), host::Prompter::Icon::Error);
        return;
    }
    if (written_) written_();
    prompter_.message(title,
                      QStringLiteral("Coeficientes gravados na população. Recalcule a população "
                                     "(\"Recalcular\" nas variáveis) para aplicá-los."),
                      host::Prompter::Icon::Information);
}

void CubageDialog::restorePrevious() {
    if (!prompter_.confirm(title, QStringLiteral("Pôr de volta nas variáveis os coeficientes que "
                                                 "a última gravação substituiu?")))
        return;
    fielddata::VolumeCoefficients c;
    try {
        c = models::restorePreviousCoefficients(population_);
    } catch (const std::exception& e) {
        prompter_.message(title, store::failureMessage(e), host::Prompter::Icon::Error);
        return;
    }
    if (written_) written_();
    prompter_.message(title,
                      QStringLiteral("Coeficientes anteriores restaurados:\n%1\nRecalcule a "
                                     "população para aplicá-los.")
                          .arg(models::coefficientsText(c)),
                      host::Prompter::Icon::Information);
}

}  // namespace ui
