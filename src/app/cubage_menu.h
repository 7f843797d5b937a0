#pragma once

// The window's items of the cubage and the commercial stock: "&Variáveis" › "Equação de volume
// (cubagem)…", which opens the cubage dialog over the chosen population, and "&Relatórios" ›
// "Estrutura da &Floresta" › "Estoque &Comercial", which prints estoque.rpt.

#include "ui/report_preview_panel.h"

namespace app {

class TaskWindow;

void installCubageMenu(TaskWindow& window, ui::SinkFactory sinks = ui::previewSinkFactory());

// The dialog over the chosen population; `chooseSheet` gives the sheet "Importar planilha…"
// imports (the file dialog when empty).
void openCubageDialog(TaskWindow& window, std::function<QString()> chooseSheet = {});

}  // namespace app
