#include "ui/species_tab_panel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "fielddata/code_substitution.h"
#include "fielddata/field_captions.h"
#include "fielddata/species_register.h"
#include "ui/navigation_bar_panel.h"
#include "ui/record_grid_panel.h"
#include "ui/status_message.h"
#include "ui/tab_page_panel.h"
#include "ui/twips_layout_panel.h"
#include "ui/wait_cursor.h"

namespace ui {

namespace {

const QColor registerColour{255, 198, 140};      // the register grid, light orange
const QColor substitutionColour{255, 192, 128};  // the code-substitution controls

}  // namespace

SpeciesTabPanel::SpeciesTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent)
    : QWidget(parent), state_(state), prompter_(prompter) {
    setObjectName(QStringLiteral("Espécies_Florestais"));
    build();
    // A value a field cannot hold is told with the species it belongs to.
    state_.speciesRegister.setFailureWording([this](const store::FieldValueError& e) {
        const QString code = state_.speciesRegister.value(QStringLiteral("Código")).toString();
        return fielddata::fieldValueProblem(
            e, code.trimmed().isEmpty() ? QStringLiteral("cadastro de espécies")
                                        : QStringLiteral("espécie %1").arg(code.trimmed()));
    });
}

SpeciesTabPanel::~SpeciesTabPanel() {
    state_.speciesRegister.setFailureWording({});
}

void SpeciesTabPanel::build() {
    grid_ = new RecordGrid(
        state_.speciesRegister,
        {QStringLiteral("ID"), QStringLiteral("Nome_Científico"), QStringLiteral("Código"),
         QStringLiteral("Nome_Vulgar"), QStringLiteral("Comercial"), fielddata::densityField},
        prompter_, registerColour, this);
    grid_->setObjectName(QStringLiteral("Cad_Espécie"));
    // The scientific name takes the room left over, not the narrow "Comercial" at the end.
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    placeInTwips(grid_, {120, 120, 9000, 2820});
    auto* navigation =
        new NavigationBar(state_.speciesRegister, QStringLiteral("Espécies"), prompter_, this);
    navigation->takeKeysIn(this);
    placeInTwips(navigation, {120, 2980, 3000, 360});

    QGroupBox* frame =
        frameAt(this, QStringLiteral(" Alteração de Códigos nas U.A."), {120, 3420, 9000, 1560});
    frame->setObjectName(QStringLiteral("Frm_Codigos"));
    progressList_ = new QListWidget(frame);
    progressList_->setObjectName(QStringLiteral("List3"));
    setBoxColour(progressList_, substitutionColour);
    placeInTwips(progressList_, {120, 270, 2400, 1170});
    oldCode_ = boxAt(frame, QStringLiteral("Text12"), substitutionColour, Qt::AlignLeft,
                     {2760, 420, 900, 315});
    QLabel* by = labelAt(frame, QStringLiteral("por"), {3720, 450, 420, 255});
    by->setAlignment(Qt::AlignCenter);
    newCode_ = boxAt(frame, QStringLiteral("Text13"), substitutionColour, Qt::AlignLeft,
                     {4200, 420, 900, 315});
    substituteButton_ = new QPushButton(QStringLiteral("Substituição de Código"), frame);
    substituteButton_->setObjectName(QStringLiteral("Command5"));
    substituteButton_->setAutoDefault(true);
    QPalette p = substituteButton_->palette();
    p.setColor(QPalette::Button, substitutionColour);
    substituteButton_->setPalette(p);
    placeInTwips(substituteButton_, {2760, 900, 2340, 420});
    connect(substituteButton_, &QPushButton::clicked, this, [this] { substitute(); });
    growth_.add(grid_, fillBoth);
    growth_.add(navigation, moveDown);
    growth_.add(frame, moveDown);
}

void SpeciesTabPanel::attachTo(QTabWidget* records) {
    replaceTabPage(records, tabIndex, this);
    connect(records, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == tabIndex) showRegister();
    });
}

void SpeciesTabPanel::showRegister() {
    runGuarded(prompter_, [this] {
        // Data4 points at the population's arboreal.mdb from the choice of the population.
        if (state_.speciesRegister.databasePath().isEmpty()) return;
        // A register made before the wood density existed receives its field (empty).
        fielddata::provideDensityField(state_.speciesRegister.databasePath());
        state_.speciesRegister.setTable(QStringLiteral("Cad_Espécies"));
        state_.speciesRegister.refresh();
    });
}

void SpeciesTabPanel::substitute() {
    runGuarded(prompter_, [this] {
        if (!state_.populationChosen()) {
            prompter_.message(QString(), QStringLiteral("Selecione uma População!!!"),
                              host::Prompter::Icon::None);
            return;
        }
        // Every tree of every unit may change: asked first, No by default.
        if (!prompter_.confirmNo(
                QStringLiteral("Substituição de Código"),
                QStringLiteral("Substituir o código \"%1\" por \"%2\" em todas as árvores de "
                               "todas as unidades amostrais da população?")
                    .arg(oldCode_->text(), newCode_->text())))
            return;
        WaitCursor wait;
        // A line typed on the tree tab is stored before its unit is rewritten underneath.
        state_.trees.writePending();
        progressList_->clear();
        const auto shown = [this](const QString& number) {
            progressList_->addItem(number);
            progressList_->scrollToBottom();
            progressList_->repaint();
        };
        fielddata::CodeSubstitution result;
        try {
            result = fielddata::substituteCode(state_.population, oldCode_->text(),
                                               newCode_->text(), shown);
        } catch (...) {
            // The units before the failure are changed: the open one is read again.
            if (state_.trees.isOpen()) state_.trees.refresh();
            throw;
        }
        // The tree tab shows the last unit processed, with the codes as they are now.
        if (!result.lastPath.isEmpty())
            emit unitChanged(result.lastPath);
        else if (state_.trees.isOpen())
            state_.trees.refresh();
        wait.restore();
        showStatus(
            this,
            result.replaced == 1
                ? QStringLiteral("Código \"%1\" substituído em 1 árvore.").arg(oldCode_->text())
                : QStringLiteral("Código \"%1\" substituído em %2 árvores.")
                      .arg(oldCode_->text())
                      .arg(result.replaced));
        if (const QString missing = fielddata::missingUnitsMessage(result); !missing.isEmpty())
            prompter_.message(QStringLiteral("ATENÇÃO"), missing, host::Prompter::Icon::Warning);
    });
}

}  // namespace ui
