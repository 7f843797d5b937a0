#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "app/backup_menu.h"
#include "app/client_area.h"
#include "app/cubage_menu.h"
#include "app/export_menu.h"
#include "app/height_relation_menu.h"
#include "app/import_menu.h"
#include "app/map_export_menu.h"
#include "app/panel_placement.h"
#include "app/phone_form_menu.h"
#include "app/population_choice.h"
#include "app/populations_folder_menu.h"
#include "app/processing_screen_action.h"
#include "app/report_menu.h"
#include "app/tree_measures_action.h"
#include "app/validation_menu.h"
#include "app/volume_graph_action.h"
#include "measures/tree_measures.h"
#include "store/failure_message.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/pending_import.h"
#include "ui/header_tab_panel.h"
#include "ui/panel_growth.h"
#include "ui/population_names.h"
#include "ui/processing_panel.h"
#include "ui/sample_chooser_panel.h"
#include "ui/species_tab_panel.h"
#include "ui/status_message.h"
#include "ui/strata_tab_panel.h"
#include "ui/tree_tab_panel.h"
#include "ui/twips.h"
#include "ui/variables_panel.h"
#include "ui/volume_graph_panel.h"
#include "ui/wait_cursor.h"
#include "workspace/new_population.h"
#include "workspace/population_folders.h"
#include "workspace/program_folders.h"

namespace app {

namespace {

enum class Placement { Centred, PopulationTop, NeverShown };

struct PanelLayout {
    const char* name;
    const char* caption;  // given to a frame that has none of its own
    double width;         // twips
    double height;
    Placement placement;
    bool grows = false;  // takes the room of a screen larger than the reference one
};

const PanelLayout panelLayouts[] = {
    {"frm_Pop", " Populações ", 4695, 1095, Placement::PopulationTop},
    {"Variáveis", " Variáveis do Processamento ", 11295, 6375, Placement::Centred, true},
    {"Fichario", "", 9375, 5775, Placement::Centred, true},
    {"Frame1", " Selecione uma Amostra de Campo ", 3855, 1095, Placement::Centred},
    {"Pn_Graf_Vol", "", 9495, 6255, Placement::Centred, true},
    {"Stat_Bacia", " Análise Volumétrica, de Frequência e Área Basal ", 9495, 5175,
     Placement::Centred, true},
    // Containers that no operation shows.
    {"SSPanel2", "", 1440, 720, Placement::NeverShown},
    {"Fisionomias", "", 1440, 720, Placement::NeverShown},
    {"Frm_Acha_Cab", "", 1440, 720, Placement::NeverShown},
};

const QString headersTabCaption = QStringLiteral("  Identificação das Unidades Amostrais  ");
const QString treesTabCaption = QStringLiteral("  Unidade Amostral  ");
const QString speciesTabCaption = QStringLiteral("  Espécies Florestais  ");
const QString strataTabCaption = QStringLiteral("  Fisionomias  ");

const PanelLayout* findLayout(const QString& name) {
    for (const PanelLayout& layout : panelLayouts)
        if (name == QString::fromUtf8(layout.name)) return &layout;
    return nullptr;
}

// Menu items whose operations are built with their panels; disabled until wired.
const char* const laterItems[] = {"Compact",      "rel_debug_cab", "rel_Debug_Am", "rel_Debug_Fai",
                                  "Menu_Códigos", "Rel_Var",       "Cad_Amo",      "Dad_Amo",
                                  "Cad_Esp",      "Vol_Freq",      "Rel_Fito",     "Rel_Dist",
                                  "Rel_Suf",      "Outros_Rel",    "Rel_Estratos", "Rel_Carbono"};

template <class Owner>
QMenu* namedMenu(Owner* owner, const char* name, const QString& text) {
    QMenu* menu = owner->addMenu(text);
    menu->setObjectName(QString::fromUtf8(name));
    menu->menuAction()->setObjectName(QString::fromUtf8(name));
    return menu;
}

template <class Owner>
QAction* namedItem(Owner* owner, const char* name, const QString& text) {
    QAction* item = owner->addAction(text);
    item->setObjectName(QString::fromUtf8(name));
    return item;
}

// Frames that stand for a panel until its own widget is built; their menu items stay
// disabled meanwhile, so none of them is ever shown empty.
QWidget* placeholderTab() {
    return new QWidget;
}

}  // namespace

MainWindow::MainWindow(host::Prompter& prompter, host::Launcher& launcher, const QString& appFolder,
                       const QString& populationsFolder, QWidget* parent)
    : TaskWindow(prompter, launcher, parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(windowCaption);
    // A window smaller than a panel scrolls to it; at the screen's size nothing scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ClientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    client_ = new ClientArea;
    scroll->setWidget(client_);
    setCentralWidget(scroll);
    buildMenus();
    buildPanels();

    // Start-up.
    {
        ui::WaitCursor wait;
        ui::AppState& s = state();
        s.appFolder = appFolder;
        s.populationsFolder = populationsFolder.isEmpty() ? appFolder : populationsFolder;
        s.population = store::Population();
        s.pi = measures::startupPi;
        if (QScreen* screenNow = screen()) setGeometry(screenNow->geometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        placePanels();
        // A change of the screen's resolution lays the panels out again.
        if (QScreen* screenNow = screen())
            connect(screenNow, &QScreen::geometryChanged, this, [this] { placePanels(); });
        showTask(WindowTask::None);
        populationList_->clear();
        populationList_->setCurrentIndex(-1);
        panels_.populations->show();
        panels_.populations->raise();
    }
    // What a creation or migration killed before its end left beside the populations goes.
    guarded([this] { workspace::removeAbandonedNewPopulations(state().appFolder); });
    guarded([this] { listPopulations(); });
}

MainWindow::~MainWindow() {
    // The panels' boxes are bound to the data sources of the state: they go first, while the
    // sources still take their last pending edits and their listeners' farewells.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* fileMenu = namedMenu(bar, "Arquivo", QStringLiteral("&Arquivo"));
    QMenu* populationMenu = namedMenu(fileMenu, "População", QStringLiteral("&População"));
    QAction* create = namedItem(populationMenu, "Criar_População", QStringLiteral("&Criar"));
    QAction* choose =
        namedItem(populationMenu, "Selecionar_População", QStringLiteral("&Selecionar"));
    QAction* backup = namedItem(fileMenu, "Compact", QStringLiteral("&Compactação"));

    QAction* records = namedItem(bar, "Cadastros", QStringLiteral("&Cadastros"));

    QMenu* variablesMenu = namedMenu(bar, "Var", QStringLiteral("&Variáveis"));
    QAction* processingVariables =
        namedItem(variablesMenu, "Var_Proc", QStringLiteral("do &Processamento"));

    QMenu* reportsMenu = namedMenu(bar, "Relatórios", QStringLiteral("&Relatórios"));
    // The listings that check the field data before a run.
    QMenu* checks = namedMenu(reportsMenu, "rel_Debug_", QStringLiteral("Verifi&cação"));
    namedItem(checks, "rel_debug_cab", QStringLiteral("&Cabeçalho"));
    namedItem(checks, "rel_Debug_Am", QStringLiteral("&Dados de Campo"));
    namedItem(checks, "rel_Debug_Fai", QStringLiteral("&Falhas do Processamento"));
    namedItem(checks, "Menu_Códigos", QStringLiteral("Códi&gos"));
    namedItem(reportsMenu, "Rel_Var", QStringLiteral("&Variáveis"));
    namedItem(reportsMenu, "Cad_Amo", QStringLiteral("Cabeçalhos das &Amostras"));
    namedItem(reportsMenu, "Dad_Amo", QStringLiteral("&Dados de Campo"));
    namedItem(reportsMenu, "Cad_Esp", QStringLiteral("&Espécies Florestais"));
    namedItem(reportsMenu, "Outros_Rel", QStringLiteral("&Outros relatórios…"));
    namedItem(reportsMenu, "Vol_Freq", QStringLiteral("&Volume, Frequência e Área Basal"));
    QMenu* structureMenu =
        namedMenu(reportsMenu, "Rel_Estrutura", QStringLiteral("Estrutura da &Floresta"));
    namedItem(structureMenu, "Rel_Fito", QStringLiteral("&Fitossociologia"));
    namedItem(structureMenu, "Rel_Dist", QStringLiteral("&Distribuição Diamétrica"));
    namedItem(structureMenu, "Rel_Suf", QStringLiteral("&Suficiência Amostral"));
    namedItem(reportsMenu, "Rel_Estratos", QStringLiteral("Estimativas Es&tratificadas"));
    namedItem(reportsMenu, "Rel_Carbono", QStringLiteral("Biomassa e &Carbono"));

    QAction* end = namedItem(bar, "Fim", QStringLiteral("&Fim"));
    menus_ = {fileMenu, populationMenu, variablesMenu, reportsMenu, structureMenu, backup};

    connect(fileMenu, &QMenu::aboutToShow, this, [this] { closeTaskPanels(); });
    connect(reportsMenu, &QMenu::aboutToShow, this, [this] {
        hideProcessButton();
        closeTaskPanels();
    });
    connect(create, &QAction::triggered, this, [this] { createPopulation(); });
    connect(choose, &QAction::triggered, this, [this] { guarded([this] { listPopulations(); }); });
    connect(end, &QAction::triggered, this, [this] { endProgram(); });

    // The two items that only switch panels are still disabled until their panels exist.
    processingVariables->setEnabled(false);
    records->setEnabled(false);
    connect(processingVariables, &QAction::triggered, this, [this] { openVariables(); });
    connect(records, &QAction::triggered, this, [this] { openRecords(); });
    for (const char* name : laterItems) {
        const QString itemName = QString::fromUtf8(name);
        QAction* item = action(itemName);
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, [this, itemName] { runOperation(itemName); });
    }
}

void MainWindow::buildPanels() {
    ui::AppState& state = this->state();
    const auto showError = [this](const QString& message) { this->showError(message); };
    panels_.populations = static_cast<QGroupBox*>(installPanel("frm_Pop", new QGroupBox));
    populationList_ = new QComboBox(panels_.populations);
    populationList_->setObjectName(QStringLiteral("Cmb_Pop"));
    populationList_->setPlaceholderText(ui::populationPrompt);
    // The list is not editable: every operation takes the population folder from its text,
    // so a typed text would be taken as a folder that was never chosen.
    populationList_->setEditable(false);
    auto* popLayout = new QVBoxLayout(panels_.populations);
    popLayout->addWidget(populationList_);
    connect(populationList_, &QComboBox::activated, this,
            [this](int index) { choosePopulation(populationList_->itemData(index).toString()); });

    panels_.variables =
        static_cast<ui::VariablesPanel*>(installPanel("Variáveis", new ui::VariablesPanel(state)));

    panels_.records = static_cast<QTabWidget*>(installPanel("Fichario", new QTabWidget));
    QTabWidget* records = panels_.records;
    records->addTab(placeholderTab(), headersTabCaption);  // tab: sample-unit headers
    records->addTab(placeholderTab(), treesTabCaption);    // tab: tree records
    records->addTab(placeholderTab(), speciesTabCaption);  // tab: species register
    records->addTab(placeholderTab(), strataTabCaption);   // tab: vegetation types (strata)
    panels_.headers = new ui::HeaderTabPanel(state, prompter());
    panels_.headers->attachTo(records);
    // The tree tab reads the header tab's Número box and the variables panel's limits when
    // it acts.
    ui::HeaderTabPanel* headers = panels_.headers;
    ui::VariablesPanel* variables = panels_.variables;
    const auto variablesText = [variables] { return variables->currentTexts(); };
    panels_.trees = new ui::TreeTabPanel(
        state, prompter(), [headers] { return headers->numberBoxText(); }, variablesText);
    panels_.trees->attachTo(records);
    panels_.species = new ui::SpeciesTabPanel(state, prompter());
    panels_.species->attachTo(records);
    panels_.strata = new ui::StrataTabPanel(state, prompter());
    panels_.strata->attachTo(records);

    panels_.sampleChooser = static_cast<ui::SampleChooserPanel*>(
        installPanel("Frame1", new ui::SampleChooserPanel(state)));
    panels_.volumeGraph =
        static_cast<ui::VolumeGraphPanel*>(installPanel("Pn_Graf_Vol", new ui::VolumeGraphPanel));
    panels_.processing = static_cast<ui::ProcessingPanel*>(
        installPanel("Stat_Bacia", new ui::ProcessingPanel(state, variablesText, showError)));

    // Containers that no operation shows.
    installPanel("SSPanel2", new QFrame);
    installPanel("Fisionomias", new QTabWidget);
    installPanel("Frm_Acha_Cab", new QGroupBox);

    connectPanels();
}

void MainWindow::connectPanels() {
    // "&Cadastros" points the header source at the population's headers before the tab panel
    // is shown; the species tab leaves the tree tab on the last unit it changed.
    ui::HeaderTabPanel* headers = panels_.headers;
    enableAction(QStringLiteral("Cadastros"), [headers] { headers->openHeaders(); });
    enableAction(QStringLiteral("Var_Proc"), {});
    connect(panels_.species, &ui::SpeciesTabPanel::unitChanged, panels_.trees,
            &ui::TreeTabPanel::showUnitFile);
    connect(panels_.variables, &ui::VariablesPanel::failed, this, &TaskWindow::showError);
    connect(panels_.sampleChooser, &ui::SampleChooserPanel::failed, this, &TaskWindow::showError);

    installVolumeGraph(*this, *panels_.volumeGraph);  // "Gráfico" of the tree tab
    installTreeMeasures(*this);    // "Cálculos" of the tree tab and "Recalcular"
    installValidationMenu(*this);  // "&Debug" of "&Relatórios"
    installBackupMenu(*this);      // "&Compactação"
    installExportMenu(*this);      // "&Exportar planilha…"
    installPhoneFormMenu(*this);   // "Exportar &formulário de campo (XLSForm)…"
    installImportMenu(*this);      // "&Importar" of "&Arquivo"
    installReportMenu(*this);      // the registers of "&Relatórios"
    installCubageMenu(*this);      // the volume equation from a cubage, the commercial stock
    // "Relação &hipsométrica…" of "&Variáveis": the height–diameter fits.
    installHeightRelationMenu(*this);
    // "Exportar &mapa (GeoPackage)…" and "Pas&ta das populações…" of "&Arquivo".
    installMapExportMenu(*this);
    installPopulationsFolderMenu(*this);
    // "&Volume, Frequência e Área Basal" and the ticked reports at the end of a run.
    installProcessingScreen(*this, *panels_.processing);
    installProcessingReports(*this, *panels_.processing);
}

QWidget* MainWindow::installPanel(const char* objectName, QWidget* panel) {
    const QString name = QString::fromUtf8(objectName);
    const PanelLayout* layout = findLayout(name);
    if (!layout) qFatal("MainWindow::installPanel: no layout for the panel \"%s\"", objectName);
    panel->setParent(client_);
    panel->setObjectName(name);
    // Panels may overlap (the variables over the processing screen): each paints its whole
    // area, so that the one on top is read alone.
    panel->setAutoFillBackground(true);
    if (auto* frame = qobject_cast<QGroupBox*>(panel); frame && frame->title().isEmpty())
        frame->setTitle(QString::fromUtf8(layout->caption));
    panel->hide();
    placed_.push_back({int(layout - panelLayouts), panel});
    return panel;
}

void MainWindow::placePanels() {
    if (QScreen* s = screen()) layOutFor(s->geometry().size());
}

void MainWindow::layOutFor(QSize screenPixels) {
    QScreen* s = screen();
    if (!s) return;
    const double dpiX = s->logicalDotsPerInchX();
    const double dpiY = s->logicalDotsPerInchY();
    const TwipSize screenSize{ui::pixelsToTwips(screenPixels.width(), dpiX),
                              ui::pixelsToTwips(screenPixels.height(), dpiY)};
    QRect reach;  // the client area holds every panel that can be shown
    for (const auto& [index, w] : placed_) {
        const PanelLayout& layout = panelLayouts[index];
        const TwipSize size = layout.grows
                                  ? grownPanelSize(screenSize, {layout.width, layout.height})
                                  : TwipSize{layout.width, layout.height};
        TwipPoint place;
        if (layout.placement == Placement::Centred)
            place = keptOnClientArea(centredPanelPlace(screenSize, size));
        else if (layout.placement == Placement::PopulationTop)
            place = keptOnClientArea(populationPanelPlace(screenSize, size));
        w->setGeometry(ui::twipsToPixels(place.left, dpiX), ui::twipsToPixels(place.top, dpiY),
                       ui::twipsToPixels(size.width, dpiX), ui::twipsToPixels(size.height, dpiY));
        if (layout.placement != Placement::NeverShown) reach = reach.united(w->geometry());
        if (layout.grows)
            growPanel(w, QSize(ui::twipsToPixels(size.width, dpiX) -
                                   ui::twipsToPixels(layout.width, dpiX),
                               ui::twipsToPixels(size.height, dpiY) -
                                   ui::twipsToPixels(layout.height, dpiY)));
    }
    client_->setMinimumSize(reach.right() + 1, reach.bottom() + 1);
}

void MainWindow::growPanel(QWidget* w, QSize extra) {
    // The panel, or the pages of a tab panel, lay their controls out for the extra room.
    if (auto* growing = dynamic_cast<ui::GrowingPanel*>(w)) growing->grow(extra);
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            if (auto* page = dynamic_cast<ui::GrowingPanel*>(tabs->widget(i))) page->grow(extra);
}

QWidget* MainWindow::clientArea() const {
    return client_;
}

void MainWindow::openVariables() {
    guarded([this] {
        runOwnOperation(QStringLiteral("Var_Proc"));
        showTask(WindowTask::Variables);
    });
}

void MainWindow::openRecords() {
    guarded([this] {
        if (!requirePopulation()) return;
        runOwnOperation(QStringLiteral("Cadastros"));
        panels_.records->setCurrentIndex(0);
        showTask(WindowTask::Records);
    });
}

void MainWindow::createPopulation() {
    // The list is not refreshed and the new population is not chosen; the status bar says
    // what was made (or that all 99 numbers are taken and nothing was).
    guarded([this] {
        ui::WaitCursor wait;
        const ui::AppState& s = state();
        workspace::preparePopulationsFolder(s.populationsFolder);
        const QString created = workspace::createPopulation(s.appFolder, s.populationsFolder);
        ui::showStatus(this, created.isEmpty()
                                 ? QStringLiteral("Nenhuma população criada: os números de "
                                                  "Pop_01 a Pop_99 estão todos em uso.")
                                 : QStringLiteral("População criada: %1. Escolha-a em Arquivo › "
                                                  "População › Selecionar.")
                                       .arg(QFileInfo(created).fileName()));
    });
}

void MainWindow::endProgram() {
    close();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A grid cell being typed is committed as when the user leaves it; then the edits still
    // pending in bound boxes are written before the program ends.
    if (QWidget* typing = QApplication::focusWidget(); typing && isAncestorOf(typing))
        typing->clearFocus();
    const QStringList problems = closeWindowSources(state());
    if (!problems.isEmpty()) showError(problems.join(QStringLiteral("\n")));
    event->accept();
}

}  // namespace app
