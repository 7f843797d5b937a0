#include "ui/strata_tab_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <cmath>

#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "fielddata/strata_register.h"
#include "store/error.h"
#include "store/population_db.h"
#include "ui/navigation_bar_panel.h"
#include "ui/record_grid_panel.h"
#include "ui/tab_page_panel.h"
#include "ui/twips_layout_panel.h"

namespace ui {

namespace {

const QColor registerColour{192, 232, 192};  // the register grid, light green

enum Column { basinColumn, nameColumn, areaColumn };

}  // namespace

StrataTabPanel::StrataTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent)
    : QWidget(parent), state_(state), prompter_(prompter) {
    setObjectName(QStringLiteral("Fisionomias_Cadastro"));
    grid_ = new RecordGrid(
        register_, {QStringLiteral("Bacia"), QStringLiteral("Fisionomia"), QStringLiteral("Área")},
        prompter_, registerColour, this);
    grid_->setObjectName(QStringLiteral("Grade_Fisionomias"));
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    grid_->recordModel()->setCheck(
        [this](int row, int column, QVariant& value) { return check(row, column, value); });
    placeInTwips(grid_, {120, 120, 9000, 2820});
    auto* navigation = new NavigationBar(register_, QStringLiteral("Fisionomias"), prompter_, this);
    navigation->takeKeysIn(this);
    placeInTwips(navigation, {120, 2980, 3000, 360});
    note_ = labelAt(this, QString(), {120, 3420, 9000, 1200});
    note_->setObjectName(QStringLiteral("Lbl_Fisionomias"));
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    register_.addListener([this] { updateNote(); });
}

StrataTabPanel::~StrataTabPanel() {
    // The grid and the navigation bar listen to the register's source: they go before it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void StrataTabPanel::attachTo(QTabWidget* fichario) {
    replaceTabPage(fichario, tabIndex, this);
}

void StrataTabPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showRegister();
}

void StrataTabPanel::showRegister() {
    runGuarded(prompter_, [this] {
        if (!state_.populationChosen()) return;
        const QString path = store::fileIn(state_.population, fielddata::strataFile);
        if (!register_.pointsAt(path) || !register_.isOpen()) {
            register_.point(path, fielddata::strataTable);
            register_.refresh();
        }
        updateNote();
    });
}

QString StrataTabPanel::check(int row, int column, QVariant& value) const {
    const RecordTableModel* model = grid_->recordModel();
    if (column == nameColumn) {
        const QString name = value.toString().trimmed();
        if (name.isEmpty()) return QStringLiteral("O nome da fisionomia não pode ficar vazio.");
        for (int r = 0; r < model->storedRows(); ++r)
            if (r != row &&
                fielddata::stratumKey(model->data(model->index(r, nameColumn)).toString()) ==
                    fielddata::stratumKey(name))
                return QStringLiteral(
                           "A fisionomia \"%1\" já está no cadastro (linha %2): cada "
                           "fisionomia aparece uma só vez.")
                    .arg(name)
                    .arg(r + 1);
        value = name;
    } else if (column == areaColumn) {
        bool ok = false;
        const QString text = value.toString().trimmed();
        double area = fielddata::userLocale().toDouble(text, &ok);
        if (!ok) area = QLocale::c().toDouble(text, &ok);
        if (!ok || !(area > 0) || !std::isfinite(area))
            return QStringLiteral(
                       "A área da fisionomia deve ser um número maior que zero, em "
                       "hectares (\"%1\" não é).")
                .arg(text);
        value = area;
    }
    return {};
}

void StrataTabPanel::updateNote() {
    if (!register_.isOpen() || !state_.populationChosen()) {
        note_->clear();
        return;
    }
    try {
        const std::vector<fielddata::Stratum> strata = fielddata::readStrata(state_.population);
        const QLocale l = fielddata::userLocale();
        double sum = 0;
        for (const fielddata::Stratum& s : strata) sum += s.area;
        QStringList lines;
        lines << QStringLiteral("%1 fisionomia(s), %2 ha no total.")
                     .arg(strata.size())
                     .arg(l.toString(sum, 'f', 2));
        bool ok = false;
        const double areaPop =
            l.toDouble(fielddata::storedVariables(state_.population).areaPop.trimmed(), &ok);
        if (ok)
            if (const QString n = fielddata::strataAreaNote(strata, areaPop); !n.isEmpty())
                lines << n;
        const QStringList problems = fielddata::strataProblems(strata);
        if (strata.size() < 2)
            lines << QStringLiteral(
                "O processamento é estratificado quando o cadastro tem duas "
                "ou mais fisionomias e cada cabeçalho nomeia uma delas.");
        else if (!problems.isEmpty())
            lines << problems;
        note_->setText(lines.join(u'\n'));
    } catch (const store::Error& e) {
        note_->setText(e.message());
    }
}

}  // namespace ui
