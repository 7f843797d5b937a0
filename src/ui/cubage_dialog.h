#pragma once

// "Variáveis" › "Equação de volume (cubagem)…": the cubage of the population's sample trees
// imported from a sheet (or the stored one fitted again), the volumes of every tree, the
// Schumacher–Hall fits by range of DAP with their residuals against the diameter, the
// variables B10 … FC2 they give, and "Gravar na população", which writes those variables (the
// previous ones kept in var.mdb's history); "Restaurar anteriores" puts back the ones the last
// writing replaced. Nothing reaches the variables before one of the two.

#include <QDialog>
#include <functional>
#include <optional>

#include "models/cubage.h"
#include "store/population.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace host {
class Prompter;
}

namespace ui {

class ResidualPlot;

class CubageDialog : public QDialog {
    Q_OBJECT

public:
    // `chooseSheet` gives the sheet to import (the file dialog; tests give a path), empty for
    // none; `written` is told after the variables were written (the window refreshes its boxes).
    CubageDialog(store::Population population, host::Prompter& prompter,
                 std::function<QString()> chooseSheet, std::function<void()> written,
                 QWidget* parent = nullptr);

    const std::optional<models::Cubage>& cubage() const { return cubage_; }

    void importSheet(const QString& path);  // the work of "Importar planilha…"
    void refit();                           // the work of "Ajustar de novo"
    void writeToPopulation();               // the work of "Gravar na população"
    void restorePrevious();                 // the work of "Restaurar anteriores"

private:
    store::Population population_;
    host::Prompter& prompter_;
    std::function<QString()> chooseSheet_;
    std::function<void()> written_;
    std::optional<models::Cubage> cubage_;
    QSpinBox* perRange_ = nullptr;
    QTableWidget* trees_ = nullptr;
    QTableWidget* fits_ = nullptr;
    ResidualPlot* plot_ = nullptr;
    QPlainTextEdit* mapping_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* write_ = nullptr;

    void run(const QString& label, const std::function<models::Cubage()>& work);
    void show(const models::Cubage& c);
    int treesPerRange();
};

}  // namespace ui
