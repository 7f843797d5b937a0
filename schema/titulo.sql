-- titulo.mdb: Linha de título dos relatórios: um registro.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "Tit" (
  "a" TEXT
);
INSERT INTO "Tit" ("a") VALUES ('');
