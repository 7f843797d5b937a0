-- calc_ha.mdb: Tabela por hectare esvaziada por cada processamento (só o registro de reserva).
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  "sp_amo_fisio" TEXT NOT NULL,
  @ACUMULADORES(vc SINGLE, gc SINGLE, fc SINGLE),
  "Nome_Vulgar" TEXT
);
CREATE UNIQUE INDEX "0.PrimaryKey" ON "0" ("sp_amo_fisio");
