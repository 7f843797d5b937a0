-- cubagem.mdb: Cubagem rigorosa das árvores-amostra e ajuste da equação de volume:
-- as seções medidas (importadas de uma planilha), o volume de cada árvore por Smalian, Huber e
-- Newton até a altura comercial, e os ajustes de Schumacher–Hall por faixa de DAP.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.

CREATE TABLE "Secoes" (
  "Árvore" TEXT NOT NULL,
  "Linha" LONG NOT NULL DEFAULT 0,
  "h_secao" DOUBLE NOT NULL DEFAULT 0,
  "d_secao" DOUBLE NOT NULL DEFAULT 0,
  "g_secao" DOUBLE NOT NULL DEFAULT 0,
  "V_Smalian" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Arvores" (
  "Árvore" TEXT NOT NULL,
  "DAP" DOUBLE NOT NULL DEFAULT 0,
  "Altura" DOUBLE NOT NULL DEFAULT 0,
  "Secoes" LONG NOT NULL DEFAULT 0,
  "V_Smalian" DOUBLE NOT NULL DEFAULT 0,
  "V_Huber" DOUBLE,
  "V_Newton" DOUBLE,
  "Faixa" TEXT,
  "V_Estimado" DOUBLE,
  "Residuo_pct" DOUBLE
);
CREATE TABLE "Ajustes" (
  "Faixa" TEXT NOT NULL,
  "b0" DOUBLE NOT NULL DEFAULT 0,
  "b1" DOUBLE NOT NULL DEFAULT 0,
  "b2" DOUBLE NOT NULL DEFAULT 0,
  "n" LONG NOT NULL DEFAULT 0,
  "R2_aj" DOUBLE NOT NULL DEFAULT 0,
  "Syx_pct" DOUBLE NOT NULL DEFAULT 0,
  "Meyer" DOUBLE NOT NULL DEFAULT 0,
  "Syx" DOUBLE NOT NULL DEFAULT 0,
  "Data" TEXT
);
