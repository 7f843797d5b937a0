# Checks the biomass, carbon and CO2e per stratum of carbono.mdb ("Estratos") against R's survey
# package (svydesign with the strata and one cluster per primary unit, svyby per stratum,
# svymean and svytotal for the stratified population) and an independent computation of
# Satterthwaite's degrees of freedom, t, the limits, the sampling error and the totals, to 1e-9.
# Run by tests/lote/estratos.sh with the folder of the CSV files it exported:
#   unidades_agb.csv (UP, estrato, agb: Mg of the primary unit), estratos.csv (Fisionomia, Area),
#   carbono_estratos.csv (carbono.mdb "Estratos"), parametros.csv (finita, area_up, erro),
#   fracao.csv (Fracao_carbono).
suppressPackageStartupMessages(library(survey))
args <- commandArgs(trailingOnly = TRUE)
dir <- args[1]
rd <- function(f) read.csv(file.path(dir, f), sep = "|", stringsAsFactors = FALSE,
                          encoding = "UTF-8")
units <- rd("unidades_agb.csv")
strata <- rd("estratos.csv")
stored <- rd("carbono_estratos.csv")
par <- rd("parametros.csv")
cf <- rd("fracao.csv")$Fracao_carbono[1]
finite <- par$finita[1] == 1
area_up <- par$area_up[1]
A <- sum(strata$Area)
units$y <- units$agb / area_up  # Mg/ha of each primary unit
units$A_h <- strata$Area[match(units$estrato, strata$Fisionomia)]
units$n_h <- ave(units$y, units$estrato, FUN = length)
units$w <- units$A_h / units$n_h
units$N_h <- units$A_h / area_up
design <- if (finite) {
  svydesign(ids = ~UP, strata = ~estrato, weights = ~w, fpc = ~N_h, data = units)
} else {
  svydesign(ids = ~UP, strata = ~estrato, weights = ~w, data = units)
}
problems <- character(0)
near <- function(what, got, want, tol = 1e-9) {
  if (length(got) != 1 || !isTRUE(abs(got - want) <= tol * max(1, abs(want))))
    problems <<- c(problems, sprintf("%s: gravado %.12g, esperado %.12g", what, got, want))
}
co2 <- cf * 44 / 12
check_row <- function(what, r, mean, se, df, area) {
  t <- qt(0.975, df)
  near(paste(what, "AGB_ha"), r$AGB_ha, mean)
  near(paste(what, "EP_AGB_ha"), r$EP_AGB_ha, se)
  near(paste(what, "GL_t"), r$GL_t, df)
  near(paste(what, "t_Student"), r$t_Student, t)
  near(paste(what, "LI_AGB_ha"), r$LI_AGB_ha, mean - t * se)
  near(paste(what, "LS_AGB_ha"), r$LS_AGB_ha, mean + t * se)
  near(paste(what, "Erro_pct"), r$Erro_pct, 100 * t * se / mean)
  near(paste(what, "C_ha"), r$C_ha, mean * cf)
  near(paste(what, "EP_C_ha"), r$EP_C_ha, se * cf)
  near(paste(what, "LI_C_ha"), r$LI_C_ha, (mean - t * se) * cf)
  near(paste(what, "LS_CO2_ha"), r$LS_CO2_ha, (mean + t * se) * co2)
  near(paste(what, "CO2_ha"), r$CO2_ha, mean * co2)
  near(paste(what, "EP_CO2_ha"), r$EP_CO2_ha, se * co2)
  near(paste(what, "AGB_total"), r$AGB_total, mean * area)
  near(paste(what, "LI_AGB_total"), r$LI_AGB_total, (mean - t * se) * area)
  near(paste(what, "LS_AGB_total"), r$LS_AGB_total, (mean + t * se) * area)
  near(paste(what, "C_total"), r$C_total, mean * area * cf)
  near(paste(what, "LS_C_total"), r$LS_C_total, (mean + t * se) * area * cf)
  near(paste(what, "CO2_total"), r$CO2_total, mean * area * co2)
  near(paste(what, "LI_CO2_total"), r$LI_CO2_total, (mean - t * se) * area * co2)
}

# Per stratum: survey's domain estimates, t at n_h - 1 degrees of freedom, totals over A_h.
by <- svyby(~y, ~estrato, design, svymean)
by_total <- svyby(~y, ~estrato, design, svytotal)
for (k in seq_len(nrow(strata))) {
  h <- strata$Fisionomia[k]
  r <- stored[stored$Fisionomia == h, ]
  if (nrow(r) != 1) { problems <- c(problems, paste("fisionomia ausente:", h)); next }
  n_h <- sum(units$estrato == h)
  near(paste(h, "n"), r$n, n_h)
  near(paste(h, "Área"), r$`Área`, strata$Area[k])
  check_row(h, r, by[h, "y"], by[h, "se"], n_h - 1, strata$Area[k])
  near(paste(h, "total (survey)"), r$AGB_total, by_total[h, "y"])
}
# The stratified population ("*"): survey's mean, SE and total; Satterthwaite's df.
m <- svymean(~y, design)
tot <- svytotal(~y, design)
s <- do.call(rbind, lapply(split(units, units$estrato), function(d) {
  n <- nrow(d)
  data.frame(n = n, W = d$A_h[1] / A, s2 = var(d$y),
             f = if (finite) n * area_up / d$A_h[1] else 0)
}))
g <- s$W^2 * (1 - s$f) / s$n
df <- sum(g * s$s2)^2 / sum((g * s$s2)^2 / (s$n - 1))
r <- stored[stored$Fisionomia == "*", ]
if (nrow(r) != 1) {
  problems <- c(problems, "linha * ausente")
} else {
  near("* n", r$n, nrow(units))
  check_row("*", r, coef(m)[[1]], SE(m)[[1]], df, A)
  near("* total (survey)", r$AGB_total, coef(tot)[[1]])
  near("* EP do total (survey)", (r$LS_AGB_total - r$LI_AGB_total) / (2 * r$t_Student),
       SE(tot)[[1]])
}
if (nrow(stored) != nrow(strata) + 1) problems <- c(problems, "linhas a mais em Estratos")
if (length(problems) > 0) {
  cat(problems, sep = "\n")
  quit(status = 1)
}
cat("survey: biomassa, carbono e CO2 de ", nrow(strata), " estratos e da estratificada conferem\n",
    sep = "")
