#include "stats/cluster_statistics.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "fielddata/number_parse.h"
#include "stats/student_t.h"
#include "store/error.h"

namespace stats {

namespace {

const QString notProcessed = QStringLiteral(" Nada foi processado.");

struct Design {
    double m = 0;
    double areaUs = 0;
};

// The number of secondary units per primary unit and their area, as the boxes show them.
Design designOf(const fielddata::ProcessingVariables& v) {
    Design d;
    d.m = v.nroUs.number();
    d.areaUs = v.areaUs.number();
    if (d.m != std::floor(d.m))
        throw store::Error(QStringLiteral("O número de unidades secundárias por unidade primária "
                                          "(n US/UP) deve ser inteiro, e é %1.")
                               .arg(v.nroUs.text) +
                           notProcessed);
    if (d.m < 2)
        throw store::Error(QStringLiteral("As estatísticas precisam de pelo menos 2 unidades "
                                          "secundárias por unidade primária (n US/UP é %1): com "
                                          "menos, não há graus de liberdade dentro das unidades "
                                          "primárias.")
                               .arg(v.nroUs.text) +
                           notProcessed);
    if (!(d.areaUs > 0))
        throw store::Error(QStringLiteral("A área da unidade secundária (ha) deve ser maior que "
                                          "zero, e é %1.")
                               .arg(v.areaUs.text) +
                           notProcessed);
    return d;
}

// The branch of one measure: standard deviation, coefficient of variation, standard error,
// limits and sampling error when its variance per hectare is above zero, zeros otherwise.
// `r` is the correlation the branch works with.
// Without variation of the mean (every primary unit alike) the interval is the mean itself:
// limits equal to the mean, totals equal to the mean times the area, sampling error 0.
void noVariationLimits(MeasureStatistics& s, const RunConstants& c) {
    s.sx_ha = s.le = 0;
    s.li_ha = s.ls_ha = s.x_ha;
    s.T_li_ha = s.T_ls_ha = s.x_ha * c.area;
}

void branch(MeasureStatistics& s, double r, const RunConstants& c) {
    const double mn = c.m * double(c.n);
    s.vx_ha = s.s2_ha / mn * (1 + r * (c.m - 1));
    if (c.finitePopulation) s.vx_ha *= 1 - c.samplingFraction;
    if (s.vx_ha > 0) {
        s.sx_ha = std::sqrt(s.vx_ha);
        s.li_ha = s.x_ha - c.t * s.sx_ha;
        s.ls_ha = s.x_ha + c.t * s.sx_ha;
        s.T_li_ha = s.li_ha * c.area;
        s.T_ls_ha = s.ls_ha * c.area;
        s.le = c.t * s.sx_ha / s.x_ha * 100;
    } else {
        noVariationLimits(s, c);
    }
}

void zeroBranch(MeasureStatistics& s, const RunConstants& c) {
    s.s_ha = s.cv = s.r = s.vx_ha = 0;
    noVariationLimits(s, c);
}

}  // namespace

float sampledArea(const fielddata::ProcessingVariables& variables) {
    const Design d = designOf(variables);
    return static_cast<float>(d.m * d.areaUs);
}

QString sampledAreaNote(const fielddata::ProcessingVariables& variables) {
    const QLocale locale = fielddata::userLocale();
    if (!variables.areaUp.isNumber()) return {};
    const double areaUp = variables.areaUp.value;
    const Design d = designOf(variables);
    const float used = sampledArea(variables);
    if (std::fabs(areaUp - double(used)) <= 1e-6 * std::max(1.0, std::fabs(areaUp))) return {};
    return QStringLiteral(
               "A área da unidade primária informada (%1 ha) difere de n US/UP × área "
               "da US (%2 × %3 = %4 ha): os valores por hectare usam %4 ha, a área "
               "das unidades secundárias medidas.")
        .arg(locale.toString(areaUp), locale.toString(d.m), locale.toString(d.areaUs),
             locale.toString(double(used)));
}

RunConstants runConstants(long long n, const fielddata::ProcessingVariables& variables,
                          bool finitePopulation) {
    if (n < 2)
        throw store::Error(QStringLiteral("A população tem %1 unidade(s) primária(s); as "
                                          "estatísticas precisam de pelo menos 2: com menos, não "
                                          "há graus de liberdade entre unidades primárias.")
                               .arg(n) +
                           notProcessed);
    const Design d = designOf(variables);
    RunConstants c;
    c.n = n;
    c.m = d.m;
    c.perHectare = 1.0 / d.areaUs;
    c.area = variables.areaPop.number();
    if (!(c.area > 0))
        throw store::Error(QStringLiteral("A área da população (ha) deve ser maior que zero, e "
                                          "é %1: os totais da população seriam nulos ou "
                                          "negativos.")
                               .arg(variables.areaPop.text) +
                           notProcessed);
    c.dfBetween = double(n) - 1;
    c.dfWithin = (c.m - 1) * double(n);
    c.dfTotal = c.m * double(n) - 1;
    c.tDegrees = n - 1;
    c.t = studentT95(double(c.tDegrees));
    c.populationUnits = c.area / (d.m * d.areaUs);
    c.samplingFraction = double(n) / c.populationUnits;
    c.finitePopulation = finitePopulation;
    if (finitePopulation && c.samplingFraction > 1)
        throw store::Error(
            QStringLiteral("A correção para população finita não pode ser aplicada: foram medidas "
                           "%1 unidades primárias, mas na área da população (%2 ha) cabem só %3 "
                           "(N = Área / (n US/UP × área da US)). Confira a área da população e "
                           "o tamanho das unidades.")
                .arg(n)
                .arg(variables.areaPop.text,
                     fielddata::userLocale().toString(c.populationUnits, 'f', 2)) +
            notProcessed);
    return c;
}

double finiteCorrectionFactor(const RunConstants& c) {
    if (!(c.populationUnits > 0) || !(c.samplingFraction < 1)) return 1;
    return std::sqrt(1 - c.samplingFraction);
}

void computeStatistics(StatisticsRecord& record, const RunConstants& c) {
    MeasureStatistics& v = record.vol;
    MeasureStatistics& g = record.g;
    const double m = c.m;
    const double mn = m * double(c.n);
    const double f = c.perHectare;
    for (MeasureStatistics* s : {&v, &g}) {
        s->x = s->T / mn;
        s->x_ha = s->x * f;
    }
    for (MeasureStatistics* s : {&v, &g}) s->SQ_e = s->TT_2 / m - s->T * s->T / mn;
    for (MeasureStatistics* s : {&v, &g}) s->SQ_d = s->T_2 - s->TT_2 / m;
    for (MeasureStatistics* s : {&v, &g}) s->SQ_t = s->T_2 - s->T * s->T / mn;
    for (MeasureStatistics* s : {&v, &g}) {
        s->QM_e = s->SQ_e / c.dfBetween;
        s->QM_d = s->SQ_d / c.dfWithin;
        s->QM_t = s->SQ_t / c.dfTotal;
    }
    for (MeasureStatistics* s : {&v, &g}) {
        s->s2_e = (s->QM_e - s->QM_d) / m;
        s->s2_d = s->QM_d;
        s->s2_t = s->s2_e + s->s2_d;
    }
    for (MeasureStatistics* s : {&v, &g}) s->s2_ha = s->s2_t * (f * f);

    // Volume; the correlation of basal area is taken in the same step.
    if (v.s2_ha > 0) {
        v.s_ha = std::sqrt(v.s2_ha);
        v.cv = v.s_ha / v.x_ha * 100;
        v.r = v.s2_e / (v.s2_e + v.s2_d);
        g.r = g.s2_e / (g.s2_e + g.s2_d);
        branch(v, v.r, c);
    } else {
        zeroBranch(v, c);
    }
    v.T_m_ha = v.x_ha * c.area;

    // Basal area, with the correlation of the volume step.
    if (g.s2_ha > 0) {
        g.s_ha = std::sqrt(g.s2_ha);
        g.cv = g.s_ha / g.x_ha * 100;
        branch(g, g.r, c);
    } else {
        zeroBranch(g, c);
    }
    g.T_m_ha = g.x_ha * c.area;
}

// The order here must match statisticsValues(), since nothing else ties a name to its value.
// "T_%1_2" with "Vol" becomes "T_Vol_2".
QStringList statisticsFieldNames(const QString& measure) {
    static const char* const patterns[statisticsFieldCount] = {
        "T_%1",     "T_%1_2",     "TT_%1_2",    "x_%1",    "x_%1_ha",  "SQ_e_%1",  "SQ_d_%1",
        "SQ_t_%1",  "QM_e_%1",    "QM_d_%1",    "QM_t_%1", "s2_e_%1",  "s2_d_%1",  "s2_t_%1",
        "s2_%1_ha", "s_%1_ha",    "cv_%1",      "r_%1",    "vx_%1_ha", "sx_%1_ha", "li_%1_ha",
        "ls_%1_ha", "T_li_%1_ha", "T_ls_%1_ha", "le_%1",   "T_m_%1_ha"};
    QStringList names;
    for (const char* p : patterns) names << QString::fromLatin1(p).arg(measure);
    return names;
}

std::array<double, statisticsFieldCount> statisticsValues(const MeasureStatistics& s) {
    return {s.T,     s.T_2,   s.TT_2,  s.x,     s.x_ha,    s.SQ_e,    s.SQ_d, s.SQ_t,  s.QM_e,
            s.QM_d,  s.QM_t,  s.s2_e,  s.s2_d,  s.s2_t,    s.s2_ha,   s.s_ha, s.cv,    s.r,
            s.vx_ha, s.sx_ha, s.li_ha, s.ls_ha, s.T_li_ha, s.T_ls_ha, s.le,   s.T_m_ha};
}

}  // namespace stats
