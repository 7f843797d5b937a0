-- temp1.mdb: Copiado com cada população; nenhuma operação o abre.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  @INCLUI(colunas/arvores.txt)
);
