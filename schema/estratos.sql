-- estratos.mdb: Estimativas estratificadas por fisionomia, refeitas por cada processamento
-- quando o cadastro de fisionomias (fisio.mdb, tabela Geral) tem duas ou mais fisionomias e
-- todo cabeçalho nomeia uma delas; vazias quando o processamento não é estratificado.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.

CREATE TABLE "Estratos" (
  "Fisionomia" TEXT NOT NULL,
  "Área" DOUBLE NOT NULL DEFAULT 0,
  "n" LONG NOT NULL DEFAULT 0,
  "Media_Vol_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_Vol_ha" DOUBLE NOT NULL DEFAULT 0,
  "Media_G_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_G_ha" DOUBLE NOT NULL DEFAULT 0,
  "Media_N_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_N_ha" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Estratificada" (
  "Variavel" TEXT NOT NULL,
  "Media" DOUBLE NOT NULL DEFAULT 0,
  "EP" DOUBLE NOT NULL DEFAULT 0,
  "GL" DOUBLE NOT NULL DEFAULT 0,
  "t" DOUBLE NOT NULL DEFAULT 0,
  "LI" DOUBLE NOT NULL DEFAULT 0,
  "LS" DOUBLE NOT NULL DEFAULT 0,
  "Erro_pct" DOUBLE NOT NULL DEFAULT 0,
  "Total" DOUBLE NOT NULL DEFAULT 0,
  "LI_Total" DOUBLE NOT NULL DEFAULT 0,
  "LS_Total" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Alocacao" (
  "Fisionomia" TEXT NOT NULL,
  "n_proporcional" LONG NOT NULL DEFAULT 0,
  "n_Neyman" LONG NOT NULL DEFAULT 0
);
CREATE TABLE "Especies_Estratificada" (
  "Código" TEXT NOT NULL,
  "Vol_ha" DOUBLE NOT NULL DEFAULT 0,
  "G_ha" DOUBLE NOT NULL DEFAULT 0,
  "N_ha" DOUBLE NOT NULL DEFAULT 0,
  "Vol_total" DOUBLE NOT NULL DEFAULT 0
);
