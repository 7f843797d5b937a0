-- estoque.mdb: Estoque comercial, refeito por cada processamento: as árvores das espécies
-- comerciais do cadastro, do diâmetro mínimo de corte para cima e de qualidade comercial, por
-- espécie e para todas juntas ("*"), com o estimador da amostragem em conglomerados.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.

CREATE TABLE "Estoque" (
  "Código" TEXT NOT NULL,
  "Nome_Vulgar" TEXT,
  "N" LONG NOT NULL DEFAULT 0,
  "N_ha" DOUBLE NOT NULL DEFAULT 0,
  "G_ha" DOUBLE NOT NULL DEFAULT 0,
  "V_ha" DOUBLE NOT NULL DEFAULT 0,
  "EP_V_ha" DOUBLE NOT NULL DEFAULT 0,
  "LI_V_ha" DOUBLE NOT NULL DEFAULT 0,
  "LS_V_ha" DOUBLE NOT NULL DEFAULT 0,
  "Erro_pct" DOUBLE NOT NULL DEFAULT 0,
  "V_total" DOUBLE NOT NULL DEFAULT 0,
  "LI_V_total" DOUBLE NOT NULL DEFAULT 0,
  "LS_V_total" DOUBLE NOT NULL DEFAULT 0,
  "t_Student" DOUBLE NOT NULL DEFAULT 0,
  "GL" LONG NOT NULL DEFAULT 0,
  "DAP_min" DOUBLE NOT NULL DEFAULT 0,
  "Qualidades" TEXT
);
