-- temp.mdb: Tabela de árvores vazia: destino neutro da fonte de árvores enquanto outra unidade é aberta.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  @INCLUI(colunas/arvores.txt)
);
