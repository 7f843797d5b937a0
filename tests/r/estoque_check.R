# Independent check of the commercial stock: the trees of every unit read again, the commercial
# ones selected here (register's Comercial "Sim", CAP / pi at least the cutting diameter, a
# commercial quality, a tree the accumulation takes: a code other than Z00, a DAP class), the
# per-hectare value of each primary unit formed per species, and the mean, standard error, 95 %
# limits (t at n - 1 df), sampling error and total estimated with R's survey package (one
# cluster per primary unit), then compared with estoque.mdb.
# Run as: Rscript estoque_check.R ARVORES.csv CADASTRO.csv ESTOQUE.csv N_UP M_US AREA_US AREA_POP DAP_MIN QUALIDADES
suppressPackageStartupMessages(library(survey))
args <- commandArgs(trailingOnly = TRUE)
trees <- read.csv(args[1], colClasses = c(UP = "character", Codigo = "character"))
register <- read.csv(args[2], colClasses = "character")
stock <- read.csv(args[3], check.names = FALSE, colClasses = c("Código" = "character"))
n <- as.integer(args[4]); m <- as.numeric(args[5]); a <- as.numeric(args[6])
area <- as.numeric(args[7]); dmin <- as.numeric(args[8])
qualities <- as.integer(strsplit(args[9], ",")[[1]])
commercial <- register$Codigo[tolower(register$Comercial) %in% c("sim", "s", "1", "x")]
pi_program <- 3.14159265359
sel <- trees[trees$Codigo %in% commercial & trimws(trees$Codigo) != "Z00" & trees$C_CAP > 0 &
             trees$QL %in% qualities & trees$CAP / pi_program >= dmin, ]
units <- unique(trees$UP)
stopifnot(length(units) <= n)
fails <- 0
check <- function(what, got, want, tol = 1e-9) {
  if (length(got) != 1 || is.na(got) || abs(got - want) > tol * max(1, abs(want))) {
    cat("DIFERE:", what, "programa", got, "R", want, "\n"); fails <<- fails + 1
  }
}
estimate <- function(rows, code) {
  per_unit <- data.frame(UP = c(units, rep("(vazia)", n - length(units))))
  per_unit$uid <- seq_len(n)
  v <- tapply(rows$Volume, factor(rows$UP, levels = units), sum)
  g <- tapply(rows$Area_Basal, factor(rows$UP, levels = units), sum)
  cnt <- tapply(rep(1, nrow(rows)), factor(rows$UP, levels = units), sum)
  pad <- function(x) { x <- as.numeric(x); x[is.na(x)] <- 0; c(x, rep(0, n - length(units))) }
  per_unit$v <- pad(v) / (m * a); per_unit$g <- pad(g) / (m * a); per_unit$n <- pad(cnt) / (m * a)
  d <- svydesign(ids = ~uid, weights = ~w, data = transform(per_unit, w = 1))
  est <- svymean(~v + g + n, d)
  se <- SE(est)[["v"]]
  t <- qt(0.975, degf(d))
  r <- stock[stock$`Código` == code, ]
  check(paste(code, "V_ha"), r$V_ha, coef(est)[["v"]])
  check(paste(code, "G_ha"), r$G_ha, coef(est)[["g"]])
  check(paste(code, "N_ha"), r$N_ha, coef(est)[["n"]])
  check(paste(code, "EP_V_ha"), r$EP_V_ha, se)
  check(paste(code, "LI_V_ha"), r$LI_V_ha, coef(est)[["v"]] - t * se)
  check(paste(code, "LS_V_ha"), r$LS_V_ha, coef(est)[["v"]] + t * se)
  check(paste(code, "Erro_pct"), r$Erro_pct, 100 * t * se / coef(est)[["v"]])
  check(paste(code, "V_total"), r$V_total, coef(est)[["v"]] * area)
  check(paste(code, "LI_V_total"), r$LI_V_total, (coef(est)[["v"]] - t * se) * area)
  check(paste(code, "LS_V_total"), r$LS_V_total, (coef(est)[["v"]] + t * se) * area)
}
codes <- sort(unique(sel$Codigo))
if (!identical(sort(setdiff(stock$`Código`, "*")), codes)) {
  cat("DIFERE: espécies comerciais\n"); fails <- fails + 1
}
for (code in codes) estimate(sel[sel$Codigo == code, ], code)
estimate(sel, "*")
if (fails > 0) quit(status = 1)
cat("estoque comercial conferido com survey:", length(codes), "espécies e o total\n")
