-- stat.mdb: Estatísticas: por espécie (0), da população (1), espécie × UP (2), UP × US (3), UP (4).
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.
-- Índices: "<tabela>.<nome>" (PrimaryKey, Código).

CREATE TABLE "0" (
  "sp_amo_fisio" TEXT NOT NULL,
  "Nome_Vulgar" TEXT,
  @INCLUI(colunas/estatisticas.txt)
);
CREATE UNIQUE INDEX "0.PrimaryKey" ON "0" ("sp_amo_fisio");
CREATE TABLE "1" (
  "sp_amo_fisio" TEXT NOT NULL,
  @INCLUI(colunas/estatisticas.txt),
  "GL_t" LONG NOT NULL DEFAULT 0,
  "t_Student" SINGLE NOT NULL DEFAULT 0,
  "N_UP" DOUBLE NOT NULL DEFAULT 0,
  "f_Amostral" DOUBLE NOT NULL DEFAULT 0,
  "Pop_Finita" BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "1.PrimaryKey" ON "1" ("sp_amo_fisio");
CREATE TABLE "2" (
  "sp_amo_fisio" TEXT NOT NULL,
  "Nome_Vulgar" TEXT,
  "T_Vol" DOUBLE NOT NULL DEFAULT 0,
  "T_G" DOUBLE NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "2.PrimaryKey" ON "2" ("sp_amo_fisio");
CREATE TABLE "3" (
  "sp_amo_fisio" TEXT NOT NULL,
  "Nome_Vulgar" TEXT,
  "T_Vol" DOUBLE NOT NULL DEFAULT 0,
  "T_G" DOUBLE NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "3.PrimaryKey" ON "3" ("sp_amo_fisio");
CREATE TABLE "4" (
  "sp_amo_fisio" TEXT NOT NULL,
  "ST_Vol" DOUBLE NOT NULL DEFAULT 0,
  "ST_G" DOUBLE NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "4.PrimaryKey" ON "4" ("sp_amo_fisio");
