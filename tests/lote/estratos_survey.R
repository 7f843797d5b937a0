# Checks the stratified estimates of estratos.mdb against R's survey package and an independent
# computation of Satterthwaite's degrees of freedom, t, the limits, the totals and the
# allocation. Run by tests/lote/estratos.sh with the folder of the CSV files it exported:
#   unidades.csv (UP, estrato, vol, g, n: per hectare), estratos.csv (Fisionomia, Area),
#   estratificada.csv, estratos_mdb.csv, alocacao.csv, parametros.csv (finita, area_up, erro).
suppressPackageStartupMessages(library(survey))
args <- commandArgs(trailingOnly = TRUE)
dir <- args[1]
rd <- function(f) read.csv(file.path(dir, f), sep = "|", stringsAsFactors = FALSE,
                          encoding = "UTF-8")
units <- rd("unidades.csv")
strata <- rd("estratos.csv")
stored <- rd("estratificada.csv")
stored_strata <- rd("estratos_mdb.csv")
alloc <- rd("alocacao.csv")
par <- rd("parametros.csv")
finite <- par$finita[1] == 1
area_up <- par$area_up[1]
E <- par$erro[1]
A <- sum(strata$Area)
units$A_h <- strata$Area[match(units$estrato, strata$Fisionomia)]
units$n_h <- ave(units$vol, units$estrato, FUN = length)
units$w <- units$A_h / units$n_h  # each UP stands for A_h / n_h hectares
units$N_h <- units$A_h / area_up  # primary units that fit in the stratum
if (finite) {
  design <- svydesign(ids = ~UP, strata = ~estrato, weights = ~w, fpc = ~N_h, data = units)
} else {
  design <- svydesign(ids = ~UP, strata = ~estrato, weights = ~w, data = units)
}
problems <- character(0)
near <- function(what, got, want, tol = 1e-6) {
  if (!isTRUE(abs(got - want) <= tol * max(1, abs(want))))
    problems <<- c(problems, sprintf("%s: gravado %.10g, esperado %.10g", what, got, want))
}
vars <- c(vol = "Volume", g = "Área basal", n = "Árvores")
for (v in names(vars)) {
  row <- stored[stored$Variavel == vars[[v]], ]
  f <- as.formula(paste0("~", v))
  m <- svymean(f, design)
  tot <- svytotal(f, design)
  near(paste(v, "média (survey)"), row$Media, coef(m)[[1]])
  near(paste(v, "EP (survey)"), row$EP, SE(m)[[1]])
  near(paste(v, "total (survey)"), row$Total, coef(tot)[[1]])
  # Independent: per stratum mean, variance, weights, Satterthwaite's degrees of freedom.
  s <- do.call(rbind, lapply(split(units, units$estrato), function(d) {
    n <- nrow(d); A_h <- d$A_h[1]
    f_h <- if (finite) n * area_up / A_h else 0
    data.frame(estrato = d$estrato[1], n = n, W = A_h / A, y = mean(d[[v]]),
               s2 = var(d[[v]]), f = f_h)
  }))
  g <- s$W^2 * (1 - s$f) / s$n
  V <- sum(g * s$s2)
  df <- V^2 / sum((g * s$s2)^2 / (s$n - 1))
  t <- qt(0.975, df)
  mean_st <- sum(s$W * s$y)
  near(paste(v, "GL"), row$GL, df)
  near(paste(v, "t"), row$t, t)
  near(paste(v, "LI"), row$LI, mean_st - t * sqrt(V))
  near(paste(v, "LS"), row$LS, mean_st + t * sqrt(V))
  near(paste(v, "erro %"), row$Erro_pct, t * sqrt(V) / mean_st * 100)
  near(paste(v, "LI total"), row$LI_Total, (mean_st - t * sqrt(V)) * A)
  near(paste(v, "LS total"), row$LS_Total, (mean_st + t * sqrt(V)) * A)
  ep_col <- c(vol = "EP_Vol_ha", g = "EP_G_ha", n = "EP_N_ha")[[v]]
  mean_col <- c(vol = "Media_Vol_ha", g = "Media_G_ha", n = "Media_N_ha")[[v]]
  for (k in seq_len(nrow(s))) {
    r <- stored_strata[stored_strata$Fisionomia == s$estrato[k], ]
    near(paste(v, s$estrato[k], "n"), r$n, s$n[k])
    near(paste(v, s$estrato[k], "média"), r[[mean_col]], s$y[k])
    near(paste(v, s$estrato[k], "EP"), r[[ep_col]], sqrt(s$s2[k] / s$n[k] * (1 - s$f[k])))
  }
  if (v == "vol") {
    # Allocation for the half-width E % of the mean, t at n - H degrees of freedom.
    H <- nrow(s); S <- sqrt(s$s2); d <- E / 100 * mean_st
    N <- if (finite) A / area_up else Inf
    total_for <- function(num) {
      for (n in (2 * H):100000) {
        tt <- qt(0.975, n - H)
        if (n >= tt^2 * num / (d^2 + tt^2 * sum(s$W * s$s2) / N) - 1e-9) return(n)
      }
    }
    n_prop <- total_for(sum(s$W * s$s2))
    n_ney <- total_for(sum(s$W * S)^2)
    for (k in seq_len(H)) {
      r <- alloc[alloc$Fisionomia == s$estrato[k], ]
      near(paste(s$estrato[k], "n proporcional"), r$n_proporcional,
           max(2, ceiling(n_prop * s$W[k] - 1e-9)))
      near(paste(s$estrato[k], "n Neyman"), r$n_Neyman,
           max(2, ceiling(n_ney * s$W[k] * S[k] / sum(s$W * S) - 1e-9)))
    }
  }
}
if (length(problems) > 0) {
  cat(problems, sep = "\n")
  quit(status = 1)
}
cat("survey: ", nrow(strata), " estratos conferem\n", sep = "")
