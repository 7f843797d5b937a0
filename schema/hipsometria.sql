-- hipsometria.mdb: Relações hipsométricas da população, ajustadas às árvores com altura medida
-- ("inventario-lote alturas" ou "Variáveis › Relação hipsométrica…"): um registro por grupo
-- (código da espécie, ou "*" para a população) e modelo, com o ajuste escolhido marcado, e as
-- opções usadas no ajuste. O recálculo estima com elas a altura das árvores sem altura medida
-- e conta em "Estimativas" quantas alturas estimou com o ajuste de cada grupo em cada unidade
-- amostral ("Unidade": o nome do arquivo da unidade, sem .mdb).
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.

CREATE TABLE "Ajustes" (
  "Grupo" TEXT NOT NULL,
  "Modelo" TEXT NOT NULL,
  "b0" DOUBLE NOT NULL DEFAULT 0,
  "b1" DOUBLE NOT NULL DEFAULT 0,
  "b2" DOUBLE NOT NULL DEFAULT 0,
  "n" LONG NOT NULL DEFAULT 0,
  "R2_aj" DOUBLE NOT NULL DEFAULT 0,
  "Syx" DOUBLE NOT NULL DEFAULT 0,
  "Syx_pct" DOUBLE NOT NULL DEFAULT 0,
  "Escolhido" BOOLEAN NOT NULL DEFAULT 0,
  "Fator_Meyer" DOUBLE NOT NULL DEFAULT 1,
  "Problema" TEXT
);
CREATE TABLE "Estimativas" (
  "Grupo" TEXT NOT NULL,
  "Modelo" TEXT NOT NULL,
  "Arvores" LONG NOT NULL DEFAULT 0,
  "Unidade" TEXT
);
CREATE TABLE "Opcoes" (
  "Nome" TEXT NOT NULL,
  "Valor" TEXT
);
CREATE UNIQUE INDEX "Opcoes.PrimaryKey" ON "Opcoes" ("Nome");
