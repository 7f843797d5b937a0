#pragma once

// The first tab of Fichario, "  Identificação das Unidades Amostrais  ": the sample-unit
// headers (Cab_Amostra of arboreal.mdb) in boxes bound to the header source, the option groups
// Zona, Topografia and Rochoso stored by code, the navigation bar and the buttons that add and
// delete a sample unit. The header shown is the current sample unit of the window.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "host/prompter.h"
#include "ui/app_state.h"
#include "ui/panel_growth.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace ui {

class HeaderTabPanel : public QWidget, public GrowingPanel {
    Q_OBJECT

public:
    HeaderTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent = nullptr);
    ~HeaderTabPanel() override;

    // Becomes the first of the record tabs, and pads the number whenever they turn to it.
    void attachTo(QTabWidget* records);

    // "&Cadastros" with a population chosen: points the header source at the population's headers
    // and shows the first one; the number is padded as on turning to this tab.
    void openHeaders();

    // The text of the Número box as it stands (typed and not yet stored included).
    QString numberBoxText() const;

    // The operations of the tab's buttons.
    void newSampleUnit();     // "Nova Unidade Amostral"
    void deleteSampleUnit();  // "Apaga Unidade Amostral", after the question
    void padNumber();         // the tab panel turned to this tab

    // On a larger window the two columns of boxes share the extra width, the history of the
    // area also lengthens; the date and the options move down under it.
    void grow(QSize extra) override { growth_.apply(extra); }

private:
    PanelGrowth growth_;
    struct OptionGroup {
        QString field;
        std::vector<QAbstractButton*> buttons;  // button i stores the value i + 1
    };

    AppState& state_;
    host::Prompter& prompter_;
    QLineEdit* number_ = nullptr;
    QPlainTextEdit* history_ = nullptr;
    std::vector<QWidget*> entries_;  // every box and option button bound to the headers
    std::vector<OptionGroup> groups_;
    int listener_ = 0;

    void buildIdentification();
    void buildNavigation();
    void buildSiteRows();
    void buildDateAndOptions();
    QLineEdit* headerBox(QWidget* parent, const char* field, double left, double top, double width);
    // Buttons stacked `perColumn` to a column, left to right; button i stores i + 1.
    void addOptionGroup(QWidget* frame, const QString& field, const QStringList& captions,
                        int perColumn, double columnWidth);
    void reposition();
    void showWhetherEditable();
    void storeOption(const QString& field, int value);
};

}  // namespace ui
