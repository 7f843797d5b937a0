#include "models/least_squares.h"

#include <cmath>

namespace models {

LinearFit fitLinear(const Eigen::MatrixXd& X, const Eigen::VectorXd& y) {
    LinearFit fit;
    fit.n = int(X.rows());
    fit.p = int(X.cols());
    if (fit.n <= fit.p) {
        fit.problem = QStringLiteral("%1 observações para %2 coeficientes: são necessárias mais")
                          .arg(fit.n)
                          .arg(fit.p);
        return fit;
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(X);
    if (qr.rank() < fit.p) {
        fit.problem = QStringLiteral("as variáveis do modelo são linearmente dependentes nestes dados");
        return fit;
    }
    fit.coefficients = qr.solve(y);
    fit.fitted = X * fit.coefficients;
    fit.residuals = y - fit.fitted;
    fit.sse = fit.residuals.squaredNorm();
    fit.residualVariance = fit.sse / double(fit.n - fit.p);
    fit.ok = true;
    return fit;
}

double meyerFactor(const LinearFit& logFit) {
    return std::exp(logFit.residualVariance / 2.0);
}

FitQuality fitQuality(const std::vector<double>& observed, const std::vector<double>& estimated,
                      int parameters) {
    FitQuality q;
    q.n = int(observed.size());
    if (q.n == 0 || q.n <= parameters || estimated.size() != observed.size()) return q;
    double mean = 0;
    for (double v : observed) mean += v;
    mean /= q.n;
    double sse = 0, sst = 0;
    for (int i = 0; i < q.n; ++i) {
        const double e = observed[i] - estimated[i];
        sse += e * e;
        const double d = observed[i] - mean;
        sst += d * d;
    }
    q.r2 = sst > 0 ? 1.0 - sse / sst : 0.0;
    q.r2Adjusted = 1.0 - (1.0 - q.r2) * double(q.n - 1) / double(q.n - parameters);
    q.syx = std::sqrt(sse / double(q.n - parameters));
    q.syxPercent = mean != 0 ? 100.0 * q.syx / mean : 0.0;
    return q;
}

}  // namespace models
