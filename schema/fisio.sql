-- fisio.mdb: Cadastro das fisionomias (tipos de vegetação) da área.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "Geral" (
  "Bacia" TEXT,
  "Fisionomia" TEXT,
  "Área" DOUBLE
);
CREATE TABLE "Area" (
  "Bacia" TEXT,
  "Área" DOUBLE
);
CREATE TABLE "Município" (
  "Município" TEXT,
  "Área" DOUBLE
);
CREATE TABLE "Local" (
  "Local" TEXT,
  "Área" DOUBLE
);
