#include "ui/carbon_variables_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "fielddata/number_parse.h"
#include "store/failure_message.h"
#include "store/error.h"

namespace ui {

namespace {

constexpr std::array allometries{fielddata::Allometry::Chave2005Moist,
                                 fielddata::Allometry::Chave2014,
                                 fielddata::Allometry::UserEquation};
constexpr int chave2014Row = 1;

}  // namespace

CarbonVariablesDialog::CarbonVariablesDialog(const store::Population& population,
                                             std::function<void(const QString&)> showError,
                                             QWidget* parent)
    : QDialog(parent), population_(population), showError_(std::move(showError)) {
    setObjectName(QStringLiteral("Dlg_Carbono"));
    setWindowTitle(QStringLiteral("Biomassa e Carbono"));
    auto* form = new QFormLayout;
    allometry_ = new QComboBox(this);
    allometry_->setObjectName(QStringLiteral("Cmb_Alometria"));
    for (fielddata::Allometry a : allometries) allometry_->addItem(fielddata::allometryName(a));
    form->addRow(QStringLiteral("&Alometria"), allometry_);
    totalHeight_ = new QCheckBox(
        QStringLiteral("A altura das árvores (H_Com) é a altura &total da árvore"), this);
    totalHeight_->setObjectName(QStringLiteral("Chk_Altura_Total"));
    form->addRow(totalHeight_);
    heightNote_ = new QLabel(this);
    heightNote_->setObjectName(QStringLiteral("Lbl_Altura"));
    heightNote_->setWordWrap(true);
    form->addRow(heightNote_);
    const auto box = [this](const QString& name) {
        QLineEdit* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setAlignment(Qt::AlignRight);
        setBoxColour(b, variablesBoxColour);
        return b;
    };
    density_ = box(QStringLiteral("Txt_Densidade_Padrao"));
    form->addRow(QStringLiteral("&Densidade padrão da madeira (g/cm³)"), density_);
    fraction_ = box(QStringLiteral("Txt_Fracao_Carbono"));
    form->addRow(QStringLiteral("&Fração de carbono"), fraction_);
    auto* equation = new QLabel(
        QStringLiteral("Equação do usuário: AGB (kg) = b0 · D^b1 · H^b2 · ρ^b3, D em cm, H em m, "
                       "ρ em g/cm³"),
        this);
    equation->setWordWrap(true);
    form->addRow(equation);
    for (int i = 0; i < 4; ++i) {
        user_[size_t(i)] = box(QStringLiteral("Txt_B%1").arg(i));
        form->addRow(QStringLiteral("b%1").arg(i), user_[size_t(i)]);
    }
    auto* storeButton = new QPushButton(QStringLiteral("Gravar"), this);
    storeButton->setObjectName(QStringLiteral("Cmd_Gravar_Carbono"));
    storeButton->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Cmd_Cancelar_Carbono"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(storeButton);
    buttons->addWidget(cancelar);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    connect(storeButton, &QPushButton::clicked, this, [this] { store(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(totalHeight_, &QCheckBox::toggled, this, [this] { reflectChoices(); });
    connect(allometry_, &QComboBox::currentIndexChanged, this, [this] { reflectChoices(); });

    fielddata::CarbonVariables v;
    try {
        v = fielddata::readCarbonVariables(population_);
    } catch (const std::exception& e) {
        // Shown with the defaults: "Gravar" puts usable choices in place of the stored ones.
        if (showError_) showError_(store::failureMessage(e));
    }
    show(v);
}

void CarbonVariablesDialog::show(const fielddata::CarbonVariables& v) {
    totalHeight_->setChecked(v.totalHeight);
    for (size_t i = 0; i < allometries.size(); ++i)
        if (allometries[i] == v.allometry) allometry_->setCurrentIndex(int(i));
    density_->setText(fielddata::boxText(v.defaultDensity));
    fraction_->setText(fielddata::boxText(v.carbonFraction));
    for (size_t i = 0; i < user_.size(); ++i) user_[i]->setText(fielddata::boxText(v.user[i]));
    reflectChoices();
}

void CarbonVariablesDialog::reflectChoices() {
    // Chave et al. 2014 takes the total height: the commercial height of the tree records is
    // not one, so the equation is offered only once the height is declared total.
    auto* items = qobject_cast<QStandardItemModel*>(allometry_->model());
    const bool total = totalHeight_->isChecked();
    if (items) items->item(chave2014Row)->setEnabled(total);
    if (!total && allometry_->currentIndex() == chave2014Row) allometry_->setCurrentIndex(0);
    heightNote_->setText(
        total ? QStringLiteral("Chave et al. 2014 usará H_Com como a altura total.")
              : QStringLiteral("Chave et al. 2014 pede a altura total da árvore; H_Com é a altura "
                               "comercial, que não serve. Marque a caixa acima só se as "
                               "alturas medidas forem totais."));
    const bool user = allometries[size_t(std::max(0, allometry_->currentIndex()))] ==
                      fielddata::Allometry::UserEquation;
    for (QLineEdit* b : user_) b->setEnabled(user);
}

bool CarbonVariablesDialog::store() {
    try {
        fielddata::CarbonVariables v;
        v.allometry = allometries[size_t(std::max(0, allometry_->currentIndex()))];
        v.totalHeight = totalHeight_->isChecked();
        v.defaultDensity =
            fielddata::localeNumber(density_->text(), QStringLiteral("Densidade padrão"));
        v.carbonFraction =
            fielddata::localeNumber(fraction_->text(), QStringLiteral("Fração de carbono"));
        for (size_t i = 0; i < user_.size(); ++i)
            v.user[i] = fielddata::localeNumber(user_[i]->text(), QStringLiteral("b%1").arg(i));
        fielddata::storeCarbonVariables(population_, v);
    } catch (const std::exception& e) {
        if (showError_) showError_(store::failureMessage(e));
        return false;
    }
    accept();
    return true;
}

QPushButton* addCarbonVariablesButton(QWidget* panel, const Twips& place,
                                      std::function<store::Population()> population,
                                      std::function<void(const QString&)> showError) {
    auto* button = new QPushButton(QStringLiteral("Biomassa e Carbono..."), panel);
    button->setObjectName(QStringLiteral("Cmd_Carbono"));
    placeInTwips(button, place);
    QObject::connect(button, &QPushButton::clicked, panel, [panel, population, showError] {
        const store::Population folder = population();
        if (folder.folder().isEmpty()) {
            if (showError) showError(QStringLiteral("Selecione uma População"));
            return;
        }
        auto* dialog = new CarbonVariablesDialog(folder, showError, panel);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    return button;
}

}  // namespace ui
