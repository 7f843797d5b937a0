#include "models/volume_equation.h"

#include <cmath>

#include "models/least_squares.h"
#include "store/error.h"

namespace models {

namespace {

VolumeFit fitRange(const QString& range, const std::vector<VolumeObservation>& all,
                   const std::vector<size_t>& members) {
    VolumeFit fit;
    fit.range = range;
    fit.trees = members;
    fit.n = int(members.size());
    for (size_t i : members)
        if (!(all[i].dap > 0 && all[i].height > 0 && all[i].volume > 0)) {
            fit.problem = QStringLiteral(
                "uma árvore tem DAP, altura ou volume que não é maior "
                "que zero (o modelo usa seus logaritmos)");
            return fit;
        }
    Eigen::MatrixXd X(members.size(), 3);
    Eigen::VectorXd y(members.size());
    for (size_t k = 0; k < members.size(); ++k) {
        const VolumeObservation& t = all[members[k]];
        X(Eigen::Index(k), 0) = 1;
        X(Eigen::Index(k), 1) = std::log(t.dap);
        X(Eigen::Index(k), 2) = std::log(t.height);
        y(Eigen::Index(k)) = std::log(t.volume);
    }
    const LinearFit linear = fitLinear(X, y);
    if (!linear.ok) {
        fit.problem = linear.problem;
        return fit;
    }
    fit.b0 = linear.coefficients(0);
    fit.b1 = linear.coefficients(1);
    fit.b2 = linear.coefficients(2);
    fit.meyer = meyerFactor(linear);
    std::vector<double> observed;
    for (size_t i : members) {
        observed.push_back(all[i].volume);
        fit.estimated.push_back(estimatedVolume(fit, all[i].dap, all[i].height));
    }
    const FitQuality q = fitQuality(observed, fit.estimated, 3);
    fit.r2Adjusted = q.r2Adjusted;
    fit.syx = q.syx;
    fit.syxPercent = q.syxPercent;
    fit.ok = true;
    return fit;
}

}  // namespace

double estimatedVolume(const VolumeFit& fit, double dap, double height) {
    return fit.meyer * std::exp(fit.b0) * std::pow(dap, fit.b1) * std::pow(height, fit.b2);
}

std::vector<VolumeFit> fitVolumeEquations(const std::vector<VolumeObservation>& trees,
                                          int treesPerRange) {
    std::vector<size_t> below, above, all;
    for (size_t i = 0; i < trees.size(); ++i) {
        (trees[i].dap < volumeBranchDap ? below : above).push_back(i);
        all.push_back(i);
    }
    if (int(below.size()) >= treesPerRange && int(above.size()) >= treesPerRange)
        return {fitRange(rangeBelow, trees, below), fitRange(rangeAbove, trees, above)};
    return {fitRange(rangeAll, trees, all)};
}

fielddata::VolumeCoefficients coefficientsOf(const std::vector<VolumeFit>& fits) {
    fielddata::VolumeCoefficients c;
    bool below = false, above = false;
    for (const VolumeFit& f : fits) {
        if (!f.ok)
            throw store::Error(QStringLiteral("O ajuste da faixa %1 falhou (%2): não há "
                                              "coeficientes para gravar.")
                                   .arg(f.range, f.problem));
        if (f.range != rangeAbove) {
            c.b10 = std::exp(f.b0), c.b11 = f.b1, c.b12 = f.b2, c.fc1 = f.meyer;
            below = true;
        }
        if (f.range != rangeBelow) {
            c.b20 = std::exp(f.b0), c.b21 = f.b1, c.b22 = f.b2, c.fc2 = f.meyer;
            above = true;
        }
    }
    if (!below || !above)
        throw store::Error(QStringLiteral("Não há ajuste da equação de volume para gravar."));
    return c;
}

}  // namespace models
