-- calc_am.mdb: Acumulação por unidade primária: somas (tabela 0) e valores por hectare (tabela 1).
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  "sp_amo_fisio" TEXT NOT NULL,
  @ACUMULADORES(vc SINGLE, gc SINGLE, fc LONG),
  "Nome_Vulgar" TEXT
);
CREATE UNIQUE INDEX "0.PrimaryKey" ON "0" ("sp_amo_fisio");
CREATE TABLE "1" (
  "sp_amo_fisio" TEXT NOT NULL,
  @ACUMULADORES(vc SINGLE, gc SINGLE, fc SINGLE)
);
CREATE UNIQUE INDEX "1.PrimaryKey" ON "1" ("sp_amo_fisio");
