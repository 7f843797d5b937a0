#include "models/height_models.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unsupported/Eigen/NonLinearOptimization>

namespace models {

namespace {

struct ModelText {
    HeightModel model;
    const char* name;
    const char* title;
    const char* formula;
    int parameters;
};

const ModelText modelTexts[] = {
    {HeightModel::Curtis, "curtis", "Curtis", "ln h = b0 + b1·(1/d)", 2},
    {HeightModel::Stoffels, "stoffels", "Stoffels", "ln h = b0 + b1·ln d", 2},
    {HeightModel::Henricksen, "henricksen", "Henricksen", "h = b0 + b1·ln d", 2},
    {HeightModel::Parabolic, "parabolico", "Parabólico", "h = b0 + b1·d + b2·d²", 3},
    {HeightModel::Prodan, "prodan", "Prodan", "d²/h = b0 + b1·d + b2·d²", 3},
    {HeightModel::Chapman, "chapman", "Chapman–Richards", "h = b0·(1 − e^(−b1·d))^b2", 3},
};

const ModelText& textOf(HeightModel model) {
    for (const ModelText& t : modelTexts)
        if (t.model == model) return t;
    return modelTexts[0];
}

bool logModel(HeightModel model) {
    return model == HeightModel::Curtis || model == HeightModel::Stoffels;
}

// The row of the design matrix of a linear model at diameter d (intercept first).
void designRow(HeightModel model, double d, Eigen::MatrixXd& X, int row) {
    X(row, 0) = 1;
    switch (model) {
        case HeightModel::Curtis:
            X(row, 1) = 1.0 / d;
            break;
        case HeightModel::Stoffels:
        case HeightModel::Henricksen:
            X(row, 1) = std::log(d);
            break;
        case HeightModel::Parabolic:
        case HeightModel::Prodan:
            X(row, 1) = d;
            X(row, 2) = d * d;
            break;
        case HeightModel::Chapman:
            break;
    }
}

// The response a linear model is fitted on.
double response(HeightModel model, const HeightSample& t) {
    switch (model) {
        case HeightModel::Curtis:
        case HeightModel::Stoffels:
            return std::log(t.h);
        case HeightModel::Prodan:
            return t.d * t.d / t.h;
        default:
            return t.h;
    }
}

// Residuals and quality on the height scale, from the coefficients; a tree whose estimate is
// not a positive finite height makes the fit fail (Prodan's denominator can reach 0 inside
// the data).
bool judge(HeightFit& fit, const std::vector<HeightSample>& trees) {
    std::vector<double> observed, estimated;
    observed.reserve(trees.size());
    estimated.reserve(trees.size());
    fit.residuals.clear();
    for (const HeightSample& t : trees) {
        const std::optional<double> e = estimateHeight(fit.coefficients, t.d);
        if (!e) {
            fit.problem = QStringLiteral("o modelo não dá altura positiva em DAP = %1 cm")
                              .arg(QString::number(t.d, 'f', 1));
            return false;
        }
        observed.push_back(t.h);
        estimated.push_back(*e);
        fit.residuals.push_back(t.h - *e);
    }
    fit.quality = fitQuality(observed, estimated, heightModelParameters(fit.coefficients.model));
    fit.n = fit.quality.n;
    return true;
}

HeightFit fitLinearModel(HeightModel model, const std::vector<HeightSample>& trees) {
    HeightFit fit;
    fit.coefficients.model = model;
    const int n = int(trees.size());
    const int p = heightModelParameters(model);
    Eigen::MatrixXd X(n, p);
    Eigen::VectorXd y(n);
    for (int i = 0; i < n; ++i) {
        designRow(model, trees[size_t(i)].d, X, i);
        y(i) = response(model, trees[size_t(i)]);
    }
    const LinearFit lf = fitLinear(X, y);
    fit.n = n;
    if (!lf.ok) {
        fit.problem = lf.problem;
        return fit;
    }
    fit.coefficients.b0 = lf.coefficients(0);
    fit.coefficients.b1 = lf.coefficients(1);
    if (p > 2) fit.coefficients.b2 = lf.coefficients(2);
    fit.coefficients.meyer = logModel(model) ? meyerFactor(lf) : 1.0;
    fit.ok = judge(fit, trees);
    return fit;
}

// Chapman–Richards' residuals a·(1 − e^(−b·d))^c − h and their Jacobian, for Eigen's
// Levenberg–Marquardt (the MINPACK lmder method). A step to b ≤ 0 or a negative base
// stops the search (the start is then counted as not converging).
struct ChapmanResiduals {
    using Scalar = double;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;

    const std::vector<HeightSample>& trees;

    int inputs() const { return 3; }
    int values() const { return int(trees.size()); }

    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
        for (size_t i = 0; i < trees.size(); ++i) {
            const double u = 1.0 - std::exp(-x(1) * trees[i].d);
            if (!(u > 0)) return -1;
            f(Eigen::Index(i)) = x(0) * std::pow(u, x(2)) - trees[i].h;
        }
        return 0;
    }
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
        for (size_t i = 0; i < trees.size(); ++i) {
            const double d = trees[i].d;
            const double e = std::exp(-x(1) * d);
            const double u = 1.0 - e;
            if (!(u > 0)) return -1;
            const double uc = std::pow(u, x(2));
            const auto r = Eigen::Index(i);
            J(r, 0) = uc;
            J(r, 1) = x(0) * x(2) * std::pow(u, x(2) - 1.0) * d * e;
            J(r, 2) = x(0) * uc * std::log(u);
        }
        return 0;
    }
};

bool converged(int status) {
    using S = Eigen::LevenbergMarquardtSpace::Status;
    return status == S::RelativeReductionTooSmall || status == S::RelativeErrorTooSmall ||
           status == S::RelativeErrorAndReductionTooSmall || status == S::CosinusTooSmall ||
           status == S::XtolTooSmall || status == S::FtolTooSmall || status == S::GtolTooSmall;
}

// Starting values: the asymptote a little above the tallest tree; with c = 1 the model is
// −ln(1 − h/a) = b·d, a line through the origin whose slope starts b. Other asymptotes and
// shapes are tried when the search from the first start does not converge; the start that
// converges to the least sum of squares is kept.
HeightFit fitChapman(const std::vector<HeightSample>& trees) {
    HeightFit fit;
    fit.coefficients.model = HeightModel::Chapman;
    fit.n = int(trees.size());
    if (fit.n <= 3) {
        fit.problem =
            QStringLiteral("%1 árvores para 3 coeficientes: são necessárias mais").arg(fit.n);
        return fit;
    }
    double hMax = 0;
    for (const HeightSample& t : trees) hMax = std::max(hMax, t.h);

    double bestSse = std::numeric_limits<double>::infinity();
    Eigen::VectorXd best;
    for (const double aScale : {1.1, 1.3, 1.6, 2.5}) {
        const double a = aScale * hMax;
        double sxy = 0, sxx = 0;
        for (const HeightSample& t : trees) {
            const double y = -std::log(1.0 - std::min(t.h / a, 0.99));
            sxy += y * t.d;
            sxx += t.d * t.d;
        }
        const double b = sxx > 0 ? sxy / sxx : 0.05;
        for (const double c : {1.0, 1.5, 0.7, 2.5}) {
            Eigen::VectorXd x(3);
            x << a, b, c;
            ChapmanResiduals functor{trees};
            Eigen::LevenbergMarquardt<ChapmanResiduals> lm(functor);
            lm.parameters.ftol = 1e-14;
            lm.parameters.xtol = 1e-14;
            lm.parameters.maxfev = 4000;
            const int status = lm.minimize(x);
            if (!converged(status) || !x.allFinite() || !(x(0) > 0) || !(x(1) > 0) || !(x(2) > 0))
                continue;
            Eigen::VectorXd f(trees.size());
            Eigen::MatrixXd J(trees.size(), 3);
            if (functor(x, f) != 0 || functor.df(x, J) != 0) continue;
            // Coefficients the trees cannot tell apart (one diameter for all, say): the
            // Jacobian at the minimum has lost rank, as nls's "singular gradient".
            Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(J);
            qr.setThreshold(1e-10);
            if (qr.rank() < 3) continue;
            const double sse = f.squaredNorm();
            if (sse < bestSse) {
                bestSse = sse;
                best = x;
            }
        }
        if (best.size() == 3) break;
    }
    if (best.size() != 3) {
        fit.problem = QStringLiteral("o método de Levenberg–Marquardt não convergiu");
        return fit;
    }
    fit.coefficients.b0 = best(0);
    fit.coefficients.b1 = best(1);
    fit.coefficients.b2 = best(2);
    fit.ok = judge(fit, trees);
    return fit;
}

}  // namespace

QString heightModelName(HeightModel model) {
    return QString::fromUtf8(textOf(model).name);
}

QString heightModelTitle(HeightModel model) {
    return QString::fromUtf8(textOf(model).title);
}

QString heightModelFormula(HeightModel model) {
    return QString::fromUtf8(textOf(model).formula);
}

std::optional<HeightModel> heightModelNamed(const QString& name) {
    for (const ModelText& t : modelTexts)
        if (name.trimmed().compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.model;
    return std::nullopt;
}

QString heightModelNames() {
    QStringList names;
    for (const ModelText& t : modelTexts) names << QString::fromUtf8(t.name);
    return names.join(QStringLiteral(", "));
}

int heightModelParameters(HeightModel model) {
    return textOf(model).parameters;
}

std::optional<double> estimateHeight(const HeightCoefficients& c, double d) {
    if (!(d > 0) || !std::isfinite(d)) return std::nullopt;
    double h = 0;
    switch (c.model) {
        case HeightModel::Curtis:
            h = std::exp(c.b0 + c.b1 / d) * c.meyer;
            break;
        case HeightModel::Stoffels:
            h = std::exp(c.b0 + c.b1 * std::log(d)) * c.meyer;
            break;
        case HeightModel::Henricksen:
            h = c.b0 + c.b1 * std::log(d);
            break;
        case HeightModel::Parabolic:
            h = c.b0 + c.b1 * d + c.b2 * d * d;
            break;
        case HeightModel::Prodan: {
            const double denominator = c.b0 + c.b1 * d + c.b2 * d * d;
            if (!(denominator > 0)) return std::nullopt;
            h = d * d / denominator;
            break;
        }
        case HeightModel::Chapman:
            h = c.b0 * std::pow(1.0 - std::exp(-c.b1 * d), c.b2);
            break;
    }
    if (!std::isfinite(h) || !(h > 0)) return std::nullopt;
    return h;
}

HeightFit fitHeightModel(HeightModel model, const std::vector<HeightSample>& trees) {
    for (const HeightSample& t : trees)
        if (!(t.d > 0) || !(t.h > 0) || !std::isfinite(t.d) || !std::isfinite(t.h)) {
            HeightFit fit;
            fit.coefficients.model = model;
            fit.n = int(trees.size());
            fit.problem = QStringLiteral("há árvore com DAP ou altura menor ou igual a 0");
            return fit;
        }
    return model == HeightModel::Chapman ? fitChapman(trees) : fitLinearModel(model, trees);
}

int bestHeightFit(const std::vector<HeightFit>& fits) {
    int best = -1;
    for (int i = 0; i < int(fits.size()); ++i)
        if (fits[size_t(i)].ok && (best < 0 || fits[size_t(i)].quality.syxPercent <
                                                   fits[size_t(best)].quality.syxPercent))
            best = i;
    return best;
}

}  // namespace models
