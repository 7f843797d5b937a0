#pragma once

// The result tables a processing run rewrites, by their fields in the order the run writes
// them: the accumulation tables (calc.mdb "0", calc_am.mdb "0" and "1", calc_fis.mdb "0"), the
// statistics of stat.mdb and the structure of estrutura.mdb; their placeholders, and the
// holdings of the accumulator fields read from the tables' declared types.

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "measures/accumulation.h"
#include "store/result_files.h"

namespace stats {

// The key of every accumulation and statistics record, and the species' common name.
inline const QString recordKeyField = QStringLiteral("sp_amo_fisio");
inline const QString commonNameField = QStringLiteral("Nome_Vulgar");

// The 144 accumulator fields of a class and quality table, measure after measure. Formed once:
// the writers of every chunk of units name them.
const QStringList& accumulatorFieldNames();

// The lists joined in their order.
QStringList fieldsOf(std::initializer_list<QStringList> parts);

// stat.mdb "2" and "3": key, name, T_Vol, T_G.
QStringList totalsFields();
// stat.mdb "4": key, ST_Vol, ST_G.
QStringList unitTotalsFields();

// The writers of the accumulation tables on one part of the files (part 0: the new files
// themselves).
struct AccumulationWriters {
    AccumulationWriters(store::ResultFiles& f, int part);

    store::ResultTableWriter calc, unit, unitPerHa, speciesPerHa;
};

// The writers of stat.mdb on one part of the file (part 0: the file itself).
struct StatisticsWriters {
    StatisticsWriters(store::ResultFiles& f, int part);

    store::ResultTableWriter species, population, speciesUnits, subUnits, units;
};

// The writers of estrutura.mdb.
struct StructureWriters {
    explicit StructureWriters(store::ResultFiles& f);

    store::ResultTableWriter species, diversity, distribution, sufficiency;
};

// The new tables start empty; calc_am "1", calc_ha "0" and stat "2", "3", "4" keep a
// placeholder (the placeholders of the other tables are removed by the run before it ends).
// A placeholder: the key " ", every number 0, no name.
//
// calc_am.mdb "1"'s, which comes before every unit's record.
void addUnitPerHectarePlaceholder(store::ResultFiles& f);
// calc_ha.mdb's and stat.mdb's, on the files themselves: they come first in their tables.
void addPlaceholders(store::ResultFiles& f);

// The holdings of the accumulator fields, from the tables' declared types.
measures::AccumulationRules rulesOf(const store::ResultFiles& f, float sampledArea);

}  // namespace stats
