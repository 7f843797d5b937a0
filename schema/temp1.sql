-- temp1.mdb: Copiado com cada população; nenhuma operação o abre.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  "Nº" SHORT,
  "US" SHORT,
  "Piq" SHORT,
  "Código" TEXT,
  "CAP" SINGLE,
  "H_Com" SINGLE,
  "QL" SHORT,
  "Observações" TEXT,
  "Volume" SINGLE,
  "Area_Basal" SINGLE,
  "C_CAP" SHORT,
  "Nome_Vulgar" TEXT
);
