#pragma once

// "&Arquivo" › "Exportar &formulário de campo (XLSForm)…": the phone form of the chosen
// population, for ODK Collect and KoboToolbox, saved where the user says.

namespace app {

class TaskWindow;

inline constexpr const char* phoneFormItemName = "Exportar_Formulario";

void installPhoneFormMenu(TaskWindow& window);

}  // namespace app
