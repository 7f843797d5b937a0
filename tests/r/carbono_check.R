# Independent check of the biomass and carbon: every tree's above-ground biomass computed here
# from its CAP, height (H_Com, else H_Est) and the wood density of its species (Chave et al. 2005 moist forest
# without height, Chave et al. 2014 with height, or the user's b0 * D^b1 * H^b2 * rho^b3) and
# compared with the column "AGB (kg)" of the exported sheet Arvores; then the trees the
# accumulation takes (a code other than Z00, a quality, a DAP class) summed per primary unit,
# and the mean per hectare, standard error, 95 % limits (t at n - 1 df), sampling error and
# totals of the biomass, carbon and CO2e estimated with R's survey package (one cluster per
# primary unit), per species and for all, compared with carbono.mdb.
# With the environment variable FPC_N (the number of primary units the area holds), the
# design carries the finite-population correction.
# Run as: Rscript carbono_check.R ARVORES.csv CADASTRO.csv CARBONO.csv N_UP M_US AREA_US
#         AREA_POP ALOMETRIA DENSIDADE_PADRAO FRACAO_C [B0 B1 B2 B3]
suppressPackageStartupMessages(library(survey))
args <- commandArgs(trailingOnly = TRUE)
trees <- read.csv2(args[1], fileEncoding = "UTF-8-BOM", check.names = FALSE,
                   colClasses = c(Unidade = "character", "Código" = "character"))
register <- read.csv(args[2], colClasses = c(Codigo = "character", Densidade = "numeric"))
carbon <- read.csv(args[3], check.names = FALSE, colClasses = c("Código" = "character"))
n <- as.integer(args[4]); m <- as.numeric(args[5]); a <- as.numeric(args[6])
area <- as.numeric(args[7]); allometry <- args[8]
rho_default <- as.numeric(args[9]); cf <- as.numeric(args[10])
b <- if (length(args) >= 14) as.numeric(args[11:14]) else c(0, 0, 0, 0)
pi_program <- 3.14159265359
fails <- 0
check <- function(what, got, want, tol = 1e-9) {
  if (length(got) != 1 || is.na(got) || abs(got - want) > tol * max(1, abs(want))) {
    cat("DIFERE:", what, "programa", got, "R", want, "\n"); fails <<- fails + 1
  }
}

# The density of each tree: the register's (first entry of a code, blanks aside), else the default.
reg <- register[!duplicated(trimws(register$Codigo)), ]
rho_of <- setNames(reg$Densidade, trimws(reg$Codigo))
rho <- unname(rho_of[trimws(trees$`Código`)])
rho[is.na(rho) | rho <= 0] <- rho_default
d <- as.numeric(as.single(trees$CAP)) / pi_program
# The measured height where one was typed (not 0), else the estimate of the height fits (H_Est,
# empty in unit files never recalculated with fits).
h <- trees$H_Com
if ("H_Est" %in% names(trees)) h <- ifelse(is.na(h) | h == 0, trees$H_Est, h)
# In single precision, as the field holds it (the sheet shows its shortest decimal).
h <- readBin(writeBin(as.numeric(h), raw(), size = 4), "numeric", size = 4, n = length(h))
agb <- switch(allometry,
  chave2005 = rho * exp(-1.499 + 2.148 * log(d) + 0.207 * log(d)^2 - 0.0281 * log(d)^3),
  chave2014 = ifelse(h > 0, 0.0673 * (rho * d^2 * h)^0.976, NA),
  usuario = b[1] * d^b[2] * (if (b[3] != 0) h^b[3] else 1) * rho^b[4])
agb[!(d > 0)] <- NA
program <- trees$`AGB (kg)`
both <- !is.na(agb) | !is.na(program)
for (i in which(both)) check(paste("AGB da árvore", trees$Unidade[i], trees$`Nº`[i]), program[i], agb[i], 1e-12)
cat(sum(both), "árvores com biomassa conferidas\n")

counted <- trimws(trees$`Código`) != "" & !is.na(trees$`Código`) & trimws(trees$`Código`) != "Z00" &
  !is.na(trees$QL) & !is.na(trees$C_CAP) & trees$C_CAP > 0
sel <- trees[counted, ]
sel$agb <- agb[counted]
sel$agb[is.na(sel$agb)] <- 0
units <- unique(trees$Unidade)
stopifnot(length(units) <= n)
estimate <- function(rows, code) {
  per_unit <- data.frame(uid = seq_len(n))
  s <- tapply(rows$agb, factor(rows$Unidade, levels = units), sum)
  s <- as.numeric(s); s[is.na(s)] <- 0
  per_unit$y <- c(s, rep(0, n - length(units))) / 1000 / (m * a)  # Mg/ha of each primary unit
  # With the finite-population correction, N primary units fit in the area (FPC_N).
  fpc_n <- Sys.getenv("FPC_N")
  des <- if (nzchar(fpc_n)) {
    svydesign(ids = ~uid, fpc = ~N, data = transform(per_unit, N = as.numeric(fpc_n)))
  } else {
    svydesign(ids = ~uid, weights = ~w, data = transform(per_unit, w = 1))
  }
  est <- svymean(~y, des)
  mean <- unname(coef(est))[1]; se <- unname(SE(est))[1]; t <- qt(0.975, degf(des))
  r <- carbon[carbon$`Código` == code, ]
  check(paste(code, "N_arvores"), r$N_arvores, nrow(rows))
  check(paste(code, "AGB_ha"), r$AGB_ha, mean)
  check(paste(code, "EP_AGB_ha"), r$EP_AGB_ha, se)
  check(paste(code, "LI_AGB_ha"), r$LI_AGB_ha, mean - t * se)
  check(paste(code, "LS_AGB_ha"), r$LS_AGB_ha, mean + t * se)
  if (se > 0) check(paste(code, "Erro_pct"), r$Erro_pct, 100 * t * se / mean)
  check(paste(code, "t_Student"), r$t_Student, t, 1e-12)
  check(paste(code, "C_ha"), r$C_ha, mean * cf)
  check(paste(code, "CO2_ha"), r$CO2_ha, mean * cf * 44 / 12)
  check(paste(code, "LI_CO2_ha"), r$LI_CO2_ha, (mean - t * se) * cf * 44 / 12)
  check(paste(code, "AGB_total"), r$AGB_total, mean * area)
  check(paste(code, "LI_AGB_total"), r$LI_AGB_total, (mean - t * se) * area)
  check(paste(code, "LS_AGB_total"), r$LS_AGB_total, (mean + t * se) * area)
  check(paste(code, "C_total"), r$C_total, mean * area * cf)
  check(paste(code, "CO2_total"), r$CO2_total, mean * area * cf * 44 / 12)
}
codes <- sort(unique(sel$`Código`))
if (!identical(sort(setdiff(carbon$`Código`, "*")), codes)) {
  cat("DIFERE: espécies\n"); fails <- fails + 1
}
for (code in codes) estimate(sel[sel$`Código` == code, ], code)
estimate(sel, "*")
if (fails > 0) quit(status = 1)
cat("biomassa e carbono conferidos com survey:", length(codes), "espécies e o total\n")
