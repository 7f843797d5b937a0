#include "reports/report_table.h"

#include <QFileInfo>
#include <algorithm>

#include "fielddata/processing_variables.h"
#include "stats/cluster_statistics.h"
#include "stats/estimate_notes.h"
#include "stats/finite_population.h"
#include "stats/processing_screen.h"
#include "stats/tree_count_statistics.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/read_snapshot.h"
#include "store/record_set.h"
#include "store/table_scan.h"

namespace reports {

// The index found here is also the position of the field in the rows that read() fills; -1 means
// the table has no such field.
int ReportTable::column(const QString& field) const {
    for (int i = 0; i < int(columns.size()); ++i)
        if (store::sameName(columns[i].name, field)) return i;
    return -1;
}

namespace {

// The page cache of a report's table: 4 MiB instead of the 32 of a handle that writes.
constexpr int kReportPageCacheKib = 4096;

bool isText(store::FieldType t) {
    return t == store::FieldType::Text || t == store::FieldType::Memo;
}

}  // namespace

ReportTable loadReportTable(const QString& databasePath, const QString& table,
                            const QStringList& order) {
    ReportTable result;
    result.databasePath = databasePath;
    result.db = std::make_shared<store::Database>(databasePath);
    // The records are read once for the totals and once as the pages are painted; the reports
    // of a run are made side by side, each with its own handle.
    result.db->limitPageCache(kReportPageCacheKib);
    const store::TableInfo& info = result.db->table(table);
    result.table = info.name;
    result.columns = info.columns;

    // The placeholder a result table keeps after it was emptied (key " ") holds only zeros and
    // stands for nothing: it is not printed.
    const int key = result.column(QStringLiteral("sp_amo_fisio"));
    struct Key {
        int column;
        bool text;        // compares as text
        bool descending;  // "IVI decrescente"
    };
    std::vector<Key> keys;
    const QString descending = QStringLiteral(" decrescente");
    for (const QString& entry : order) {
        const bool down = entry.endsWith(descending, Qt::CaseInsensitive);
        const QString field = down ? entry.chopped(descending.size()).trimmed() : entry;
        const int c = result.column(field);
        if (c < 0)
            throw store::Error(
                QStringLiteral("O campo de ordem \"%1\" não existe na tabela \"%2\" de %3.")
                    .arg(field, info.name, databasePath));
        keys.push_back({c, isText(result.columns[c].type), down});
    }
    QStringList fields;
    if (key >= 0) fields << result.columns[key].name;
    for (const Key& k : keys) fields << result.columns[k.column].name;

    // The sort fields of every record, column by column: numbers as doubles, texts one after
    // the other in one block of characters (a million records cost some 40 bytes each, not the
    // hundred and more of a list of values per record).
    struct SortColumn {
        bool text = false;
        std::vector<double> numbers;
        std::vector<char16_t> characters;
        std::vector<qsizetype> starts{0};
        std::vector<bool> nulls;
        QStringView textAt(size_t i) const {
            return QStringView(characters.data() + starts[i], starts[i + 1] - starts[i]);
        }
    };
    std::vector<SortColumn> sortColumns(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) sortColumns[i].text = keys[i].text;
    std::vector<qint64> rowids;
    store::scanTable(
        *result.db, info.name, fields, [&](qint64 rowid, const std::vector<QVariant>& values) {
            if (key >= 0 && values[0].toString().trimmed().isEmpty()) return;
            rowids.push_back(rowid);
            for (size_t i = 0; i < keys.size(); ++i) {
                const QVariant& v = values[i + (key >= 0 ? 1 : 0)];
                SortColumn& c = sortColumns[i];
                c.nulls.push_back(v.isNull());
                if (!c.text) {
                    c.numbers.push_back(v.isNull() ? 0 : v.toDouble());
                    continue;
                }
                if (!v.isNull()) {
                    const QString t = v.toString();
                    c.characters.insert(c.characters.end(), t.utf16(), t.utf16() + t.size());
                }
                c.starts.push_back(qsizetype(c.characters.size()));
            }
        });
    // Nulls first, then numbers by value or text by its characters.
    const auto less = [](const SortColumn& c, size_t a, size_t b) {
        if (c.nulls[a] || c.nulls[b]) return c.nulls[a] && !c.nulls[b];
        if (c.text) return c.textAt(a).compare(c.textAt(b)) < 0;
        return c.numbers[a] < c.numbers[b];
    };
    std::vector<quint32> positions(rowids.size());
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = quint32(i);
    if (!keys.empty())
        std::stable_sort(positions.begin(), positions.end(), [&](quint32 x, quint32 y) {
            for (size_t i = 0; i < keys.size(); ++i) {
                const size_t first = keys[i].descending ? y : x;
                const size_t second = keys[i].descending ? x : y;
                if (less(sortColumns[i], first, second)) return true;
                if (less(sortColumns[i], second, first)) return false;
            }
            return false;
        });
    result.order.reserve(rowids.size());
    for (const quint32 i : positions) result.order.push_back(rowids[i]);
    return result;
}

std::shared_ptr<void> ReportTable::snapshot() const {
    struct Snapshot {
        std::shared_ptr<store::Database> db;  // held while the snapshot reads it
        store::ReadSnapshot read;
        explicit Snapshot(std::shared_ptr<store::Database> d) : db(std::move(d)), read(*db) {}
    };
    if (std::shared_ptr<void> held = snapshot_.lock()) return held;  // one read at a time
    std::shared_ptr<void> held = std::make_shared<Snapshot>(db);
    snapshot_ = held;
    return held;
}

// `k` is a position in the sorted `order`, not a row id, and must be within it. `row` has one slot
// per table column, but only the `wanted` ones are refreshed: a row reused with other fields keeps
// its old values in the rest.
void ReportTable::read(int k, const std::vector<int>& wanted, std::vector<QVariant>& row) const {
    // The reader is kept between calls and rebuilt only when the list of fields changes, so asking
    // for the same fields record after record is cheapest.
    if (!reader_ || readerFields_ != wanted) {
        QStringList fields;
        for (const int c : wanted) fields << columns[c].name;
        reader_ = std::make_shared<store::RowReader>(*db, table, fields);
        readerFields_ = wanted;
    }
    reader_->read(order[k], values_);
    if (row.size() != columns.size()) row.assign(columns.size(), QVariant());
    for (size_t i = 0; i < wanted.size(); ++i) row[wanted[i]] = values_[i];
}

namespace {

// The notes of the population record as the run gave them: its lower limits and sampling errors,
// and the finite population where the record keeps it.
QStringList storedEstimateNotes(store::RecordSet& r, const store::TableInfo& info, int units) {
    stats::StatisticsRecord record;
    const auto number = [&](const QString& field) {
        return info.findColumn(field) >= 0 ? r.value(field).toDouble() : 0.0;
    };
    record.vol.li_ha = number(QStringLiteral("li_Vol_ha"));
    record.g.li_ha = number(QStringLiteral("li_G_ha"));
    record.vol.le = number(QStringLiteral("le_Vol"));
    record.g.le = number(QStringLiteral("le_G"));
    QStringList notes = stats::negativeLimitNotes(record);
    stats::RunConstants c;
    c.n = units;
    c.populationUnits = number(stats::populationUnitsField);
    c.samplingFraction = number(stats::samplingFractionField);
    c.finitePopulation = number(stats::finitePopulationField) != 0;
    if (const QString note = stats::finitePopulationNote(c, record); !note.isEmpty()) notes << note;
    return notes;
}

}  // namespace

PopulationFacts loadPopulationFacts(const store::Population& population) {
    PopulationFacts facts;
    const QString var = population.variables();
    if (QFileInfo(var).isFile()) {
        try {
            store::Database db(var);
            store::RecordSet r(db, QStringLiteral("0"));
            if (!r.eof()) {
                for (int k = 1; k <= 12; ++k) {
                    auto& c = facts.classes[k - 1];
                    c.lower = r.value(QStringLiteral("CAP_%1a").arg(k)).toDouble();
                    c.upper = r.value(QStringLiteral("CAP_%1b").arg(k)).toDouble();
                    c.enabled = r.value(QStringLiteral("Flag_%1").arg(k)).toBool();
                }
                const QVariant m = r.value(QStringLiteral("Nro_US"));
                if (!m.isNull()) facts.nroUs = m.toInt();
                facts.areaPop = r.value(QStringLiteral("Area_Pop")).toDouble();
                facts.areaNome = r.value(QStringLiteral("Area_Nome")).toString();
                facts.areaUs = r.value(QStringLiteral("Area_US")).toDouble();
            }
        } catch (const store::Error&) {
            // Variables that cannot be read leave the class headings without bounds.
        }
    }
    const QString main = population.arboreal();
    if (QFileInfo(main).isFile()) {
        try {
            store::Database db(main);
            store::RecordSet r(db, QStringLiteral("Cab_Amostra"));
            facts.headers = r.recordCount();
        } catch (const store::Error&) {
        }
    }
    const QString stat = population.file(QStringLiteral("stat.mdb"));
    if (QFileInfo(stat).isFile()) {
        try {
            store::Database db(stat);
            store::RecordSet r(db, QStringLiteral("1"));
            const store::TableInfo& info = db.table(QStringLiteral("1"));
            if (!r.eof() && info.findColumn(stats::studentTField) >= 0) {
                facts.studentDegrees = r.value(stats::studentDegreesField).toLongLong();
                facts.studentT = r.value(stats::studentTField).toDouble();
            }
            if (!r.eof()) facts.estimateNotes = storedEstimateNotes(r, info, facts.headers);
        } catch (const store::Error&) {
            // A population processed by an older version: its reports print no t.
        }
    }
    return facts;
}

namespace {

// The sum of the frequency fields (fc1q1 … fc12q4) of a result table, placeholder left out.
double frequencySum(const QString& database, const QString& table) {
    // Adds 12 x 4 = 48 fields per record; values[0] is the key, so the summing starts at 1.
    store::Database db(database);
    QStringList fields{QStringLiteral("sp_amo_fisio")};
    for (int k = 1; k <= 12; ++k)
        for (int q = 1; q <= 4; ++q) fields << QStringLiteral("fc%1q%2").arg(k).arg(q);
    double sum = 0;
    store::scanTable(db, table, fields, [&](qint64, const std::vector<QVariant>& values) {
        if (values[0].toString().trimmed().isEmpty()) return;
        for (size_t i = 1; i < values.size(); ++i) sum += values[i].toDouble();
    });
    return sum;
}

}  // namespace

PopulationSummary loadPopulationSummary(const store::Population& population, int primaryUnits) {
    PopulationSummary summary;
    const QString units = population.file(QStringLiteral("calc_am.mdb"));
    if (QFileInfo(units).isFile()) {
        try {
            summary.trees = frequencySum(units, QStringLiteral("0"));
            if (primaryUnits > 0)
                summary.treesPerHectare = frequencySum(units, QStringLiteral("1")) / primaryUnits;
        } catch (const store::Error&) {
        }
    }
    const QString stat = population.file(QStringLiteral("stat.mdb"));
    if (QFileInfo(stat).isFile()) {
        try {
            store::Database db(stat);
            int species = 0;
            store::scanTable(db, QStringLiteral("0"), {QStringLiteral("sp_amo_fisio")},
                             [&](qint64, const std::vector<QVariant>& values) {
                                 if (!values[0].toString().trimmed().isEmpty()) ++species;
                             });
            summary.species = species;
        } catch (const store::Error&) {
        }
    }
    return summary;
}

std::optional<stats::MeasureStatistics> loadTreeCountStatistics(const store::Population& population,
                                                                const PopulationFacts& facts) {
    if (facts.studentDegrees < 0) return std::nullopt;
    try {
        const QStringList numbers = stats::sampleUnitNumbers(population);
        stats::RunConstants c = stats::runConstants(
            numbers.size(), fielddata::processingVariables(fielddata::storedVariables(population)),
            stats::storedFinitePopulation(population));
        c.t = facts.studentT;
        return stats::treeCountStatistics(stats::storedSubUnitCounts(population, numbers), c);
    } catch (const store::Error&) {
        return std::nullopt;
    }
}

QString headingLine(const store::Population& population) {
    store::Database db(population.title());
    store::RecordSet r(db, QStringLiteral("Tit"));
    if (r.eof()) return {};
    return r.value(QStringLiteral("a")).toString();
}

}  // namespace reports
