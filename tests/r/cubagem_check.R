# Independent check of a cubage: the sheet read again in R, every section's Smalian volume and
# every tree's Smalian, Huber and Newton volumes formed here, Schumacher–Hall fitted by lm() per
# range of DAP (10 trees each, else one fit), and all compared with what the program stored.
# Run as: Rscript cubagem_check.R CUBAGEM.csv SECOES.csv ARVORES.csv AJUSTES.csv [MINIMO]
# (the last three exported from cubagem.mdb by sqlite3 -csv -header).
args <- commandArgs(trailingOnly = TRUE)
sheet <- read.csv2(args[1], fileEncoding = "UTF-8", check.names = FALSE)
names(sheet) <- c("arvore", "dap", "altura", "h", "d")
secoes <- read.csv(args[2], check.names = FALSE)
arvores <- read.csv(args[3], check.names = FALSE)
ajustes <- read.csv(args[4], check.names = FALSE)
minimum <- if (length(args) >= 5) as.integer(args[5]) else 10
fails <- 0
check <- function(what, got, want, tol = 1e-9) {
  bad <- abs(got - want) > tol * pmax(1, abs(want))
  if (any(is.na(bad)) || any(bad)) {
    cat("DIFERE:", what, "programa", got[which(bad | is.na(bad))[1]],
        "R", want[which(bad | is.na(bad))[1]], "\n")
    fails <<- fails + 1
  }
}
g <- function(d) pi * d^2 / 40000
ids <- unique(sheet$arvore)
tree <- data.frame(arvore = ids, dap = NA, altura = NA, smalian = NA, huber = NA, newton = NA)
section_smalian <- c()
for (k in seq_along(ids)) {
  s <- sheet[sheet$arvore == ids[k], ]
  s <- s[order(s$h), ]
  dap <- s$dap[!is.na(s$dap)][1]; hc <- s$altura[!is.na(s$altura)][1]
  h <- s$h; d <- s$d
  keep <- h <= hc + 0.005
  ph <- h[keep]; pd <- d[keep]
  if (any(!keep) && max(ph) < hc - 0.005) {
    above <- which(!keep)[1]; below <- max(which(keep))
    pd <- c(pd, d[below] + (hc - h[below]) / (h[above] - h[below]) * (d[above] - d[below]))
    ph <- c(ph, hc)
  }
  pieces <- (g(pd[-length(pd)]) + g(pd[-1])) / 2 * diff(ph)
  per_section <- rep(0, nrow(s)); per_section[seq_along(pieces)] <- pieces
  section_smalian <- c(section_smalian, per_section)
  tree$dap[k] <- dap; tree$altura[k] <- hc; tree$smalian[k] <- sum(pieces)
  n <- length(ph)
  if (n >= 3 && n %% 2 == 1) {
    b <- seq(1, n - 2, by = 2)
    if (all(abs(ph[b + 1] - (ph[b] + ph[b + 2]) / 2) <= 0.005)) {
      L <- ph[b + 2] - ph[b]
      tree$huber[k] <- sum(g(pd[b + 1]) * L)
      tree$newton[k] <- sum((g(pd[b]) + 4 * g(pd[b + 1]) + g(pd[b + 2])) / 6 * L)
    }
  }
}
check("V_Smalian das seções", secoes$V_Smalian, section_smalian)
check("V_Smalian das árvores", arvores$V_Smalian, tree$smalian)
check("V_Huber", ifelse(is.na(arvores$V_Huber), -1, arvores$V_Huber), ifelse(is.na(tree$huber), -1, tree$huber))
check("V_Newton", ifelse(is.na(arvores$V_Newton), -1, arvores$V_Newton), ifelse(is.na(tree$newton), -1, tree$newton))

fit_range <- function(rows, label) {
  m <- lm(log(smalian) ~ log(dap) + log(altura), data = tree[rows, ])
  s2 <- sum(residuals(m)^2) / df.residual(m)
  meyer <- exp(s2 / 2)
  est <- meyer * exp(fitted(m))
  obs <- tree$smalian[rows]
  n <- length(obs)
  r2 <- 1 - sum((obs - est)^2) / sum((obs - mean(obs))^2)
  syx <- sqrt(sum((obs - est)^2) / (n - 3))
  a <- ajustes[ajustes$Faixa == label, ]
  check(paste("b0..b2", label), c(a$b0, a$b1, a$b2), unname(coef(m)), 1e-8)
  check(paste("n", label), a$n, n)
  check(paste("Meyer", label), a$Meyer, meyer, 1e-8)
  check(paste("R2_aj", label), a$R2_aj, 1 - (1 - r2) * (n - 1) / (n - 3), 1e-8)
  check(paste("Syx_pct", label), a$Syx_pct, 100 * syx / mean(obs), 1e-8)
}
below <- which(tree$dap < 45); above <- which(tree$dap >= 45)
if (length(below) >= minimum && length(above) >= minimum) {
  fit_range(below, "<45"); fit_range(above, ">=45")
} else {
  fit_range(seq_len(nrow(tree)), "todas")
}
if (fails > 0) quit(status = 1)
cat("cubagem conferida com R:", nrow(tree), "árvores,", nrow(secoes), "seções,", nrow(ajustes), "ajuste(s)\n")
