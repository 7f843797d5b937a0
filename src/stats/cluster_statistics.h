#pragma once

// The cluster-sampling statistics of one measure (volume or basal area) of a species or of the
// whole population, from its totals: means per secondary unit and per hectare, the analysis of
// variance between and within primary units, the intra-cluster correlation, the standard error
// of the mean per hectare, the 95 % confidence limits with Student's t, the sampling error and
// the population total with its limits.

#include <QString>
#include <QStringList>
#include <array>

#include "fielddata/processing_variables.h"
#include "store/result_files.h"

namespace stats {

// The constants of a processing run, the same for every species and for the population.
struct RunConstants {
    long long n = 0;        // primary units listed for the population, with or without trees
    double m = 0;           // secondary units per primary unit (Nro_US)
    double perHectare = 0;  // f = 1 / Area_US: secondary units per hectare
    double area = 0;        // population area in ha (Area_Pop), for the population totals
    double dfBetween = 0;   // n − 1
    double dfWithin = 0;    // (m − 1) × n
    double dfTotal = 0;     // m × n − 1
    // Student's t and its degrees of freedom, n − 1: the standard error of the mean is
    // estimated from the variation between the n primary units (the between mean square), so
    // t takes the between-unit degrees of freedom, not the within-unit ones.
    long long tDegrees = 0;  // n − 1 (stored as GL_t)
    double t = 0;            // the exact 0,975 quantile at n − 1 (stored as t_Student)
    // The finite population of primary units: N = Area_Pop / (Nro_US × Area_US) clusters fit in
    // the area, n of them measured, the sampling fraction n / N. With `finitePopulation` the
    // variance of the mean and the sufficiency count are multiplied by (1 − n / N).
    double populationUnits = 0;     // N (stored as N_UP)
    double samplingFraction = 0;    // n / N (stored as f_Amostral)
    bool finitePopulation = false;  // (1 − n / N) applied (stored as Pop_Finita)
};

// Above this sampling fraction the correction for a finite population is not negligible
// (Cochran; Péllico Netto & Brena): a run that does not apply it says what it would give.
inline constexpr double finiteFractionNote = 0.05;

// The constants for `n` primary units and the variables as the boxes show them (Nro_US,
// Area_US, Area_Pop read as numbers in the user's locale). The mean squares divide by the true
// degrees of freedom; t is the exact quantile (stats::studentT95). Throws an Error that says
// why when the statistics cannot be computed: fewer than 2 primary units or secondary units
// (a degree of freedom would be 0), a number of secondary units that is not whole, a
// secondary-unit area that is not above 0, or, with `finitePopulation`, more primary units
// measured than fit in the area (n / N above 1).
RunConstants runConstants(long long n, const fielddata::ProcessingVariables& variables,
                          bool finitePopulation = false);

// The factor √(1 − n / N) by which the correction for a finite population multiplies the
// standard error and the sampling error; 1 when N is not known (0) or n / N is 1 or more.
double finiteCorrectionFactor(const RunConstants& c);

// The area of one primary unit, Nro_US × Area_US in single precision: the divisor of the
// per-hectare accumulation. Reads the same boxes and throws the same refusals as runConstants().
float sampledArea(const fielddata::ProcessingVariables& variables);

// When the area of the primary unit typed in its own box (Area_UP) is not Nro_US × Area_US, a
// sentence saying that the computation uses the product and not Area_UP; empty otherwise (and
// when the box holds no number).
QString sampledAreaNote(const fielddata::ProcessingVariables& variables);

// The fields of one measure, named after the stored fields with "Vol" or "G".
struct MeasureStatistics {
    double T = 0;     // T_Vol: total over every secondary unit
    double T_2 = 0;   // T_Vol_2: sum of the squared secondary-unit totals
    double TT_2 = 0;  // TT_Vol_2: sum of the squared primary-unit totals
    double x = 0, x_ha = 0;
    double SQ_e = 0, SQ_d = 0, SQ_t = 0;
    double QM_e = 0, QM_d = 0, QM_t = 0;
    double s2_e = 0, s2_d = 0, s2_t = 0;
    double s2_ha = 0, s_ha = 0, cv = 0, r = 0;
    double vx_ha = 0, sx_ha = 0, li_ha = 0, ls_ha = 0;
    double T_li_ha = 0, T_ls_ha = 0, le = 0, T_m_ha = 0;
};

// A record of stat.mdb "0" (one species) or "1" (the population).
struct StatisticsRecord {
    MeasureStatistics vol;
    MeasureStatistics g;
};

// Computes every statistics field of the record from its six totals, in the order the fields
// depend on each other. The correlation of basal area is computed with that of volume, in the
// volume branch: when the volume variance is not above zero the basal-area branch works with
// a correlation of 0.
void computeStatistics(StatisticsRecord& record, const RunConstants& c);

// The names of the stored fields of a measure ("Vol" or "G"), in the order of the members of
// MeasureStatistics, and the members themselves in that order.
QStringList statisticsFieldNames(const QString& measure);
inline constexpr int statisticsFieldCount = 26;

// The fields of the population record (stat.mdb "1") after those of the two measures
// (store/result_files.h).
using store::finitePopulationField;
using store::populationUnitsField;
using store::samplingFractionField;
using store::studentDegreesField;
using store::studentTField;
std::array<double, statisticsFieldCount> statisticsValues(const MeasureStatistics& m);

}  // namespace stats
