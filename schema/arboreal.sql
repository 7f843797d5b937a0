-- arboreal.mdb: Banco principal da população: um cabeçalho por unidade amostral e o cadastro de espécies.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "Cab_Amostra" (
  "Número" TEXT,
  "Extrato" TEXT,
  "Lat_g" TEXT,
  "Lat_m" TEXT,
  "Lat_s" TEXT,
  "Lat_o" TEXT,
  "Long_g" TEXT,
  "Long_m" TEXT,
  "Long_s" TEXT,
  "Long_o" TEXT,
  "Rumo" TEXT,
  "Município" TEXT,
  "Local" TEXT,
  "Bacia" TEXT,
  "Fisionomia" TEXT,
  "Responsável" TEXT,
  "Mateiro" TEXT,
  "Histórico" TEXT,
  "Data" TEXT,
  "Manhã_Ini" TEXT,
  "Manhã_Fim" TEXT,
  "Tarde_Ini" TEXT,
  "Tarde_Fim" TEXT,
  "Zona" SHORT,
  "Topografia" SHORT,
  "Rocha" SHORT,
  "Área" DOUBLE
);
CREATE TABLE "Cad_Espécies" (
  "ID" LONG,
  "Nome_Científico" TEXT,
  "Código" TEXT,
  "Nome_Vulgar" TEXT,
  "Comercial" TEXT,
  "Densidade" DOUBLE
);
CREATE INDEX "Cad_Espécies.Código" ON "Cad_Espécies" ("Código");
