# A cubage of solids whose volumes are known exactly, as an independent check of
# inventario-lote cubagem: paraboloids (the cross-section area falls linearly with the height,
# so Smalian, Huber and Newton are all exact) and cones (Newton exact), two of them with the
# commercial height between two sections (the diameter there interpolated linearly).
#   Rscript cubagem_solidos.R gerar PREFIXO
#     writes PREFIXO_d.csv (DAP, d_secao), PREFIXO_c.csv (CAP, c_secao: the same trees) and
#     PREFIXO_solidos.csv (the solids);
#   Rscript cubagem_solidos.R conferir PREFIXO_solidos.csv SECOES.csv ARVORES.csv AJUSTES.csv MINIMO
#     compares every section area and Smalian piece, every tree's volumes with the exact ones
#     and with Smalian computed here, and the Schumacher–Hall fits with lm. Exits 1 on a
#     difference.
args <- commandArgs(TRUE)
number <- function(x) gsub(".", ",", formatC(x, digits = 15, format = "g"), fixed = TRUE)
if (args[1] == "gerar") {
  set.seed(36)
  rows <- list(); solids <- list()
  for (i in 1:26) {
    dap <- if (i <= 13) runif(1, 15, 44) else runif(1, 46, 90)
    kind <- c("paraboloide", "cone")[1 + i %% 2]
    hc <- 2 * sample(4:10, 1); ht <- hc + runif(1, 2, 10)
    d0 <- if (kind == "cone") dap / (1 - 1.3 / ht) else dap / sqrt(1 - 1.3 / ht)
    dia <- function(h) if (kind == "cone") d0 * (1 - h / ht) else d0 * sqrt(1 - h / ht)
    between <- i %in% c(5, 18)
    hs <- if (between) c(0:hc, hc + 1) else 0:hc
    hcom <- if (between) hc - 0.4 else hc
    for (k in seq_along(hs))
      rows[[length(rows) + 1]] <- data.frame(
        id = sprintf("T%02d", i), dap = if (k == 1) number(dap) else "",
        cap = if (k == 1) number(pi * dap) else "", h = if (k == 1) number(hcom) else "",
        hs = number(hs[k]), d = number(dia(hs[k])), c = number(pi * dia(hs[k])))
    solids[[i]] <- data.frame(id = sprintf("T%02d", i), kind, dap, hcom, d0, ht, between)
  }
  r <- do.call(rbind, rows)
  writeLines(c("Árvore;DAP;Altura;h_secao;d_secao", paste(r$id, r$dap, r$h, r$hs, r$d, sep = ";")),
             paste0(args[2], "_d.csv"))
  writeLines(c("Arvore;CAP;Altura;h_secao;c_secao", paste(r$id, r$cap, r$h, r$hs, r$c, sep = ";")),
             paste0(args[2], "_c.csv"))
  write.csv(do.call(rbind, solids), paste0(args[2], "_solidos.csv"), row.names = FALSE)
  quit()
}
solids <- read.csv(args[2]); sec <- read.csv(args[3]); arv <- read.csv(args[4])
aj <- read.csv(args[5]); minimum <- as.integer(args[6])
names(sec)[1] <- "Arvore"; names(arv)[1] <- "Arvore"
failed <- FALSE
check <- function(what, program, r, tol) {
  rel <- max(abs(program - r) / pmax(abs(r), 1e-12))
  if (!is.finite(rel) || rel > tol) {
    cat(sprintf("DIFERENÇA %s: programa %s, R %s (rel. %.2e)\n", what,
                paste(signif(program, 12), collapse = " "), paste(signif(r, 12), collapse = " "), rel))
    failed <<- TRUE
  }
}
g <- function(d) pi * d^2 / 40000
V <- numeric(nrow(solids))
for (i in seq_len(nrow(solids))) {
  t <- solids[i, ]; s <- sec[sec$Arvore == t$id, ]; a <- arv[arv$Arvore == t$id, ]
  dia <- function(h) if (t$kind == "cone") t$d0 * (1 - h / t$ht) else t$d0 * sqrt(1 - h / t$ht)
  check(paste(t$id, "g_secao"), s$g_secao, g(dia(s$h_secao)), 1e-10)
  h <- s$h_secao[s$h_secao <= t$hcom + 1e-9]; d <- dia(h)
  if (max(h) < t$hcom - 1e-9) {
    above <- s$h_secao[length(h) + 1]
    d <- c(d, d[length(d)] + (t$hcom - max(h)) / (above - max(h)) * (dia(above) - d[length(d)]))
    h <- c(h, t$hcom)
  }
  pieces <- (g(d[-length(d)]) + g(d[-1])) / 2 * diff(h)
  check(paste(t$id, "V_Smalian das seções"), s$V_Smalian,
        c(pieces, rep(0, nrow(s) - length(pieces))), 1e-10)
  V[i] <- sum(pieces)
  exact <- if (t$kind == "cone")
    pi / 40000 * t$d0^2 * t$ht / 3 * (1 - (1 - t$hcom / t$ht)^3) else
    pi / 40000 * t$d0^2 * (t$hcom - t$hcom^2 / (2 * t$ht))
  check(paste(t$id, "V_Smalian"), a$V_Smalian, V[i], 1e-10)
  if (t$between) {
    if (!is.na(a$V_Huber) || !is.na(a$V_Newton)) {
      cat(t$id, ": Huber e Newton sem toras iguais\n"); failed <- TRUE
    }
  } else if (t$kind == "paraboloide") {
    check(paste(t$id, "volumes exatos"), c(a$V_Smalian, a$V_Huber, a$V_Newton), rep(exact, 3), 1e-10)
  } else {
    check(paste(t$id, "Newton exato"), a$V_Newton, exact, 1e-10)
  }
}
dat <- data.frame(V = V, D = solids$dap, H = solids$hcom)
ranges <- if (sum(dat$D < 45) >= minimum && sum(dat$D >= 45) >= minimum)
  list("<45" = dat$D < 45, ">=45" = dat$D >= 45) else list(todas = rep(TRUE, nrow(dat)))
for (f in names(ranges)) {
  x <- dat[ranges[[f]], ]
  m <- lm(log(V) ~ log(D) + log(H), data = x)
  meyer <- exp(summary(m)$sigma^2 / 2); e <- meyer * exp(fitted(m)); n <- nrow(x)
  sse <- sum((x$V - e)^2); r2 <- 1 - sse / sum((x$V - mean(x$V))^2)
  r <- c(coef(m), n, 1 - (1 - r2) * (n - 1) / (n - 3), 100 * sqrt(sse / (n - 3)) / mean(x$V),
         meyer, sqrt(sse / (n - 3)))
  p <- aj[aj$Faixa == f, ]
  if (nrow(p) != 1) { cat("falta o ajuste", f, "\n"); failed <- TRUE; next }
  check(paste("ajuste", f), c(p$b0, p$b1, p$b2, p$n, p$R2_aj, p$Syx_pct, p$Meyer, p$Syx), r, 1e-9)
  cat(sprintf("%-5s n=%d b0=%.6f b1=%.6f b2=%.6f R2aj=%.4f Syx%%=%.2f Meyer=%.6f\n",
              f, n, r[1], r[2], r[3], r[5], r[6], r[7]))
}
if (nrow(aj) != length(ranges)) { cat("ajustes a mais:", aj$Faixa, "\n"); failed <- TRUE }
if (failed) quit(status = 1)
