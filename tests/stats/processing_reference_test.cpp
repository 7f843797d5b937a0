// Random populations processed, and every stored value of every result table compared with a
// plain walk written from the description of the tables: records kept in maps by key, updated
// tree by tree and record by record in the byte order of their keys, single-precision fields
// held as floats, each record carrying the parts of its key. The population mean per hectare and
// its standard error are also compared with the textbook estimator of one-stage cluster sampling
// (the one a survey package uses).

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <map>
#include <string>

#include "processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "stats/student_t.h"

using namespace processingtest;

namespace {

// A square as the program forms it (x * x): std::pow may round differently in a build
// without optimisation.
double squared(double x) {
    return x * x;
}

// ---- the plain walk -------------------------------------------------------------------------

struct CalcRec {  // calc.mdb "0", calc_am "0", calc_am "1", calc_fis "0"
    std::string name;
    bool hasName = false;
    float v[49]{}, g[49]{};
    double f[49]{};  // counts (LONG) or per-hectare frequencies (SINGLE, held as float below)
    float tv = 0, tg = 0;
    std::string code, number, us;  // the parts of a calc.mdb "0" key
};

struct StatRec {
    std::string name;
    std::string within;               // the key of the record a stat.mdb "2" or "3" record adds to
    std::map<std::string, double> f;  // every numeric field by name
};

struct Walk {
    std::map<std::string, CalcRec> calc, am0, am1, fis, ha;
    std::map<std::string, StatRec> s0, s1, s2, s3, s4;
};

int cellOf(int c, int q) {
    return (c - 1) * 4 + q;
}  // 1-based: vc1q1 → 1

void statistics(StatRec& r, const std::string& M, double n, double m, double f) {
    auto& x = r.f;
    const double dfe = n - 1, dfd = (m - 1) * n, dft = m * n - 1;
    x["x_" + M] = x["T_" + M] / (m * n);
    x["x_" + M + "_ha"] = x["x_" + M] * f;
    x["SQ_e_" + M] = x["TT_" + M + "_2"] / m - squared(x["T_" + M]) / (m * n);
    x["SQ_d_" + M] = x["T_" + M + "_2"] - x["TT_" + M + "_2"] / m;
    x["SQ_t_" + M] = x["T_" + M + "_2"] - squared(x["T_" + M]) / (m * n);
    x["QM_e_" + M] = x["SQ_e_" + M] / dfe;
    x["QM_d_" + M] = x["SQ_d_" + M] / dfd;
    x["QM_t_" + M] = x["SQ_t_" + M] / dft;
    x["s2_e_" + M] = (x["QM_e_" + M] - x["QM_d_" + M]) / m;
    x["s2_d_" + M] = x["QM_d_" + M];
    x["s2_t_" + M] = x["s2_e_" + M] + x["s2_d_" + M];
    x["s2_" + M + "_ha"] = x["s2_t_" + M] * squared(f);
}

// No standard error: the interval is the mean itself.
void noVariation(StatRec& r, const std::string& M, double A) {
    auto& x = r.f;
    x["sx_" + M + "_ha"] = x["le_" + M] = 0;
    x["li_" + M + "_ha"] = x["ls_" + M + "_ha"] = x["x_" + M + "_ha"];
    x["T_li_" + M + "_ha"] = x["T_ls_" + M + "_ha"] = x["x_" + M + "_ha"] * A;
}

void branch(StatRec& r, const std::string& M, double n, double m, double A, double t) {
    auto& x = r.f;
    if (x["s2_" + M + "_ha"] > 0) {
        x["s_" + M + "_ha"] = std::sqrt(x["s2_" + M + "_ha"]);
        x["cv_" + M] = x["s_" + M + "_ha"] / x["x_" + M + "_ha"] * 100;
        if (M == "Vol") {
            x["r_Vol"] = x["s2_e_Vol"] / (x["s2_e_Vol"] + x["s2_d_Vol"]);
            x["r_G"] = x["s2_e_G"] / (x["s2_e_G"] + x["s2_d_G"]);
        }
        x["vx_" + M + "_ha"] = x["s2_" + M + "_ha"] / (m * n) * (1 + x["r_" + M] * (m - 1));
        if (x["vx_" + M + "_ha"] > 0) {
            x["sx_" + M + "_ha"] = std::sqrt(x["vx_" + M + "_ha"]);
            x["li_" + M + "_ha"] = x["x_" + M + "_ha"] - t * x["sx_" + M + "_ha"];
            x["ls_" + M + "_ha"] = x["x_" + M + "_ha"] + t * x["sx_" + M + "_ha"];
            x["T_li_" + M + "_ha"] = x["li_" + M + "_ha"] * A;
            x["T_ls_" + M + "_ha"] = x["ls_" + M + "_ha"] * A;
            x["le_" + M] = t * x["sx_" + M + "_ha"] / x["x_" + M + "_ha"] * 100;
        } else {
            noVariation(r, M, A);
        }
    } else {
        for (const char* k : {"s_%_ha", "cv_%", "r_%", "vx_%_ha"}) {
            std::string s = k;
            s.replace(s.find('%'), 1, M);
            x[s] = 0;
        }
        noVariation(r, M, A);
    }
    x["T_m_" + M + "_ha"] = x["x_" + M + "_ha"] * A;
}

// Phase D or H on one record: a new record's r_G is 0.
void allStatistics(StatRec& r, double n, double m, double f, double A, double t) {
    r.f["r_G"] = 0;
    statistics(r, "Vol", n, m, f);
    statistics(r, "G", n, m, f);
    branch(r, "Vol", n, m, A, t);
    branch(r, "G", n, m, A, t);
}

struct Tree {
    QVariant n, us, code, ql, cCap;
    float volume, basalArea;
    QString name;
};

struct Population {
    QString tag;
    QStringList numbers;
    std::vector<std::vector<Tree>> trees;  // per unit, in table order
    int m = 4;
    double areaUs = 0.25, areaPop = 1000;
};

Walk walk(const Population& p) {
    Walk w;
    const float A = float(p.m * p.areaUs);
    for (int c = 0; c < p.numbers.size(); ++c) {
        const std::string number = p.numbers[c].toStdString();
        const std::string amKey = p.tag.toStdString() + "\\" + p.numbers[c].trimmed().toStdString();
        for (const Tree& t : p.trees[c]) {
            if (!t.ql.isValid() || !t.cCap.isValid() || !t.code.isValid()) continue;
            const QString code = t.code.toString().trimmed();  // "AB " is "AB"
            if (code.isEmpty() || t.cCap.toInt() <= 0 || code == "Z00") continue;
            const int cell = cellOf(t.cCap.toInt(), t.ql.toInt());
            const std::string key =
                code.toStdString() + "_" + number + "_" + std::to_string(t.us.toInt());
            const std::string fisKey = amKey + "_" + code.toStdString();
            for (auto* table : {&w.calc, &w.am0}) {
                const std::string& k = table == &w.calc ? key : amKey;
                auto [it, created] = table->try_emplace(k);
                if (created) {
                    it->second.name = t.name.toStdString();
                    it->second.hasName = true;
                    it->second.code = code.toStdString();
                    it->second.number = number;
                    it->second.us = std::to_string(t.us.toInt());
                }
                it->second.v[cell] = it->second.v[cell] + t.volume;
                it->second.g[cell] = it->second.g[cell] + t.basalArea;
                it->second.f[cell] += 1;
            }
            const float qv = float(double(t.volume) / A), qg = float(double(t.basalArea) / A),
                        qf = float(1.0 / A);
            for (auto* table : {&w.am1, &w.fis}) {
                const std::string& k = table == &w.am1 ? amKey : fisKey;
                auto [it, created] = table->try_emplace(k);
                if (created && table == &w.fis) {
                    it->second.name = t.name.toStdString();
                    it->second.hasName = true;
                }
                it->second.v[cell] = it->second.v[cell] + qv;
                it->second.g[cell] = it->second.g[cell] + qg;
                it->second.f[cell] = float(float(it->second.f[cell]) + qf);
            }
        }
    }
    w.am1[" "];
    w.ha[" "];
    // Removal of the placeholders: keys that end with a blank.
    for (auto* table : {&w.calc, &w.fis, &w.am0})
        for (auto it = table->begin(); it != table->end();)
            it = it->first.back() == ' ' ? table->erase(it) : std::next(it);
    // The class and quality totals, then the records of no tree, basal area or volume.
    for (auto& [k, r] : w.calc) {
        for (auto [fields, total] : {std::pair{r.v, &r.tv}, std::pair{r.g, &r.tg}}) {
            float running = float(double(fields[1]) + fields[2] + fields[3] + fields[4]);
            for (int c = 2; c <= 12; ++c)
                running = float(double(running) + fields[cellOf(c, 1)] + fields[cellOf(c, 2)] +
                                fields[cellOf(c, 3)] + fields[cellOf(c, 4)]);
            *total = running;
        }
    }
    const auto empty = [](const CalcRec& r) {
        if (r.tv != 0 || r.tg != 0) return false;
        for (double count : r.f)
            if (count != 0) return false;
        return true;
    };
    for (auto it = w.calc.begin(); it != w.calc.end();)
        it = empty(it->second) ? w.calc.erase(it) : std::next(it);

    // Statistics.
    const double n = p.numbers.size(), m = p.m, f = 1 / p.areaUs, Apop = p.areaPop;
    // t at the between-unit degrees of freedom n − 1, the quantile checked against an
    // independent one below.
    const double t = stats::studentT95(n - 1);
    const std::string tag = p.tag.toStdString();
    for (auto* table : {&w.s0, &w.s1, &w.s2, &w.s3, &w.s4}) (*table)[" "];
    for (const auto& [k, r] : w.calc) {  // A
        auto [it, created] = w.s2.try_emplace(tag + "_" + r.code + "_" + r.number);
        if (created) it->second.name = r.name;
        it->second.within = tag + "_" + r.code;
        it->second.f["T_Vol"] += r.tv;
        it->second.f["T_G"] += r.tg;
    }
    for (const auto& [k, r] : w.calc) {  // B
        auto [it, created] = w.s0.try_emplace(tag + "_" + r.code);
        if (created) it->second.name = r.name;
        it->second.f["T_Vol"] += r.tv;
        it->second.f["T_G"] += r.tg;
        it->second.f["T_Vol_2"] += squared(double(r.tv));
        it->second.f["T_G_2"] += squared(double(r.tg));
    }
    for (const auto& [k, r] : w.s2) {  // C
        StatRec& s = w.s0.at(k == " " ? k : r.within);
        s.f["TT_Vol_2"] += squared(r.f.count("T_Vol") ? r.f.at("T_Vol") : 0.0);
        s.f["TT_G_2"] += squared(r.f.count("T_G") ? r.f.at("T_G") : 0.0);
    }
    w.s0.erase(" ");  // D
    for (auto& [k, r] : w.s0) allStatistics(r, n, m, f, Apop, t);
    for (const auto& [k, r] : w.calc) {  // E
        auto [it, created] = w.s3.try_emplace(tag + "_" + r.number + "_" + r.us);
        if (created) it->second.name = r.name;
        it->second.within = tag + "_" + r.number;
        it->second.f["T_Vol"] += r.tv;
        it->second.f["T_G"] += r.tg;
    }
    for (auto& [k, r] : w.s3) {  // F
        StatRec& s = w.s1[tag];
        s.f["T_Vol"] += r.f["T_Vol"];
        s.f["T_G"] += r.f["T_G"];
        s.f["T_Vol_2"] += squared(r.f["T_Vol"]);
        s.f["T_G_2"] += squared(r.f["T_G"]);
    }
    for (auto& [k, r] : w.s3) {  // G
        StatRec& s = w.s4[k == " " ? k : r.within];
        s.f["ST_Vol"] += r.f["T_Vol"];
        s.f["ST_G"] += r.f["T_G"];
    }
    w.s1.erase(" ");  // H
    for (auto& [k, r] : w.s4) {
        w.s1.at(tag).f["TT_Vol_2"] += squared(r.f["ST_Vol"]);
        w.s1.at(tag).f["TT_G_2"] += squared(r.f["ST_G"]);
    }
    for (auto& [k, r] : w.s1) {
        allStatistics(r, n, m, f, Apop, t);
        r.f["GL_t"] = n - 1;
        r.f["t_Student"] = float(t);
        r.f["N_UP"] = Apop / (m * p.areaUs);
        r.f["f_Amostral"] = n / (Apop / (m * p.areaUs));
        r.f["Pop_Finita"] = 0;
    }
    return w;
}

// The 0,975 quantile of Student's t with `df` degrees of freedom: the density integrated by
// Simpson's rule from 0 and the point where the integral reaches 0,475 found by bisection.
double studentQuantile(double df) {
    const double c =
        std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2)) / std::sqrt(df * M_PI);
    const auto density = [&](double x) { return c * std::pow(1 + x * x / df, -(df + 1) / 2); };
    const auto integral = [&](double x) {
        const int steps = 4000;
        const double h = x / steps;
        double sum = density(0) + density(x);
        for (int i = 1; i < steps; ++i) sum += density(i * h) * (i % 2 ? 4 : 2);
        return sum * h / 3;
    };
    double lo = 0, hi = 20;
    while (hi - lo > 1e-9) {
        const double mid = (lo + hi) / 2;
        (integral(mid) < 0.475 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// ---- random populations ---------------------------------------------------------------------

Population randomPopulation(QRandomGenerator& rng) {
    Population p;
    p.m = 2 + rng.bounded(4);
    const double areas[] = {0.1, 0.25, 0.3, 0.5, 0.125};
    p.areaUs = areas[rng.bounded(5)];
    p.areaPop = 100 + rng.bounded(50000);
    const int n = 2 + rng.bounded(12);
    // Half the populations have numbers of different lengths and codes one of which begins
    // another, and some of their codes and numbers hold the "_" that joins the parts of a key.
    const bool mixed = rng.bounded(2) == 1;
    while (p.numbers.size() < n) {
        QString number = QString::number(1 + rng.bounded(mixed ? 99 : 9999));
        if (!mixed)
            number = number.rightJustified(4, '0');
        else if (rng.bounded(4) == 0)
            number += QStringLiteral("_%1").arg(rng.bounded(3));
        if (!p.numbers.contains(number)) p.numbers << number;
    }
    const char* plainCodes[] = {"MMB", "ANG", "ACA", "CUM", "IPE", "JAT", "Z00", "AB ", " ", "ÇÃO"};
    const char* mixedCodes[] = {"MMB", "AB", "AB2", "AB_2", "A_B", "ABC", "Z00", "AB ", " ", "A"};
    const char* const* codes = mixed ? mixedCodes : plainCodes;
    for (int c = 0; c < n; ++c) {
        std::vector<Tree> trees;
        const int count = rng.bounded(5) == 0 ? 0 : rng.bounded(60);
        for (int i = 0; i < count; ++i) {
            Tree t;
            t.n = i + 1;
            t.us = 1 + int(rng.bounded(p.m));
            t.code = rng.bounded(40) == 0 ? QVariant() : QVariant(QString(codes[rng.bounded(10)]));
            t.ql = rng.bounded(30) == 0 ? QVariant() : QVariant(1 + int(rng.bounded(4)));
            t.cCap = int(rng.bounded(13));
            // Volumes of a few significant digits and of full single precision.
            t.volume = rng.bounded(3) == 0 ? float(rng.bounded(100)) / 8
                                           : float(rng.generateDouble() * 12);
            t.basalArea = float(rng.generateDouble() * 1.5);
            t.name = rng.bounded(10) == 0 ? QString("") : t.code.toString() + " nome";
            trees.push_back(t);
        }
        p.trees.push_back(trees);
    }
    return p;
}

QString write(const QString& parent, Population& p) {
    const QString pop = makePopulation(parent, p.numbers, p.m, p.areaUs, p.areaPop);
    p.tag = QFileInfo(pop).fileName();
    for (int c = 0; c < p.numbers.size(); ++c) {
        std::vector<MeasuredTree> trees;
        for (const Tree& t : p.trees[c])
            trees.push_back({t.n, t.us, t.code, t.ql, t.cCap, t.volume, t.basalArea, t.name});
        addMeasuredTrees(pop, p.numbers[c], trees);
    }
    return pop;
}

void expectCalc(const std::map<std::string, CalcRec>& expected, const QString& path,
                const QString& table, bool withName, bool withTotals) {
    const auto stored = recordsByKey(path, table);
    ASSERT_EQ(stored.size(), expected.size()) << path.toStdString() << " " << table.toStdString();
    for (const auto& [key, r] : expected) {
        const QString k = QString::fromStdString(key);
        ASSERT_TRUE(stored.count(k)) << key;
        const Record& s = stored.at(k);
        if (withName && key != " ") {
            EXPECT_EQ(s.at("Nome_Vulgar").toString().toStdString(), r.name) << key;
        }
        for (int c = 1; c <= 12; ++c)
            for (int q = 1; q <= 4; ++q) {
                const QString suffix = QString("%1q%2").arg(c).arg(q);
                const int cell = cellOf(c, q);
                EXPECT_EQ(s.at("vc" + suffix).toDouble(), double(r.v[cell]))
                    << key << " vc" << cell;
                EXPECT_EQ(s.at("gc" + suffix).toDouble(), double(r.g[cell]))
                    << key << " gc" << cell;
                EXPECT_EQ(s.at("fc" + suffix).toDouble(), r.f[cell]) << key << " fc" << cell;
            }
        if (withTotals) {
            EXPECT_EQ(s.at("tv").toDouble(), double(r.tv)) << key;
            EXPECT_EQ(s.at("tg").toDouble(), double(r.tg)) << key;
        }
    }
}

void expectStat(const std::map<std::string, StatRec>& expected, const QString& path,
                const QString& table, bool withName) {
    const auto stored = recordsByKey(path, table);
    ASSERT_EQ(stored.size(), expected.size()) << table.toStdString();
    for (const auto& [key, r] : expected) {
        const QString k = QString::fromStdString(key);
        ASSERT_TRUE(stored.count(k)) << key;
        const Record& s = stored.at(k);
        if (withName && key != " ") {
            EXPECT_EQ(s.at("Nome_Vulgar").toString().toStdString(), r.name) << key;
        }
        for (const auto& [field, value] : s) {
            if (field == "sp_amo_fisio" || field == "Nome_Vulgar") continue;
            const auto e = r.f.find(field.toStdString());
            const double want = e == r.f.end() ? 0.0 : e->second;
            EXPECT_EQ(value.toDouble(), want) << key << " " << field.toStdString();
        }
    }
}

}  // namespace

class ProcessingReference : public testing::TestWithParam<int> {};

TEST_P(ProcessingReference, EveryStoredValueIsThatOfThePlainWalk) {
    QRandomGenerator rng{quint32(GetParam())};
    testsupport::TempFolder dir;
    Population p = randomPopulation(rng);
    const QString pop = write(dir.path(), p);
    const auto summary = stats::processPopulation(store::Population(pop),
                                                  stats::sampleUnitNumbers(store::Population(pop)),
                                                  fielddata::processingVariables(variables(pop)));
    const Walk w = walk(p);

    expectCalc(w.calc, store::fileIn(pop, "calc.mdb"), "0", true, true);
    expectCalc(w.am0, store::fileIn(pop, "calc_am.mdb"), "0", true, false);
    expectCalc(w.am1, store::fileIn(pop, "calc_am.mdb"), "1", false, false);
    expectCalc(w.fis, store::fileIn(pop, "calc_fis.mdb"), "0", true, false);
    expectCalc(w.ha, store::fileIn(pop, "calc_ha.mdb"), "0", false, false);
    expectStat(w.s0, store::fileIn(pop, "stat.mdb"), "0", true);
    expectStat(w.s1, store::fileIn(pop, "stat.mdb"), "1", false);
    expectStat(w.s2, store::fileIn(pop, "stat.mdb"), "2", true);
    expectStat(w.s3, store::fileIn(pop, "stat.mdb"), "3", true);
    expectStat(w.s4, store::fileIn(pop, "stat.mdb"), "4", false);

    // One-stage cluster sampling: the mean of the clusters' values per hectare and the
    // standard error sd / √n, computed in two passes from the primary-unit totals.
    for (const char* M : {"Vol", "G"}) {
        std::vector<double> perHa;
        for (const QString& number : p.numbers) {
            const auto it = w.s4.find(p.tag.toStdString() + "_" + number.toStdString());
            const double total = it == w.s4.end() ? 0.0 : it->second.f.at(std::string("ST_") + M);
            perHa.push_back(total / (p.m * p.areaUs));
        }
        const double n = perHa.size();
        double mean = 0;
        for (double y : perHa) mean += y / n;
        double ss = 0;
        for (double y : perHa) ss += (y - mean) * (y - mean);
        const double se = std::sqrt(ss / (n - 1) / n);
        const auto& s = std::string(M) == "Vol" ? summary.population.vol : summary.population.g;
        EXPECT_NEAR(s.x_ha, mean, 1e-9 * std::max(1.0, std::fabs(mean))) << M;
        EXPECT_NEAR(s.sx_ha, se, 1e-7 * std::max(1.0, se)) << M;
        // The limits of a survey package: the mean ± the t quantile at the design's degrees of
        // freedom (clusters less one) times the standard error.
        const double q = studentQuantile(n - 1);
        EXPECT_NEAR(summary.constants.t, q, 1e-7) << n;
        EXPECT_NEAR(s.li_ha, mean - q * se, 1e-7 * (se + std::fabs(mean))) << M;
        EXPECT_NEAR(s.ls_ha, mean + q * se, 1e-7 * (se + std::fabs(mean))) << M;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProcessingReference, testing::Range(1, 21));
