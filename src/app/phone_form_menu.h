#pragma once

// "&Arquivo" › "Exportar &formulário de campo (XLSForm)…": the phone form of the chosen
// population, for ODK Collect and KoboToolbox, saved where the user says.

namespace app {

class MainWindow;

inline constexpr const char* phoneFormItemName = "Exportar_Formulario";

void installPhoneFormMenu(MainWindow& window);

}  // namespace app
