-- estrutura.mdb: Estrutura da floresta e suficiência amostral, refeitas por cada processamento:
-- fitossociologia por espécie (FA, FR: frequência por subparcela; FA_UP, FR_UP: por
-- conglomerado), diversidade (QM: quociente de mistura de Jentsch, S/N), distribuição por
-- classe de DAP e suficiência.
-- Tipos declarados: TEXT, MEMO, SINGLE (precisão simples), DOUBLE, SHORT (16 bits), LONG (32 bits), BOOLEAN.

CREATE TABLE "Fitossociologia" (
  "Código" TEXT NOT NULL,
  "Nome_Vulgar" TEXT,
  "Nome_Científico" TEXT,
  "N" LONG NOT NULL DEFAULT 0,
  "DA" DOUBLE NOT NULL DEFAULT 0,
  "DR" DOUBLE NOT NULL DEFAULT 0,
  "FA" DOUBLE NOT NULL DEFAULT 0,
  "FR" DOUBLE NOT NULL DEFAULT 0,
  "DoA" DOUBLE NOT NULL DEFAULT 0,
  "DoR" DOUBLE NOT NULL DEFAULT 0,
  "IVC" DOUBLE NOT NULL DEFAULT 0,
  "IVI" DOUBLE NOT NULL DEFAULT 0,
  "FA_UP" DOUBLE NOT NULL DEFAULT 0,
  "FR_UP" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Diversidade" (
  "S" LONG NOT NULL DEFAULT 0,
  "N" LONG NOT NULL DEFAULT 0,
  "H" DOUBLE NOT NULL DEFAULT 0,
  "C" DOUBLE NOT NULL DEFAULT 0,
  "J" DOUBLE NOT NULL DEFAULT 0,
  "QM" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Distribuicao" (
  "Código" TEXT NOT NULL,
  "Classe" SHORT NOT NULL DEFAULT 0,
  "Limite_Inf" DOUBLE NOT NULL DEFAULT 0,
  "Limite_Sup" DOUBLE NOT NULL DEFAULT 0,
  "N_ha" DOUBLE NOT NULL DEFAULT 0,
  "G_ha" DOUBLE NOT NULL DEFAULT 0,
  "V_ha" DOUBLE NOT NULL DEFAULT 0
);
CREATE TABLE "Suficiencia" (
  "Variavel" TEXT NOT NULL,
  "CV" DOUBLE NOT NULL DEFAULT 0,
  "E_alvo" DOUBLE NOT NULL DEFAULT 0,
  "n_medido" LONG NOT NULL DEFAULT 0,
  "n_necessario" LONG NOT NULL DEFAULT 0,
  "Suficiente" BOOLEAN NOT NULL DEFAULT 0
);
