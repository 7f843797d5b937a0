#include "ui/tree_tab_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "fielddata/field_captions.h"
#include "fielddata/number_parse.h"
#include "fielddata/record_removal.h"
#include "measures/height_estimation.h"
#include "store/link_guard.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "ui/bound_widgets.h"
#include "ui/navigation_bar_panel.h"
#include "ui/population_names.h"
#include "ui/record_grid_panel.h"
#include "ui/tab_page_panel.h"
#include "ui/twips_layout_panel.h"

namespace ui {

namespace {

const QString treeTable = QStringLiteral("0");
const QString captionPrefix = QStringLiteral("Dados da Unidade Amostral");

// The boxes of the line entry in the order Enter moves through them.
struct EntryBox {
    int index;  // Txt_dig(index)
    const char* label;
    const char* field;
    double width;  // twips
};
// The index is the place in boxes_ and in the object names, while the position here is the place
// on screen and in the Enter order. They differ: box 7 (US) comes second, so Enter goes 0, 7, 1, 2
// and so on to 6. The indexes must stay distinct and within 0 to 7.
constexpr std::array<EntryBox, 8> entryOrder{{
    {0, "Nro.", "Nº", 600},
    {7, "US", "US", 450},
    {1, "Piq.", "Piq", 450},
    {2, "Cód.", "Código", 600},
    {3, "CAP", "CAP", 750},
    {4, "Altura", "H_Com", 750},
    {5, "Ql", "QL", 450},
    {6, "Observações", "Observações", 4400},
}};

QStringList gridFields() {
    return {
        QStringLiteral("Nº"),         QStringLiteral("US"),          QStringLiteral("Piq"),
        QStringLiteral("Código"),     QStringLiteral("CAP"),         QStringLiteral("H_Com"),
        QStringLiteral("QL"),         QStringLiteral("Observações"), QStringLiteral("Volume"),
        QStringLiteral("Area_Basal"), QStringLiteral("C_CAP"),       QStringLiteral("Nome_Vulgar")};
}

QStringList computedFields() {
    QStringList computed;
    for (const QString& f : gridFields())
        if (fielddata::isComputedTreeField(f)) computed << f;
    return computed;
}

// A whole number read by the leading-number parse (halves to the even one), as decimal text.
double wholeNumber(const QString& text) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. Adding 0.0 turns a negative zero,
    // as from -0.4, into plain zero, so that it is not written as "-0".
    return std::nearbyint(fielddata::leadingNumber(text)) + 0.0;
}
QString decimalText(double whole) {
    // Fixed notation without decimals: the default format would write 1000000 as "1e+06".
    return QString::number(whole, 'f', 0);
}

QPushButton* buttonAt(QWidget* parent, const QString& objectName, const QString& text,
                      const Twips& place) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(true);  // Enter on a focused button presses it
    placeInTwips(b, place);
    return b;
}

}  // namespace

TreeTabPanel::TreeTabPanel(AppState& state, host::Prompter& prompter,
                           std::function<QString()> numberText,
                           std::function<fielddata::VariablesText()> variables, QWidget* parent)
    : QWidget(parent),
      state_(state),
      prompter_(prompter),
      numberText_(std::move(numberText)),
      variables_(std::move(variables)) {
    setObjectName(QStringLiteral("Unidade_Amostral"));
    build();
    listener_ = state_.trees.addListener([this] { showState(); });
    // A value a field cannot hold is told with the tree and unit it belongs to.
    state_.trees.setFailureWording([this](const store::FieldValueError& e) {
        const QString tree = boxes_[0]->text().trimmed();
        return fielddata::fieldValueProblem(
            e, QStringLiteral("%1, unidade %2")
                   .arg(tree.isEmpty() ? QStringLiteral("árvore sem número")
                                       : QStringLiteral("árvore %1").arg(tree),
                        state_.sampleNumber));
    });
    showState();
}

TreeTabPanel::~TreeTabPanel() {
    state_.trees.removeListener(listener_);
    state_.trees.setFailureWording({});
}

void TreeTabPanel::build() {
    caption_ = new QLabel(captionPrefix, this);
    caption_->setObjectName(QStringLiteral("Dad_Amostra_Caption"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::Panel);
    caption_->setFrameShadow(QFrame::Raised);
    placeInTwips(caption_, {120, 90, 9000, 285});

    grid_ = new RecordGrid(state_.trees, gridFields(), prompter_, lineEntryBoxColour, this);
    // A height not measured shows the estimate of the population's height fits, greyed.
    grid_->recordModel()->setStandIn(
        QStringLiteral("H_Com"), measures::estimatedHeightField,
        QStringLiteral("Altura estimada pela relação hipsométrica (H_Est); H_Com está vazio."));
    grid_->setObjectName(QStringLiteral("Dad_Amostra"));
    grid_->recordModel()->setReadOnlyFields(computedFields());
    placeInTwips(grid_, {120, 375, 9000, 3045});

    QGroupBox* frame =
        frameAt(this, QStringLiteral("Digitação por linha"), {120, 3480, 9000, 1500});
    frame->setObjectName(QStringLiteral("Frm_Dig"));
    lineEntry_ = frame;
    double left = 120;
    for (const EntryBox& e : entryOrder) {
        QLabel* label = labelAt(frame, QString::fromUtf8(e.label), {left, 240, e.width, 240});
        label->setObjectName(QStringLiteral("Lbl_dig_%1").arg(e.index));
        QLineEdit* box = boxAt(frame, QStringLiteral("Txt_dig_%1").arg(e.index), lineEntryBoxColour,
                               Qt::AlignLeft, {left, 480, e.width, 315});
        bindLineEdit(box, state_.trees, QString::fromUtf8(e.field));
        const int index = e.index;
        connect(box, &QLineEdit::returnPressed, this, [this, index] { moveOn(index); });
        boxes_[size_t(e.index)] = box;
        left += e.width + 45;
    }

    navigation_ = new NavigationBar(state_.trees, QStringLiteral("Árvores"), prompter_, frame);
    navigation_->takeKeysIn(this);
    placeInTwips(navigation_, {120, 930, 2280, 420});
    forward_ =
        buttonAt(frame, QStringLiteral("Ir"), QStringLiteral("Pular 10"), {2460, 930, 960, 420});
    back_ = buttonAt(frame, QStringLiteral("Voltar"), QStringLiteral("Voltar 10"),
                     {3480, 930, 1020, 420});
    // Wide enough for the whole caption; the buttons after it move along.
    add_ = buttonAt(frame, QStringLiteral("Acrescentar"), QStringLiteral("Acrescentar"),
                    {4560, 930, 1380, 420});
    delete_ =
        buttonAt(frame, QStringLiteral("Apagar"), QStringLiteral("Apagar"), {6000, 930, 850, 420});
    // The volume graph and the tree measures of the open unit: their operations are wired
    // by the panels that own them.
    graph_ = buttonAt(frame, QStringLiteral("Cmd_Graf_Vol"), QStringLiteral("Gráfico"),
                      {6910, 930, 850, 420});
    calculation_ = buttonAt(frame, QStringLiteral("Command1"), QStringLiteral("Cálculos"),
                            {7820, 930, 1020, 420});
    graph_->setEnabled(false);
    calculation_->setEnabled(false);
    connect(graph_, &QPushButton::clicked, this, &TreeTabPanel::graphRequested);
    connect(calculation_, &QPushButton::clicked, this, &TreeTabPanel::calculationRequested);

    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("Panel3D1"));
    progress->setRange(0, 100);
    progress->setValue(0);
    placeInTwips(progress, {120, 1800, 9000, 300});
    progress->hide();
    calculationProgress_ = progress;

    growth_.add(caption_, fillWidth);
    growth_.add(grid_, fillBoth);
    growth_.add(frame, moveDown);
    growth_.add(progress, {0, 0.5, 1, 0});

    connect(add_, &QPushButton::clicked, this, [this] { addLine(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteTree(); });
    connect(forward_, &QPushButton::clicked, this, [this] { moveTen(true); });
    connect(back_, &QPushButton::clicked, this, [this] { moveTen(false); });
}

void TreeTabPanel::attachTo(QTabWidget* records) {
    replaceTabPage(records, tabIndex, this);
    connect(records, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == tabIndex) {
            openUnit();
        } else if (state_.trees.hasPending() || state_.trees.isNew()) {
            // A line typed and left with the tab is stored like one left by a move.
            runGuarded(prompter_, [this] {
                state_.trees.writePending();
                state_.trees.notifyChanged();
            });
        }
    });
}

void TreeTabPanel::openUnit() {
    runGuarded(prompter_, [this] {
        if (!state_.populationChosen()) return;
        const QString number = numberText_ ? numberText_().trimmed() : QString();
        // The number names a file: it may not reach outside the population folder.
        if (const QString problem = store::sampleNumberProblem(number); !problem.isEmpty()) {
            closeUnit();
            prompter_.message(QStringLiteral("ATENÇÃO"), problem, host::Prompter::Icon::Warning);
            return;
        }
        state_.sampleNumber = number;
        // An existing file whose name differs in case (0001.MDB) is the unit's file.
        state_.sampleDatabasePath = state_.population.unit(number);
        const QString path = state_.sampleDatabasePath;
        // No sample unit's file stays open while the next one is looked for.
        state_.trees.point(state_.population.file(QStringLiteral("temp.mdb")), treeTable);
        state_.trees.refresh();
        if (!QFileInfo::exists(path)) {
            const QString model = state_.population.unitModel();
            if (!QFileInfo(model).isFile()) {
                closeUnit();
                prompter_.message(
                    QStringLiteral("ATENÇÃO"),
                    QStringLiteral("O modelo de unidade amostral %1 não existe na população; "
                                   "o arquivo da unidade %2 não foi criado.")
                        .arg(model, number),
                    host::Prompter::Icon::Warning);
                return;
            }
            store::refuseSymbolicLink(path);
            if (!QFile::copy(model, path))
                throw store::Error(
                    QStringLiteral("Não foi possível criar o arquivo %1 a partir de %2.")
                        .arg(path, model));
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        }
        showUnitFile(path);
    });
}

void TreeTabPanel::showUnitFile(const QString& path) {
    state_.trees.point(path, treeTable);
    state_.trees.refresh();
    setCaption(path);
    offerFirstLine();
}

void TreeTabPanel::offerFirstLine() {
    // A unit without trees takes its first one straight into the boxes: a new line numbered 1,
    // stored once something is typed into it.
    store::DataSource& trees = state_.trees;
    if (!trees.isOpen() || trees.isNew()) return;
    if (!trees.records().bof() || !trees.records().eof()) return;
    trees.beginNew({{QStringLiteral("Nº"), QStringLiteral("1")}});
}

// Source, path and caption are cleared together, so that none of them still refers to a unit that
// is no longer shown.
void TreeTabPanel::closeUnit() {
    state_.trees.close();
    state_.sampleDatabasePath.clear();
    setCaption({});
}

void TreeTabPanel::setCaption(const QString& path) {
    // The unit's number and the population's name; the file's path, its middle left out where
    // it is long, after them and whole in the tooltip.
    captionPath_ = path;
    if (path.isEmpty()) {
        caption_->setText(captionPrefix);
        caption_->setToolTip({});
        return;
    }
    const QString head =
        QStringLiteral("%1 %2 - %3")
            .arg(captionPrefix, state_.sampleNumber, populationName(state_.population.folder()));
    const int room = caption_->contentsRect().width() - 2 * caption_->margin() - 8;
    const int left = room - caption_->fontMetrics().horizontalAdvance(head + QStringLiteral(" ()"));
    QString text = head;
    if (left > caption_->fontMetrics().horizontalAdvance(QStringLiteral("/…/0000.mdb")))
        text += QStringLiteral(" (%1)").arg(elidedPath(path, caption_->fontMetrics(), left));
    else
        text = caption_->fontMetrics().elidedText(head, Qt::ElideMiddle, std::max(room, 40));
    caption_->setText(text);
    caption_->setToolTip(QDir::toNativeSeparators(path));
}

void TreeTabPanel::showCalculation(bool running) {
    grid_->setVisible(!running);
    lineEntry_->setVisible(!running);
    if (running) calculationProgress_->setValue(0);
    calculationProgress_->setVisible(running);
}

void TreeTabPanel::grow(QSize extra) {
    growth_.apply(extra);
    if (!captionPath_.isEmpty()) setCaption(captionPath_);
}

void TreeTabPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!captionPath_.isEmpty()) setCaption(captionPath_);
}

QString TreeTabPanel::caption() const {
    return caption_->text();
}

void TreeTabPanel::showState() {
    // Without a current record a typed text would belong to no tree: the boxes are greyed
    // and take none (nor an Enter that would check a value never typed) until "Acrescentar".
    const bool current = state_.trees.takesEdits();
    for (QLineEdit* box : boxes_) box->setEnabled(current);
    const bool open = state_.trees.isOpen();
    for (QPushButton* b : {add_, delete_, forward_, back_}) b->setEnabled(open);
}

void TreeTabPanel::focusBox(int box) {
    QLineEdit* b = boxes_[size_t(box)];
    b->setFocus(Qt::OtherFocusReason);
    // With the old value selected, typing replaces it.
    b->selectAll();
}

// Checks the box and moves on whatever the outcome, as the check only warns. The box is looked up
// by index and the next one taken by position: box 7 stands at position 1, so the focus goes to
// position 2, which is box 1. Box 6 stands last and hands the focus to "Acrescentar".
void TreeTabPanel::moveOn(int box) {
    checkEntry(box);
    for (size_t i = 0; i < entryOrder.size(); ++i) {
        if (entryOrder[i].index != box) continue;
        if (i + 1 < entryOrder.size())
            focusBox(entryOrder[i + 1].index);
        else
            add_->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TreeTabPanel::checkEntry(int box) {
    // These are the boxes of CAP (3), H_Com (4) and QL (5); the others have no range to check.
    if (box != 3 && box != 4 && box != 5) return;
    const QString text = boxes_[size_t(box)]->text();
    // The limits are fetched at each check, so a change in the variables takes effect with the
    // next Enter. Without a provider the design values serve.
    const fielddata::VariablesText v = variables_ ? variables_() : fielddata::designVariables();
    if (box == 5) {
        // The class is rounded before the test: a value read as 4.5 becomes 4 and passes, while
        // 0.5 becomes 0 and brings the warning.
        const double quality = wholeNumber(text);
        if (quality < 1 || quality > 4)
            prompter_.message(QStringLiteral("ERRO"),
                              QStringLiteral("Classe de Qualidade fora da faixa: 1, 2, 3 ou 4"),
                              host::Prompter::Icon::Error);
        return;
    }
    const fielddata::EntryLimits limits = readEntryLimits(v);
    // Narrowed to float like the limits handed to rangeWarning(). Compared as a double, a typed
    // 0.1 would differ from a limit of 0.1 held as a float.
    const auto value = static_cast<float>(fielddata::leadingNumber(text));
    if (box == 3)
        rangeWarning(value, limits.capMin, limits.capMax, v.capMin, v.capMax,
                     QStringLiteral("CAP(cm) acima do limite: "),
                     QStringLiteral("CAP(cm) abaixo do limite: "));
    else
        rangeWarning(value, limits.altMin, limits.altMax, v.altMin, v.altMax,
                     QStringLiteral("Altura(m) acima do limite: "),
                     QStringLiteral("Altura(m) abaixo do limite: "));
}

// Both limits belong to the range: with 10 and 50 the values 10 and 50 pass, and 51 brings the
// text for "above" followed by the upper limit. The limits come twice, as numbers for the
// comparison and as the user's own text for the message.
void TreeTabPanel::rangeWarning(float value, float min, float max, const QString& minText,
                                const QString& maxText, const QString& above,
                                const QString& below) {
    // The checks only warn: the value stays as typed.
    if (value > max)
        prompter_.message(QStringLiteral("ERRO"), above + maxText, host::Prompter::Icon::Error);
    else if (value < min)
        prompter_.message(QStringLiteral("ERRO"), below + minText, host::Prompter::Icon::Error);
}

void TreeTabPanel::addLine() {
    runGuarded(prompter_, [this] {
        store::DataSource& trees = state_.trees;
        if (!trees.isOpen()) return;
        // A new line nobody typed into stays the line to type: no second empty line after it.
        if (trees.isNew() && !trees.newRecordTyped()) return;
        const double number = wholeNumber(boxes_[0]->text());
        const double stake = wholeNumber(boxes_[1]->text());
        const double subplot = wholeNumber(boxes_[7]->text());
        // The line being left is stored first; the new one is offered with the next number and
        // the same US and stake, and stored only once something is typed into it.
        trees.writePending();
        trees.beginNew({{QStringLiteral("Nº"), decimalText(number + 1)},
                        {QStringLiteral("Piq"), decimalText(stake)},
                        {QStringLiteral("US"), decimalText(subplot)}});
    });
    focusBox(0);
}

void TreeTabPanel::deleteTree() {
    store::DataSource& trees = state_.trees;
    if (trees.isNew()) {
        // A line not stored yet is only cleared.
        trees.discardNew();
        runGuarded(prompter_, [this] { offerFirstLine(); });
        focusBox(0);
        return;
    }
    if (!trees.hasCurrent()) return;
    const QString record =
        QStringLiteral("Árvore %1 (US %2, piquete %3) da unidade %4")
            .arg(displayText(trees.value(QStringLiteral("Nº"))),
                 displayText(trees.value(QStringLiteral("US"))),
                 displayText(trees.value(QStringLiteral("Piq"))), state_.sampleNumber);
    if (confirmDeletion(prompter_, record))
        runGuarded(prompter_, [this] {
            if (state_.trees.isOpen()) fielddata::removeCurrentAndMoveOn(state_.trees);
            offerFirstLine();
        });
    focusBox(0);
}

void TreeTabPanel::moveTen(bool forward) {
    runGuarded(prompter_, [&] {
        store::DataSource& source = state_.trees;
        if (!source.isOpen()) return;
        // Stored before the walk, while the record that the typed line belongs to is still the
        // current one.
        source.writePending();
        store::RecordSet& records = source.records();
        // Near either end the walk stops past the last, or before the first, tree.
        for (int i = 0; i < 10; ++i) {
            if (forward && !records.eof())
                records.moveNext();
            else if (!forward && !records.bof())
                records.movePrevious();
        }
        // The moves went straight to the record set, so the change is announced here, once for the
        // whole walk rather than at each step.
        source.notifyChanged();
    });
}

}  // namespace ui
