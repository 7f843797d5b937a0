-- carbono.mdb: Biomassa acima do solo (AGB), carbono e CO2 equivalente, refeitos por cada
-- processamento: as estimativas por hectare e da população de cada espécie e de todas juntas
-- (Código "*"), com o erro padrão, o t de Student, os limites de 95 % e o erro de amostragem da
-- amostragem em conglomerados; os totais de cada subparcela; a alometria e as constantes usadas.
-- Unidades: Mg/ha por hectare, Mg nos totais (1 Mg = 1 t = 1000 kg).
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.

CREATE TABLE "Carbono" (
  "Código" TEXT NOT NULL,
  "AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "Erro_pct" DOUBLE NOT NULL DEFAULT 0,
  "C_ha" DOUBLE NOT NULL DEFAULT 0,
  "CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "AGB_total" DOUBLE NOT NULL DEFAULT 0,
  "C_total" DOUBLE NOT NULL DEFAULT 0,
  "CO2_total" DOUBLE NOT NULL DEFAULT 0,
  "Nome_Vulgar" TEXT,
  "N_arvores" LONG NOT NULL DEFAULT 0,
  "N_densidade_padrao" LONG NOT NULL DEFAULT 0,
  "CV_pct" DOUBLE NOT NULL DEFAULT 0,
  "t_Student" DOUBLE NOT NULL DEFAULT 0,
  "GL_t" LONG NOT NULL DEFAULT 0,
  "EP_C_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_C_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_C_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_AGB_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_AGB_total" DOUBLE NOT NULL DEFAULT 0,
  "LI_C_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_C_total" DOUBLE NOT NULL DEFAULT 0,
  "LI_CO2_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_CO2_total" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Subparcelas" (
  "Número" TEXT NOT NULL,
  "US" SHORT NOT NULL DEFAULT 0,
  "AGB" DOUBLE NOT NULL DEFAULT 0,
  "C" DOUBLE NOT NULL DEFAULT 0,
  "CO2" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Calculo" (
  "Alometria" TEXT,
  "Equacao" TEXT,
  "Densidade_padrao" DOUBLE NOT NULL DEFAULT 0,
  "Fracao_carbono" DOUBLE NOT NULL DEFAULT 0,
  "Arvores" LONG NOT NULL DEFAULT 0,
  "Arvores_densidade_padrao" LONG NOT NULL DEFAULT 0,
  "Arvores_sem_altura" LONG NOT NULL DEFAULT 0
);
-- As estimativas pelas fisionomias do cadastro (fisio.mdb), quando o processamento é
-- estratificado: uma linha por fisionomia (t com n_h - 1 graus de liberdade, totais sobre a área
-- dela) e a linha "*" da estimativa estratificada da população (graus de liberdade de
-- Satterthwaite, totais sobre a soma das áreas). Vazia num processamento não estratificado.
CREATE TABLE "Estratos" (
  "Fisionomia" TEXT NOT NULL,
  "Área" DOUBLE NOT NULL DEFAULT 0,
  "n" LONG NOT NULL DEFAULT 0,
  "AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_AGB_ha" DOUBLE NOT NULL DEFAULT 0,
  "Erro_pct" DOUBLE NOT NULL DEFAULT 0,
  "C_ha" DOUBLE NOT NULL DEFAULT 0,
  "CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "AGB_total" DOUBLE NOT NULL DEFAULT 0,
  "C_total" DOUBLE NOT NULL DEFAULT 0,
  "CO2_total" DOUBLE NOT NULL DEFAULT 0,
  "t_Student" DOUBLE NOT NULL DEFAULT 0,
  "GL_t" DOUBLE NOT NULL DEFAULT 0,
  "EP_C_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_C_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_C_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_CO2_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_AGB_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_AGB_total" DOUBLE NOT NULL DEFAULT 0,
  "LI_C_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_C_total" DOUBLE NOT NULL DEFAULT 0,
  "LI_CO2_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_CO2_total" DOUBLE NOT NULL DEFAULT 0
);
