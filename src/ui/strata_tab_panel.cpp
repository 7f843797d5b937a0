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

const QColor registerColour{192, 232, 192};  // the register grids, light green

// A table of fisio.mdb in its own grid: the field named in each record and the area.
struct Register {
    const char* table;
    const char* caption;  // of its tab
    const char* grid;     // object name
    std::vector<const char*> fields;
    int nameColumn, areaColumn;
};

const std::vector<Register>& registerTables() {
    static const std::vector<Register> tables{
        {"Geral",
         "Fisionomias (estratos)",
         "Grade_Fisionomias",
         {"Bacia", "Fisionomia", "Área"},
         1,
         2},
        {"Area", "Bacias", "Grade_Bacias", {"Bacia", "Área"}, 0, 1},
        {"Município", "Municípios", "Grade_Municipios", {"Município", "Área"}, 0, 1},
        {"Local", "Locais", "Grade_Locais", {"Local", "Área"}, 0, 1},
    };
    return tables;
}

}  // namespace

StrataTabPanel::StrataTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent)
    : QWidget(parent), state_(state), prompter_(prompter) {
    setObjectName(QStringLiteral("Fisionomias_Cadastro"));
    registers_ = new QTabWidget(this);
    registers_->setObjectName(QStringLiteral("Tab_Fisionomias"));
    placeInTwips(registers_, {120, 120, 9000, 3420});
    const std::vector<Register>& tables = registerTables();
    for (size_t k = 0; k < tables.size(); ++k) {
        const Register& t = tables[k];
        sources_.push_back(
            std::make_unique<store::DataSource>(QStringLiteral("Data_Fisio_%1").arg(k + 1)));
        store::DataSource& source = *sources_.back();
        auto* page = new QWidget;
        QStringList fields;
        for (const char* f : t.fields) fields << QString::fromUtf8(f);
        auto* grid = new RecordGrid(source, fields, prompter_, registerColour, page);
        grid->setObjectName(QString::fromUtf8(t.grid));
        grid->horizontalHeader()->setStretchLastSection(false);
        grid->horizontalHeader()->setSectionResizeMode(t.nameColumn, QHeaderView::Stretch);
        grid->recordModel()->setCheck([this, k](int row, int column, QVariant& value) {
            return check(int(k), row, column, value);
        });
        placeInTwips(grid, {60, 60, 8760, 2460});
        auto* navigation = new NavigationBar(source, QString::fromUtf8(t.caption), prompter_, page);
        navigation->takeKeysIn(page);
        placeInTwips(navigation, {60, 2580, 3000, 360});
        registers_->addTab(page, QString::fromUtf8(t.caption));
        grids_.push_back(grid);
    }
    note_ = labelAt(this, QString(), {120, 3600, 9000, 1100});
    note_->setObjectName(QStringLiteral("Lbl_Fisionomias"));
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sources_.front()->addListener([this] { updateNote(); });
}

StrataTabPanel::~StrataTabPanel() {
    // The grids and the navigation bars listen to the registers' sources: they go before them.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void StrataTabPanel::attachTo(QTabWidget* records) {
    replaceTabPage(records, tabIndex, this);
}

void StrataTabPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showRegister();
}

void StrataTabPanel::showRegister() {
    runGuarded(prompter_, [this] {
        if (!state_.populationChosen()) return;
        const QString path = state_.population.file(fielddata::strataFile);
        const std::vector<Register>& tables = registerTables();
        for (size_t k = 0; k < tables.size(); ++k) {
            store::DataSource& source = *sources_[k];
            if (source.pointsAt(path) && source.isOpen()) continue;
            source.point(path, QString::fromUtf8(tables[k].table));
            source.refresh();
        }
        updateNote();
    });
}

QString StrataTabPanel::check(int grid, int row, int column, QVariant& value) const {
    const Register& t = registerTables()[size_t(grid)];
    const RecordTableModel* model = grids_[size_t(grid)]->recordModel();
    const QString field = QString::fromUtf8(t.fields[size_t(column)]);
    if (column == t.nameColumn) {
        const QString name = value.toString().trimmed();
        if (name.isEmpty()) return QStringLiteral("O campo %1 não pode ficar vazio.").arg(field);
        for (int r = 0; r < model->storedRows(); ++r)
            if (r != row &&
                fielddata::stratumKey(model->data(model->index(r, column)).toString()) ==
                    fielddata::stratumKey(name))
                return QStringLiteral(
                           "\"%1\" já está no cadastro (linha %2): cada %3 aparece "
                           "uma só vez.")
                    .arg(name)
                    .arg(r + 1)
                    .arg(field.toLower());
        value = name;
    } else if (column == t.areaColumn) {
        bool ok = false;
        const QString text = value.toString().trimmed();
        double area = fielddata::userLocale().toDouble(text, &ok);
        if (!ok) area = QLocale::c().toDouble(text, &ok);
        if (!ok || !(area > 0) || !std::isfinite(area))
            return QStringLiteral(
                       "A área deve ser um número maior que zero, em hectares (\"%1\" "
                       "não é).")
                .arg(text);
        value = area;
    }
    return {};
}

void StrataTabPanel::updateNote() {
    if (!sources_.front()->isOpen() || !state_.populationChosen()) {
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
