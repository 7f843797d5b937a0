-- calc_sp.mdb: Copiado com cada população; nenhuma operação o abre.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  "sp_amo_fisio" TEXT NOT NULL,
  @ACUMULADORES(vc SINGLE, gc SINGLE, fc LONG),
  "Nome_Vulgar" TEXT,
  "tv" SINGLE NOT NULL DEFAULT 0,
  "tg" SINGLE NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "0.PrimaryKey" ON "0" ("sp_amo_fisio");
