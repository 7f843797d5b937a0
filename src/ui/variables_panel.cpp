#include "ui/variables_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "store/error.h"
#include "ui/bound_widgets.h"
#include "ui/carbon_variables_dialog.h"
#include "ui/commercial_variables.h"
#include "ui/status_message.h"
#include "ui/twips.h"
#include "ui/twips_layout_panel.h"

namespace ui {

namespace {

// Panel size in twips.
constexpr double panelWidth = 11295;
// The places below add up to this size. Across, margin 120, frames 5400, gap 120, frames 5535 and
// margin 120 make 11295; down, the buttons end at 5880 + 375 = 6255, which leaves 120.
constexpr double panelHeight = 6375;

constexpr Qt::Alignment numberAlignment = Qt::AlignRight;

// Box height and row step of the panel, in twips.
constexpr double boxHeight = 315;
// Leaves 15 twips between boxes 315 high, one pixel at 96 dots per inch.
constexpr double rowStep = 330;

// Index i means the same coefficient in the label table, the field table and the box array, so
// entries may only be reordered in the tables together.
const char* const b1Labels[4] = {" B10", " B11", " B12", "F.C.  1"};
const char* const b2Labels[4] = {" B20", " B21", " B22", "F.C.  2"};
const char* const b1Fields[4] = {"B10", "B11", "B12", "FC1"};
const char* const b2Fields[4] = {"B20", "B21", "B22", "FC2"};

QLineEdit* numberBox(QWidget* parent, const QString& name, const Twips& place) {
    return boxAt(parent, name, variablesBoxColour, numberAlignment, place);
}

}  // namespace

VariablesPanel::VariablesPanel(AppState& state, QWidget* parent)
    : QGroupBox(QStringLiteral(" Variáveis do Processamento "), parent),
      state_(state),
      showError_([this](const QString& message) { emit failed(message); }) {
    setObjectName(QStringLiteral("Variáveis"));
    resize(twipsToPixels(panelWidth, logicalDpiX()), twipsToPixels(panelHeight, logicalDpiY()));
    buildPopulationFrame();
    buildLimitsFrame();
    buildCoefficientsFrame();
    buildUnitFrames();
    buildClassesFrame();
    buildRecalcControls();
    bindToVariablesSource();
    addGrowth();
}

void VariablesPanel::buildPopulationFrame() {
    QGroupBox* frame = frameAt(this, QStringLiteral(" População "), {120, 240, 5400, 1035});
    populationFrame_ = frame;
    labelAt(frame, QStringLiteral("Identificação"), {120, 300, 1200, 255});
    areaName_ = boxAt(frame, QStringLiteral("Text11"), variablesBoxColour, Qt::AlignLeft,
                      {1380, 270, 3900, boxHeight});
    labelAt(frame, QStringLiteral("Área (ha)"), {120, 660, 1200, 255});
    areaSize_ = numberBox(frame, QStringLiteral("Text10"), {1380, 630, 1335, boxHeight});
}

// The two inner frames repeat the same inner places, so their rows stay level only if both are
// changed alike.
void VariablesPanel::buildLimitsFrame() {
    QGroupBox* frame = frameAt(this, QStringLiteral(" Limites "), {120, 1335, 5400, 1275});
    QGroupBox* cap = frameAt(frame, QStringLiteral("CAP (cm) "), {120, 240, 2520, 915});
    labelAt(cap, QStringLiteral("Mínimo "), {120, 270, 900, 255});
    capMin_ = numberBox(cap, QStringLiteral("CAP_MIN"), {1080, 240, 1275, boxHeight});
    labelAt(cap, QStringLiteral("Máximo "), {120, 600, 900, 255});
    capMax_ = numberBox(cap, QStringLiteral("CAP_MAX"), {1080, 570, 1275, boxHeight});

    QGroupBox* height = frameAt(frame, QStringLiteral(" Altura (m) "), {2760, 240, 2520, 915});
    labelAt(height, QStringLiteral("Mínima "), {120, 270, 900, 255});
    hcomMin_ = numberBox(height, QStringLiteral("HCOM_MIN"), {1080, 240, 1275, boxHeight});
    labelAt(height, QStringLiteral("Máxima "), {120, 600, 900, 255});
    hcomMax_ = numberBox(height, QStringLiteral("HCOM_MAX"), {1080, 570, 1275, boxHeight});
}

void VariablesPanel::buildCoefficientsFrame() {
    QGroupBox* frame = frameAt(this, QStringLiteral(" Coeficientes da Equação de Volume "),
                               {120, 2670, 5400, 1995});
    QGroupBox* small = frameAt(frame, QStringLiteral(" DAP < 45 cm "), {120, 240, 2520, 1635});
    QGroupBox* large = frameAt(frame, QStringLiteral(" DAP >= 45 cm "), {2760, 240, 2520, 1635});
    // Built frame by frame, so that Tab goes down one equation before the other.
    for (int i = 0; i < 4; ++i) {
        // The rows start at 240, 570, 900 and 1230; the last box ends at 1545, inside the frame's
        // 1635.
        const double top = 240 + i * rowStep;
        labelAt(small, QString::fromUtf8(b1Labels[i]), {120, top + 30, 720, 255});
        b1_[i] = numberBox(small, QStringLiteral("B1_%1").arg(i), {840, top, 1560, boxHeight});
    }
    for (int i = 0; i < 4; ++i) {
        const double top = 240 + i * rowStep;
        labelAt(large, QString::fromUtf8(b2Labels[i]), {120, top + 30, 720, 255});
        b2_[i] = numberBox(large, QStringLiteral("B2_%1").arg(i), {840, top, 1560, boxHeight});
    }
}

void VariablesPanel::buildUnitFrames() {
    QGroupBox* primary = frameAt(this, QStringLiteral("U. Primária"), {120, 4725, 1740, 1035});
    labelAt(primary, QStringLiteral("(ha)"), {120, 390, 480, 255});
    primaryUnitArea_ = numberBox(primary, QStringLiteral("Text8"), {600, 360, 1020, boxHeight});

    QGroupBox* secondary =
        frameAt(this, QStringLiteral(" U. Secundária "), {1980, 4725, 3540, 1035});
    labelAt(secondary, QStringLiteral("(ha)"), {120, 390, 480, 255});
    secondaryUnitArea_ = numberBox(secondary, QStringLiteral("Text6"), {600, 360, 1020, boxHeight});
    labelAt(secondary, QStringLiteral("n US/UP"), {1740, 390, 780, 255});
    secondaryUnits_ = numberBox(secondary, QStringLiteral("Text7"), {2520, 360, 900, boxHeight});
}

void VariablesPanel::buildClassesFrame() {
    // Four classes to a row, three rows: the check box of class k, under it the lower bound,
    // under that " à < " and the upper bound.
    QGroupBox* frame = frameAt(this, QStringLiteral(" Classes de DAP "), {5640, 240, 5535, 3495});
    classesFrame_ = frame;
    for (int k = 1; k <= 12; ++k) {
        const double left = 120 + ((k - 1) % 4) * 1335;
        const double top = 240 + ((k - 1) / 4) * 1065;
        auto* check = new QCheckBox(QStringLiteral(" %1 ").arg(k), frame);
        check->setObjectName(QStringLiteral("SSCheck1_%1").arg(k - 1));
        check->setChecked(true);
        placeInTwips(check, {left + 420, top, 795, 255});
        classChecks_[k - 1] = check;
        classBounds_[2 * k - 2] = numberBox(frame, QStringLiteral("Text3_%1").arg(2 * k - 2),
                                            {left + 480, top + 300, 735, boxHeight});
        QLabel* to = labelAt(frame, QStringLiteral(" à < "), {left, top + 660, 450, 255});
        classBounds_[2 * k - 1] = numberBox(frame, QStringLiteral("Text3_%1").arg(2 * k - 1),
                                            {left + 480, top + 630, 735, boxHeight});
        // On a larger window the four columns spread over the frame's extra width.
        const Growth spread{0.125 * ((k - 1) % 4), 0, 0, 0};
        for (QWidget* control :
             {static_cast<QWidget*>(check), static_cast<QWidget*>(classBounds_[2 * k - 2]),
              static_cast<QWidget*>(to), static_cast<QWidget*>(classBounds_[2 * k - 1])})
            growth_.add(control, spread);
    }
}

void VariablesPanel::buildRecalcControls() {
    QGroupBox* frame = frameAt(this, QString(), {5640, 3855, 5535, 1905});
    recalcFrame_ = frame;
    recalculatedUnits_ = new QListWidget(frame);
    recalculatedUnits_->setObjectName(QStringLiteral("List2"));
    placeInTwips(recalculatedUnits_, {120, 120, 2895, 1665});
    recalcProgress_ = new QProgressBar(frame);
    recalcProgress_->setObjectName(QStringLiteral("Panel_Recalc"));
    recalcProgress_->setRange(0, 100);
    recalcProgress_->setValue(0);
    placeInTwips(recalcProgress_, {3135, 360, 2280, 315});
    unitsProgress_ = new QProgressBar(frame);
    unitsProgress_->setObjectName(QStringLiteral("Panel_Amostras"));
    unitsProgress_->setRange(0, 100);
    unitsProgress_->setValue(0);
    placeInTwips(unitsProgress_, {3135, 960, 2280, 315});

    recalc_ = new QPushButton(QStringLiteral("Recalcular"), this);
    recalc_->setObjectName(QStringLiteral("Recalc"));
    recalc_->setEnabled(false);
    placeInTwips(recalc_, {5640, 5880, 1335, 375});

    storeButton_ = new QPushButton(QStringLiteral("Gravar"), this);
    storeButton_->setObjectName(QStringLiteral("Grava_Variáveis"));
    placeInTwips(storeButton_, {120, 5880, 1335, 375});
    connect(storeButton_, &QPushButton::clicked, this, [this] { storeTyped(); });
    commercial_ = new CommercialVariables(this, 1530, 5910, showError_);
    addCarbonVariablesButton(
        this, {7095, 5880, 2340, 375},
        [this] { return state_.populationChosen() ? state_.population : store::Population(); },
        showError_);
}

void VariablesPanel::addGrowth() {
    // The left column keeps its boxes; the name of the area widens with its frame. The right
    // column moves by half the extra width and takes the other half: the classes spread over
    // it, the list of recalculated units and the bars share it, the list takes the extra height.
    const Growth halfWidth{0, 0, 0.5, 0};
    growth_.add(populationFrame_, halfWidth);
    growth_.add(areaName_, halfWidth);
    growth_.add(classesFrame_, {0.5, 0, 0.5, 0});
    growth_.add(recalcFrame_, {0.5, 0, 0.5, 1});
    growth_.add(recalculatedUnits_, {0, 0, 0.25, 1});
    for (QWidget* bar : {recalcProgress_, unitsProgress_}) growth_.add(bar, {0.25, 0, 0.25, 0});
    // The strip along the bottom (Gravar, the commercial choices, Recalcular, the carbon
    // variables) stays at the foot of the panel.
    const int stripTop = twipsToPixels(5800, logicalDpiY());
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->y() >= stripTop)
            growth_.add(control, {control->x() >= classesFrame_->x() ? 0.5 : 0.0, 1, 0, 0});
}

void VariablesPanel::bindToVariablesSource() {
    store::DataSource& source = state_.variables;
    bindLineEdit(areaName_, source, QStringLiteral("Area_Nome"));
    bindLineEdit(areaSize_, source, QStringLiteral("Area_Pop"));
    bindLineEdit(primaryUnitArea_, source, QStringLiteral("Area_UP"));
    bindLineEdit(secondaryUnitArea_, source, QStringLiteral("Area_US"));
    bindLineEdit(secondaryUnits_, source, QStringLiteral("Nro_US"));
    bindLineEdit(capMin_, source, QStringLiteral("CAP_min"));
    bindLineEdit(capMax_, source, QStringLiteral("CAP_max"));
    bindLineEdit(hcomMin_, source, QStringLiteral("ALT_min"));
    bindLineEdit(hcomMax_, source, QStringLiteral("ALT_max"));
    for (int i = 0; i < 4; ++i) {
        bindLineEdit(b1_[i], source, QString::fromUtf8(b1Fields[i]));
        bindLineEdit(b2_[i], source, QString::fromUtf8(b2Fields[i]));
    }
    for (int k = 1; k <= 12; ++k) {
        bindLineEdit(classBounds_[2 * k - 2], source, fielddata::boundField(k, false));
        bindLineEdit(classBounds_[2 * k - 1], source, fielddata::boundField(k, true));
        bindCheckBox(classChecks_[k - 1], source, fielddata::flagField(k));
    }
    // Registered after the boxes' own listeners, so it has the last word.
    const int id = source.addListener([this] {
        showDesignValuesWhenUnbound();
        commercial_->show(state_.variables.hasCurrent() ? state_.population : store::Population());
    });
    connect(this, &QObject::destroyed, [&source, id] { source.removeListener(id); });
    showDesignValuesWhenUnbound();
    commercial_->show({});
}

void VariablesPanel::showDesignValuesWhenUnbound() {
    if (state_.variables.hasCurrent()) return;
    // Shown, not typed: nothing becomes pending on the source.
    const fielddata::VariablesText v = fielddata::designVariables();
    areaName_->setText(v.areaNome);
    areaSize_->setText(v.areaPop);
    primaryUnitArea_->setText(v.areaUp);
    secondaryUnitArea_->setText(v.areaUs);
    secondaryUnits_->setText(v.nroUs);
    capMin_->setText(v.capMin);
    capMax_->setText(v.capMax);
    hcomMin_->setText(v.altMin);
    hcomMax_->setText(v.altMax);
    for (int i = 0; i < 4; ++i) {
        b1_[i]->setText(v.b1[i]);
        b2_[i]->setText(v.b2[i]);
    }
    for (int i = 0; i < 24; ++i) classBounds_[i]->setText(v.bounds[i]);
    for (int k = 0; k < 12; ++k) classChecks_[k]->setChecked(v.flags[k]);
}

void VariablesPanel::storeTyped() {
    // The values typed into the boxes are written into the population's record now.
    commercial_->store();
    try {
        state_.variables.writePending();
        showStatus(this, QStringLiteral("Variáveis do processamento gravadas na população."));
    } catch (const store::Error& e) {
        emit failed(e.message());
    }
}

fielddata::VariablesText VariablesPanel::currentTexts() const {
    fielddata::VariablesText v;
    v.areaNome = areaName_->text();
    v.areaPop = areaSize_->text();
    v.areaUp = primaryUnitArea_->text();
    v.areaUs = secondaryUnitArea_->text();
    v.nroUs = secondaryUnits_->text();
    v.capMin = capMin_->text();
    v.capMax = capMax_->text();
    v.altMin = hcomMin_->text();
    v.altMax = hcomMax_->text();
    for (int i = 0; i < 4; ++i) {
        v.b1[i] = b1_[i]->text();
        v.b2[i] = b2_[i]->text();
    }
    for (int i = 0; i < 24; ++i) v.bounds[i] = classBounds_[i]->text();
    for (int k = 0; k < 12; ++k) v.flags[k] = classChecks_[k]->isChecked();
    return v;
}

}  // namespace ui
