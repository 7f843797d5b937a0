#pragma once

// Why a report would print no record: its table is empty, and what fills it. Said beside the
// report where it is chosen, so that an empty report is not a surprise.

#include <QString>

#include "store/population.h"

namespace reports {

struct ReportTemplate;

// Empty when the template names no table, its table holds records, or the file is missing
// (the report itself then says what is wrong). Otherwise a short Portuguese reason that
// depends on the file: the register of vegetation types (fisio.mdb) is filled by the strata
// register, the result files by a processing run.
QString emptyReportReason(const store::Population& population, const ReportTemplate& tmpl);

}  // namespace reports
