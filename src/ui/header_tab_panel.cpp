#include "ui/header_tab_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "fielddata/field_captions.h"
#include "fielddata/record_removal.h"
#include "fielddata/sample_number.h"
#include "store/population_db.h"
#include "ui/bound_widgets.h"
#include "ui/navigation_bar_panel.h"
#include "ui/record_grid_panel.h"
#include "ui/tab_page_panel.h"
#include "ui/twips_layout_panel.h"

namespace ui {

namespace {

constexpr double boxHeight = 315;
// Equal to labelToBox, so a box starts right where its label ends: a label at 780 ends at 1005,
// which is the top of its box. All these measures are twips, 1440 to the inch.
constexpr double labelHeight = 225;
// A row of labels with their boxes under them.
constexpr double labelToBox = 225;

const QString numberField = QStringLiteral("Número");

// On a larger window the two columns of boxes share the extra width: the left one widens by
// half of it, the right one moves by that half and widens by the other.
constexpr Growth leftColumn{0, 0, 0.5, 0};
constexpr Growth rightColumn{0.5, 0, 0.5, 0};
constexpr Growth rightPlace{0.5, 0, 0, 0};

// The parent widget owns the button, so the caller may drop the pointer once the icon and the
// connection are set.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text,
                        const Twips& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    placeInTwips(button, place);
    return button;
}

}  // namespace

HeaderTabPanel::HeaderTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent)
    : QWidget(parent), state_(state), prompter_(prompter) {
    setObjectName(QStringLiteral("Identificação"));
    buildIdentification();
    buildNavigation();
    buildSiteRows();
    buildDateAndOptions();
    // After the boxes' own listeners: the reposition reads the Número box they fill.
    listener_ = state_.headers.addListener([this] { reposition(); });
    // A value a field cannot hold is told with the unit it belongs to.
    state_.headers.setFailureWording([this](const store::FieldValueError& e) {
        return fielddata::fieldValueProblem(
            e, QStringLiteral("unidade %1").arg(number_->text().trimmed()));
    });
    showWhetherEditable();
}

HeaderTabPanel::~HeaderTabPanel() {
    state_.headers.setFailureWording({});
    state_.headers.removeListener(listener_);
}

// `field` serves both as object name and as the name of the bound field, so its spelling, accents
// included, must be that of the stored field. Joining entries_ is what lets showWhetherEditable()
// grey the box when there is no header.
QLineEdit* HeaderTabPanel::headerBox(QWidget* parent, const char* field, double left, double top,
                                     double width) {
    const QString name = QString::fromUtf8(field);
    QLineEdit* box =
        boxAt(parent, name, headerBoxColour, Qt::AlignLeft, {left, top, width, boxHeight});
    bindLineEdit(box, state_.headers, name);
    entries_.push_back(box);
    return box;
}

// Keeps the pointer to the Número box, which padNumber(), numberBoxText() and reposition() all
// read.
void HeaderTabPanel::buildIdentification() {
    labelAt(this, QStringLiteral("Nº da Unidade Primária"), {120, 285, 2160, labelHeight});
    number_ = headerBox(this, "Número", 2280, 240, 900);
}

void HeaderTabPanel::buildNavigation() {
    QGroupBox* frame = frameAt(this, QStringLiteral("Navegação"), {4680, 0, 4380, 735});
    frame->setObjectName(QStringLiteral("Navegação"));
    growth_.add(frame, rightPlace);
    auto* bar = new NavigationBar(state_.headers, QStringLiteral("Unidades"), prompter_, frame);
    bar->takeKeysIn(this);
    placeInTwips(bar, {120, 300, 3120, 345});

    QToolButton* add =
        toolButton(frame, QStringLiteral("SSCommand2"), QString(), {3360, 270, 405, 405});
    add->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    add->setToolTip(QStringLiteral("Nova Unidade Amostral"));
    QToolButton* remove =
        toolButton(frame, QStringLiteral("SSCommand1"), QString(), {3840, 270, 405, 405});
    remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    remove->setToolTip(QStringLiteral("Apaga Unidade Amostral"));
    connect(add, &QToolButton::clicked, this, [this] { newSampleUnit(); });
    connect(remove, &QToolButton::clicked, this, [this] { deleteSampleUnit(); });
}

void HeaderTabPanel::buildSiteRows() {
    // Row 2: the coordinates, the bearing and the stratum.
    double top = 780;
    double boxTop = top + labelToBox;
    const char* const latitude[] = {"Lat_g", "Lat_m", "Lat_s", "Lat_o"};
    const char* const longitude[] = {"Long_g", "Long_m", "Long_s", "Long_o"};
    const char* const marks[] = {"º", "'", "\""};
    const double widths[] = {420, 420, 480, 300};
    for (int part = 0; part < 2; ++part) {
        const double start = 120 + part * 2280;
        labelAt(this, part == 0 ? QStringLiteral("Latitude") : QStringLiteral("Longitude"),
                {start, top, 1800, labelHeight});
        double left = start;
        for (int i = 0; i < 4; ++i) {
            headerBox(this, part == 0 ? latitude[i] : longitude[i], left, boxTop, widths[i]);
            left += widths[i];
            if (i < 3) {
                QLabel* mark =
                    labelAt(this, QString::fromUtf8(marks[i]), {left, boxTop, 120, boxHeight});
                mark->setAlignment(Qt::AlignCenter);
                left += 120;
            }
        }
    }
    growth_.add(labelAt(this, QStringLiteral("Azimute"), {4680, top, 900, labelHeight}),
                rightPlace);
    growth_.add(headerBox(this, "Rumo", 4680, boxTop, 900), rightPlace);
    growth_.add(labelAt(this, QStringLiteral("População "), {5820, top, 1200, labelHeight}),
                rightPlace);
    growth_.add(headerBox(this, "Extrato", 5820, boxTop, 3240), {0.5, 0, 0.5, 0});

    // Rows 3 and 4: two boxes side by side.
    const struct {
        const char* label;
        const char* field;
    } pairs[2][2] = {{{"Município", "Município"}, {"Bacia Hidrográfica", "Bacia"}},
                     {{"Local", "Local"}, {"Fisionomia Vegetal", "Fisionomia"}}};
    for (int row = 0; row < 2; ++row) {
        top = 1440 + row * 660;
        for (int side = 0; side < 2; ++side) {
            const double left = 120 + side * 4560;
            QLabel* label = labelAt(this, QString::fromUtf8(pairs[row][side].label),
                                    {left, top, 2400, labelHeight});
            QLineEdit* box = headerBox(this, pairs[row][side].field, left, top + labelToBox, 4380);
            if (side == 1) growth_.add(label, rightPlace);
            growth_.add(box, side == 0 ? leftColumn : rightColumn);
        }
    }

    // Rows 5 and 6: crew leader and woodsman; beside them the history of the area.
    top = 2760;
    labelAt(this, QStringLiteral("Responsável"), {120, top, 2400, labelHeight});
    growth_.add(headerBox(this, "Responsável", 120, top + labelToBox, 4380), leftColumn);
    labelAt(this, QStringLiteral("Mateiro"), {120, top + 660, 2400, labelHeight});
    growth_.add(headerBox(this, "Mateiro", 120, top + 660 + labelToBox, 4380), leftColumn);
    growth_.add(labelAt(this, QStringLiteral("Histórico da Área"), {4680, top, 2400, labelHeight}),
                rightPlace);
    auto* history = new QPlainTextEdit(this);
    history->setObjectName(QStringLiteral("Histórico"));
    history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next box, as everywhere in the tab; Enter breaks the line.
    history->setTabChangesFocus(true);
    setBoxColour(history, headerBoxColour);
    placeInTwips(history, {4680, top + labelToBox, 4380, 660 + boxHeight});
    bindTextEdit(history, state_.headers, QStringLiteral("Histórico"));
    entries_.push_back(history);
    history_ = history;
    growth_.add(history, {0.5, 0, 0.5, 1});
}

void HeaderTabPanel::buildDateAndOptions() {
    const double top = 4035;
    const double height = 1245;
    QGroupBox* date = frameAt(this, QStringLiteral("Data e Hora"), {120, top, 4260, height});
    // The date box holds a whole "12/05/2024"; the hour boxes give it the room.
    labelAt(date, QStringLiteral("Data"), {120, 255, 1260, labelHeight});
    headerBox(date, "Data", 120, 480, 1260);
    labelAt(date, QStringLiteral("Manhã (hr)"), {2100, 255, 1080, labelHeight});
    labelAt(date, QStringLiteral("Tarde (hr)"), {3180, 255, 1080, labelHeight});
    labelAt(date, QStringLiteral("Início"), {1440, 510, 600, labelHeight});
    headerBox(date, "Manhã_Ini", 2100, 480, 960);
    headerBox(date, "Tarde_Ini", 3180, 480, 960);
    labelAt(date, QStringLiteral("Fim"), {1440, 870, 600, labelHeight});
    headerBox(date, "Manhã_Fim", 2100, 840, 960);
    headerBox(date, "Tarde_Fim", 3180, 840, 960);

    QGroupBox* zone = frameAt(this, QStringLiteral("Zona"), {4500, top, 1380, height});
    addOptionGroup(zone, QStringLiteral("Zona"),
                   {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                    QStringLiteral("IV"), QStringLiteral("V"), QStringLiteral("VI")},
                   3, 660);
    QGroupBox* relief = frameAt(this, QStringLiteral("Topografia"), {6000, top, 1560, height});
    addOptionGroup(
        relief, QStringLiteral("Topografia"),
        {QStringLiteral("Plana"), QStringLiteral("Ondulada"), QStringLiteral("Acidentada")}, 3,
        1440);
    QGroupBox* rocks = frameAt(this, QStringLiteral("Rochoso"), {7680, top, 1380, height});
    addOptionGroup(rocks, QStringLiteral("Rocha"), {QStringLiteral("Sim"), QStringLiteral("Não")},
                   3, 1260);
    for (QWidget* frame : {static_cast<QWidget*>(date), static_cast<QWidget*>(zone),
                           static_cast<QWidget*>(relief), static_cast<QWidget*>(rocks)})
        growth_.add(frame, moveDown);
}

// The order of the captions fixes the stored values, so a caption inserted before others would
// change what existing records show. For Zona, "V" has i = 4: column 4 / 3 = 1 and row 4 % 3 = 1
// put it at 780, 555, and it stores 5.
void HeaderTabPanel::addOptionGroup(QWidget* frame, const QString& field,
                                    const QStringList& captions, int perColumn,
                                    double columnWidth) {
    frame->setObjectName(QStringLiteral("Frame_") + field);
    OptionGroup group{field, {}};
    for (int i = 0; i < captions.size(); ++i) {
        // Radio buttons with the same parent exclude one another, so each group needs a frame of
        // its own.
        auto* button = new QRadioButton(captions[i], frame);
        button->setObjectName(QStringLiteral("%1_%2").arg(field).arg(i + 1));
        placeInTwips(button, {120 + (i / perColumn) * columnWidth, 255.0 + (i % perColumn) * 300,
                              columnWidth - 60, 255});
        const int value = i + 1;
        // clicked, not toggled: only the user's click stores; showing a header does not.
        connect(button, &QRadioButton::clicked, this,
                [this, field, value] { storeOption(field, value); });
        group.buttons.push_back(button);
        entries_.push_back(button);
    }
    groups_.push_back(std::move(group));
}

void HeaderTabPanel::attachTo(QTabWidget* records) {
    replaceTabPage(records, 0, this);
    connect(records, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0) padNumber();
    });
}

void HeaderTabPanel::openHeaders() {
    store::DataSource& headers = state_.headers;
    headers.point(state_.population.arboreal(), QStringLiteral("Cab_Amostra"));
    headers.refresh();
    padNumber();
}

QString HeaderTabPanel::numberBoxText() const {
    return number_->text();
}

// After a step off either end the nested call, made through the listener, has already done the
// rest, so the outer call returns at once. With no records both tests are skipped, since no move
// could reach a header.
void HeaderTabPanel::reposition() {
    store::DataSource& headers = state_.headers;
    if (headers.isOpen() && headers.records().recordCount() > 0) {
        // Each move tells the listeners again, this one included, on a real header.
        if (headers.eof()) return headers.movePrevious();
        if (headers.bof()) return headers.moveNext();
    }
    showWhetherEditable();
    for (const OptionGroup& group : groups_) {
        const QVariant stored = headers.value(group.field);
        bool isNumber = false;
        const int value = stored.toInt(&isNumber);
        // A field holding none of the group's values leaves the selection as it was.
        if (stored.isNull() || !isNumber || value < 1 || value > int(group.buttons.size()))
            continue;
        // The test above keeps the value within 1 to the number of buttons, so the index is valid:
        // a stored 2 in Topografia checks buttons[1], "Ondulada".
        group.buttons[value - 1]->setChecked(true);
    }
    // Read from the box, which is empty without a current header, so the window then has an empty
    // sample number.
    state_.sampleNumber = number_->text().trimmed();
}

void HeaderTabPanel::showWhetherEditable() {
    // Without a header a typed text would belong to no sample unit: the boxes are greyed and
    // take none, and the history box says how the first header is made.
    const bool current = state_.headers.hasCurrent();
    for (QWidget* entry : entries_) entry->setEnabled(current);
    // The hint needs an open source: before a population is opened there is no table to add a
    // header to.
    history_->setPlaceholderText(
        current || !state_.headers.isOpen()
            ? QString()
            : QStringLiteral("Nenhuma unidade amostral cadastrada. Pressione \"Nova Unidade "
                             "Amostral\" (Navegação) para acrescentar a primeira."));
}

// Writes the choice in one go, so nothing of it stays pending. `value` counts from 1, the same
// form in which reposition() reads it back.
void HeaderTabPanel::storeOption(const QString& field, int value) {
    runGuarded(prompter_, [&] {
        store::DataSource& headers = state_.headers;
        if (!headers.hasCurrent()) return;
        store::RecordSet& header = headers.records();
        header.edit();
        header.setValue(field, value);
        header.update();
    });
}

// Tests isOpen() and not hasCurrent(), because the first unit is added when there is no header
// yet.
void HeaderTabPanel::newSampleUnit() {
    runGuarded(prompter_, [&] {
        if (!state_.headers.isOpen()) return;
        fielddata::addSampleUnit(state_.headers);
    });
}

void HeaderTabPanel::deleteSampleUnit() {
    if (!state_.headers.hasCurrent()) return;
    const QString number = state_.headers.value(QStringLiteral("Número")).toString().trimmed();
    if (!confirmDeletion(prompter_, QStringLiteral("Unidade amostral %1").arg(number))) return;
    // The unit's tree database stays in the population folder.
    runGuarded(prompter_, [&] { fielddata::removeCurrentAndMoveOn(state_.headers); });
}

// The comparison matters: without it, merely turning to the tab would mark an already padded
// number as edited.
void HeaderTabPanel::padNumber() {
    const QString padded = fielddata::padSampleNumber(number_->text());
    if (padded == number_->text()) return;
    // An edit of the bound box: stored when the header is left.
    setBoundText(number_, padded);
}

}  // namespace ui
