#include "stats/stratified_estimates.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>

#include "stats/student_t.h"

namespace stats {

namespace {

constexpr int unitsNamed = 30;  // headers listed one by one in a refusal; the rest are counted

double valueOf(const ClusterValues& v, int measure) {
    return measure == 0 ? v.vol : measure == 1 ? v.g : v.n;
}

// A whole number of primary units at or above x (a product that is whole but for its last bits
// stays whole).
qint64 unitsAtLeast(double x) {
    const double up = std::ceil(x - 1e-9);
    if (!(up < double(INT_MAX))) return INT_MAX;
    return qint64(std::max(up, 0.0));
}

// Which stratum each unit lies in, or why the run cannot be stratified.
std::vector<int> unitStrata(const StratifiedInput& in, StratifiedResult& r) {
    QHash<QString, int> byKey;
    for (size_t h = 0; h < in.strata.size(); ++h)
        byKey.insert(fielddata::stratumKey(in.strata[h].name), int(h));
    std::vector<int> of(in.sampleNumbers.size(), -1);
    QStringList unnamed, unknown;
    for (int i = 0; i < in.sampleNumbers.size(); ++i) {
        const QString named = i < in.unitStrata.size() ? in.unitStrata[i].trimmed() : QString();
        if (named.isEmpty()) {
            unnamed << in.sampleNumbers[i].trimmed();
            continue;
        }
        const auto it = byKey.constFind(fielddata::stratumKey(named));
        if (it == byKey.constEnd())
            unknown << QStringLiteral("%1 (\"%2\")").arg(in.sampleNumbers[i].trimmed(), named);
        else
            of[size_t(i)] = *it;
    }
    const auto listOf = [](const QStringList& units) {
        QStringList shown = units.mid(0, unitsNamed);
        QString text = shown.join(QStringLiteral(", "));
        if (units.size() > unitsNamed)
            text += QStringLiteral(" e mais %1").arg(units.size() - unitsNamed);
        return text;
    };
    if (!unnamed.isEmpty())
        r.refusals << QStringLiteral("%1 cabeçalho(s) sem fisionomia: UP %2.")
                          .arg(unnamed.size())
                          .arg(listOf(unnamed));
    if (!unknown.isEmpty())
        r.refusals << QStringLiteral(
                          "%1 cabeçalho(s) com fisionomia que não está no cadastro: "
                          "UP %2.")
                          .arg(unknown.size())
                          .arg(listOf(unknown));
    return of;
}

// The limits, sampling error and totals over `area` of an estimate with its mean, standard
// error and degrees of freedom.
void completeInterval(StratifiedRecord& e, double area) {
    e.t = studentT95(e.df);
    e.lower = e.mean - e.t * e.se;
    e.upper = e.mean + e.t * e.se;
    e.errorPercent = e.mean != 0 ? e.t * e.se / e.mean * 100 : 0;
    e.total = e.mean * area;
    e.lowerTotal = e.lower * area;
    e.upperTotal = e.upper * area;
}

}  // namespace

double effectiveDegrees(const std::vector<StratumRecord>& strata,
                        const std::vector<StratumMeasure>& measures) {
    double sum = 0, squares = 0, plain = 0;
    for (size_t h = 0; h < strata.size(); ++h) {
        const StratumRecord& s = strata[h];
        const double se = measures[h].se;
        const double term = s.weight * s.weight * se * se;  // a_h·s²_h
        sum += term;
        squares += term * term / double(s.n - 1);
        plain += double(s.n - 1);
    }
    return squares > 0 ? sum * sum / squares : plain;
}

VariableStrata estimateVariable(const StratifiedResult& r, const std::vector<double>& unitValues) {
    VariableStrata v;
    for (const StratumRecord& s : r.strata) {
        StratumMeasure x;
        double sum = 0;
        for (int i : s.units) sum += unitValues[size_t(i)];
        x.mean = sum / double(s.n);
        double squares = 0;
        for (int i : s.units) {
            const double dev = unitValues[size_t(i)] - x.mean;
            squares += dev * dev;
        }
        x.variance = squares / double(s.n - 1);
        x.se = std::sqrt(x.variance / double(s.n) * (1 - s.f));
        v.strata.push_back(x);
    }
    StratifiedRecord& e = v.stratified;
    double variance = 0;
    for (size_t h = 0; h < r.strata.size(); ++h) {
        const double w = r.strata[h].weight;
        e.mean += w * v.strata[h].mean;
        variance += w * w * v.strata[h].se * v.strata[h].se;
    }
    e.se = std::sqrt(variance);
    e.df = effectiveDegrees(r.strata, v.strata);
    completeInterval(e, r.area);
    return v;
}

StratifiedRecord stratumEstimate(const StratumRecord& s, const StratumMeasure& m) {
    StratifiedRecord e;
    e.mean = m.mean;
    e.se = m.se;
    e.df = double(s.n - 1);
    completeInterval(e, s.area);
    return e;
}

qint64 allocationTotal(const StratifiedResult& r, int measure, bool neyman, double requiredError,
                       double clusterArea, bool finitePopulation) {
    const qint64 least = 2 * qint64(r.strata.size());
    double spread = 0, spread2 = 0;  // Σ W_h S_h, Σ W_h S²_h
    for (const StratumRecord& s : r.strata) {
        const double v = s.measures[size_t(measure)].variance;
        spread += s.weight * std::sqrt(v);
        spread2 += s.weight * v;
    }
    const double d = requiredError / 100 * r.estimates[size_t(measure)].mean;
    if (!(spread2 > 0) || d == 0) return least;
    const double numerator = neyman ? spread * spread : spread2;
    const double N = finitePopulation && clusterArea > 0 ? r.area / clusterArea : INFINITY;
    const auto needed = [&](qint64 n) {
        const double t = studentT95(double(n - qint64(r.strata.size())));
        return t * t * numerator / (d * d + t * t * spread2 / N);
    };
    // t falls as n grows: the first n that reaches its own bound. Beyond 10 000 units t no
    // longer changes in the fourth decimal, and the bound there is taken as it is.
    constexpr qint64 scanned = 10000;
    for (qint64 n = least; n <= scanned; ++n)
        if (double(n) >= needed(n) - 1e-9) return n;
    return std::max(scanned + 1, unitsAtLeast(needed(scanned)));
}

StratifiedResult stratify(const StratifiedInput& in) {
    StratifiedResult r;
    if (in.strata.empty()) return r;
    if (in.strata.size() < 2) {
        r.refusals << QStringLiteral(
            "o cadastro de fisionomias tem uma só fisionomia; a "
            "estratificação pede duas ou mais.");
        return r;
    }
    r.refusals = fielddata::strataProblems(in.strata);
    if (!r.refusals.isEmpty()) return r;
    const std::vector<int> of = unitStrata(in, r);
    for (const fielddata::Stratum& s : in.strata) r.area += s.area;
    r.areaNote = fielddata::strataAreaNote(in.strata, in.populationArea);

    // The units of each stratum, in the order listed.
    std::vector<std::vector<int>> members(in.strata.size());
    for (size_t i = 0; i < of.size(); ++i)
        if (of[i] >= 0) members[size_t(of[i])].push_back(int(i));
    QStringList few;
    for (size_t h = 0; h < in.strata.size(); ++h)
        if (members[h].size() < 2)
            few << QStringLiteral("\"%1\" (%2 UP)")
                       .arg(in.strata[h].name.trimmed())
                       .arg(members[h].size());
    if (!few.isEmpty())
        r.refusals << QStringLiteral(
                          "fisionomia(s) com menos de 2 unidades primárias, sem "
                          "variância entre elas: %1.")
                          .arg(few.join(QStringLiteral(", ")));
    if (!r.refusals.isEmpty()) return r;

    for (size_t h = 0; h < in.strata.size(); ++h) {
        StratumRecord s;
        s.name = in.strata[h].name.trimmed();
        s.area = in.strata[h].area;
        s.weight = s.area / r.area;
        s.n = int(members[h].size());
        if (in.finitePopulation && in.clusterArea > 0)
            s.f = std::min(1.0, double(s.n) * in.clusterArea / s.area);
        s.units = std::move(members[h]);
        r.strata.push_back(std::move(s));
    }
    r.clusterArea = in.clusterArea;
    for (int m = 0; m < 3; ++m) {
        std::vector<double> values;
        values.reserve(in.units.size());
        for (const ClusterValues& u : in.units) values.push_back(valueOf(u, m));
        VariableStrata v = estimateVariable(r, values);
        for (size_t h = 0; h < r.strata.size(); ++h) r.strata[h].measures[size_t(m)] = v.strata[h];
        v.stratified.variable = stratifiedVariables[size_t(m)];
        r.estimates[size_t(m)] = v.stratified;
    }

    // Allocation of the units the required error of volume needs.
    r.proportionalTotal = r.neymanTotal = 0;
    const qint64 proportional =
        allocationTotal(r, 0, false, in.requiredError, in.clusterArea, in.finitePopulation);
    const qint64 neyman =
        allocationTotal(r, 0, true, in.requiredError, in.clusterArea, in.finitePopulation);
    double spread = 0;
    for (const StratumRecord& s : r.strata) spread += s.weight * std::sqrt(s.measures[0].variance);
    for (const StratumRecord& s : r.strata) {
        AllocationRecord a;
        a.name = s.name;
        a.proportional = std::max<qint64>(2, unitsAtLeast(double(proportional) * s.weight));
        const double share =
            spread > 0 ? s.weight * std::sqrt(s.measures[0].variance) / spread : s.weight;
        a.neyman = std::max<qint64>(2, unitsAtLeast(double(neyman) * share));
        r.proportionalTotal += a.proportional;
        r.neymanTotal += a.neyman;
        r.allocation.push_back(a);
    }

    // Per species: the stratified mean of its per-hectare values and its total.
    std::vector<const SpeciesClusters*> order;
    for (const SpeciesClusters& s : in.species) order.push_back(&s);
    std::sort(order.begin(), order.end(), [](const SpeciesClusters* x, const SpeciesClusters* y) {
        return x->code.toUtf8() < y->code.toUtf8();
    });
    for (const SpeciesClusters* s : order) {
        std::vector<ClusterValues> sums(in.strata.size());
        for (const auto& [unit, v] : s->units) {
            const int h = of[size_t(unit)];
            sums[size_t(h)].vol += v.vol;
            sums[size_t(h)].g += v.g;
            sums[size_t(h)].n += v.n;
        }
        SpeciesStratifiedRecord rec;
        rec.code = s->code;
        for (size_t h = 0; h < r.strata.size(); ++h) {
            const double w = r.strata[h].weight / double(r.strata[h].n);
            rec.volHa += w * sums[h].vol;
            rec.gHa += w * sums[h].g;
            rec.nHa += w * sums[h].n;
        }
        rec.volTotal = rec.volHa * r.area;
        r.species.push_back(rec);
    }
    r.stratified = true;
    return r;
}

}  // namespace stats
