# Heights that follow known relations with noise, a third of them missing, as an independent
# check of inventario-lote alturas and recalcular.
#   Rscript alturas_conhecidas.R gerar ARVORES.csv
#     writes the trees (species, CAP, H_Com or empty, unit, US, QL);
#   Rscript alturas_conhecidas.R conferir AJUSTES.csv UNIDADES.csv B10 B11 B12 FC1 B20 B21 B22 FC2
#     compares every fit of hipsometria.mdb "Ajustes" with lm and nls on the measured trees
#     (R² adjusted, Syx and Syx % on the height in metres, the log models' estimates times
#     Meyer's factor e^(s²/2)), the chosen model with the least Syx %, and each tree without
#     height: its H_Est with the chosen fit of its species (else "*") and its Volume with the
#     volume equation at that height. Exits 1 on a difference.
args <- commandArgs(TRUE)
pi_program <- 3.14159265359
if (args[1] == "gerar") {
  set.seed(35)
  mk <- function(code, n, f, sd) {
    d <- runif(n, 16, 70)
    cap <- round(d * pi * 4) / 4  # quarters: exact in single precision
    h <- pmax(2, round((f(cap / pi_program) + rnorm(n, 0, sd)) * 4) / 4)
    data.frame(code = code, cap = cap, h = h)
  }
  t <- rbind(mk("A01", 45, function(d) 28 * (1 - exp(-0.045 * d))^1.3, 1.3),
             mk("B02", 33, function(d) exp(3.4 - 14 / d), 1.0),
             mk("C03", 14, function(d) 4 + 0.45 * d - 0.0035 * d^2, 1.2))
  t$unit <- sprintf("%04d", rep(1:4, length.out = nrow(t)))
  t$us <- rep(1:4, each = 4, length.out = nrow(t))
  t$ql <- rep(c(1, 2, 3, 1, 2), length.out = nrow(t))
  t$h[sample(nrow(t), round(nrow(t) / 3))] <- NA
  write.csv(t, args[2], row.names = FALSE, na = "")
  quit()
}
aj <- read.csv(args[2], stringsAsFactors = FALSE)
t <- read.csv(args[3], stringsAsFactors = FALSE)
B <- as.numeric(args[4:11])
t$d <- t$cap / pi_program
meas <- t[!is.na(t$h) & t$h > 0, ]
failed <- FALSE
check <- function(what, program, r, tol) {
  rel <- max(abs(program - r) / pmax(abs(r), 1e-12))
  if (!is.finite(rel) || rel > tol) {
    cat(sprintf("DIFERENÇA %s: programa %s, R %s (rel. %.2e)\n", what,
                paste(signif(program, 10), collapse = " "), paste(signif(r, 10), collapse = " "), rel))
    failed <<- TRUE
  }
  rel
}
quality <- function(h, e, p) {
  n <- length(h); sse <- sum((h - e)^2); r2 <- 1 - sse / sum((h - mean(h))^2)
  c(n, 1 - (1 - r2) * (n - 1) / (n - p), sqrt(sse / (n - p)), 100 * sqrt(sse / (n - p)) / mean(h))
}
fits <- function(s, chapman_start) {
  d <- s$d; h <- s$h; out <- list()
  m <- lm(log(h) ~ I(1 / d)); f <- exp(summary(m)$sigma^2 / 2)
  out$curtis <- c(coef(m), 0, f, quality(h, exp(fitted(m)) * f, 2))
  m <- lm(log(h) ~ log(d)); f <- exp(summary(m)$sigma^2 / 2)
  out$stoffels <- c(coef(m), 0, f, quality(h, exp(fitted(m)) * f, 2))
  m <- lm(h ~ log(d)); out$henricksen <- c(coef(m), 0, 1, quality(h, fitted(m), 2))
  m <- lm(h ~ d + I(d^2)); out$parabolico <- c(coef(m), 1, quality(h, fitted(m), 3))
  m <- lm(I(d^2 / h) ~ d + I(d^2)); out$prodan <- c(coef(m), 1, quality(h, d^2 / fitted(m), 3))
  # nls from a start away from the program's minimum; port when Gauss-Newton stalls.
  m <- tryCatch(nls(h ~ a * (1 - exp(-b * d))^c, start = chapman_start,
                    control = nls.control(maxiter = 500, tol = 1e-8, minFactor = 1e-10)),
                error = function(e) nls(h ~ a * (1 - exp(-b * d))^c, start = chapman_start,
                                        algorithm = "port",
                                        control = nls.control(maxiter = 1000, tol = 1e-10)))
  out$chapman <- c(coef(m), 1, quality(h, fitted(m), 3))
  out
}
for (g in unique(aj$Grupo)) {
  s <- if (g == "*") meas else meas[meas$code == g, ]
  pc <- aj[aj$Grupo == g & aj$Modelo == "chapman", ]
  r <- fits(s, list(a = 0.85 * pc$b0, b = 1.2 * pc$b1, c = 0.8 * pc$b2))
  for (mod in names(r)) {
    p <- aj[aj$Grupo == g & aj$Modelo == mod, ]
    rel <- check(paste(g, mod), c(p$b0, p$b1, p$b2, p$Fator_Meyer, p$n, p$R2_aj, p$Syx, p$Syx_pct),
                 r[[mod]], if (mod == "chapman") 1e-5 else 1e-9)
    cat(sprintf("%-3s %-10s n=%2d b0=%12.6f b1=%12.6f b2=%10.6f R2aj=%.4f Syx=%.3f m Syx%%=%.2f (rel. %.1e)\n",
                g, mod, r[[mod]][5], r[[mod]][1], r[[mod]][2], r[[mod]][3], r[[mod]][6],
                r[[mod]][7], r[[mod]][8], rel))
  }
  best <- names(r)[which.min(sapply(r, function(x) x[8]))]
  chosen <- aj$Modelo[aj$Grupo == g & aj$Escolhido == 1]
  if (!identical(chosen, best)) { cat("ESCOLHA", g, ": programa", chosen, ", R", best, "\n"); failed <- TRUE }
}
estimate <- function(p, d) switch(p$Modelo,
  curtis = exp(p$b0 + p$b1 / d) * p$Fator_Meyer,
  stoffels = exp(p$b0 + p$b1 * log(d)) * p$Fator_Meyer,
  henricksen = p$b0 + p$b1 * log(d), parabolico = p$b0 + p$b1 * d + p$b2 * d^2,
  prodan = d^2 / (p$b0 + p$b1 * d + p$b2 * d^2), chapman = p$b0 * (1 - exp(-p$b1 * d))^p$b2)
chosen <- aj[aj$Escolhido == 1, ]
missing <- t[is.na(t$h), ]
for (i in seq_len(nrow(missing))) {
  x <- missing[i, ]
  p <- chosen[chosen$Grupo == x$code, ]
  if (nrow(p) == 0) p <- chosen[chosen$Grupo == "*", ]
  he <- estimate(p, x$d)
  b <- if (x$d < 45) B[1:4] else B[5:8]
  check(paste("H_Est/Volume da árvore", x$no, "da unidade", x$unit), c(x$hest, x$vol),
        c(he, b[4] * b[1] * x$d^b[2] * he^b[3]), 1e-6)
}
if (any(!is.na(t$hest[!is.na(t$h)]))) { cat("H_Est numa árvore com altura medida\n"); failed <- TRUE }
cat(nrow(missing), "árvores sem altura conferidas\n")
if (failed) quit(status = 1)
