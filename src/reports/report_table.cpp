#include "reports/report_table.h"

#include <QFileInfo>
#include <algorithm>

#include "stats/cluster_statistics.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/record_set.h"
#include "store/table_scan.h"

namespace reports {

int ReportTable::column(const QString& field) const {
    for (int i = 0; i < int(columns.size()); ++i)
        if (store::sameName(columns[i].name, field)) return i;
    return -1;
}

namespace {

bool isText(store::FieldType t) {
    return t == store::FieldType::Text || t == store::FieldType::Memo;
}

// Nulls first, then numbers by value or text by its characters.
bool lessThan(const QVariant& a, const QVariant& b, bool text) {
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    if (text) return a.toString().compare(b.toString()) < 0;
    return a.toDouble() < b.toDouble();
}

}  // namespace

ReportTable loadReportTable(const QString& databasePath, const QString& table,
                            const QStringList& order) {
    ReportTable result;
    result.databasePath = databasePath;
    store::Database db(databasePath);
    const store::TableInfo& info = db.table(table);
    result.table = info.name;
    result.columns = info.columns;
    QStringList fields;
    for (const store::Column& c : info.columns) fields << c.name;
    // The placeholder a result table keeps after it was emptied (key " ") holds only zeros and
    // stands for nothing: it is not printed.
    const int key = result.column(QStringLiteral("sp_amo_fisio"));
    store::scanTable(db, info.name, fields, [&](qint64, const std::vector<QVariant>& values) {
        if (key >= 0 && values[key].toString().trimmed().isEmpty()) return;
        result.rows.push_back(values);
    });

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
    if (!keys.empty())
        std::stable_sort(result.rows.begin(), result.rows.end(), [&](const auto& x, const auto& y) {
            for (const Key& k : keys) {
                const auto& first = k.descending ? y : x;
                const auto& second = k.descending ? x : y;
                if (lessThan(first[k.column], second[k.column], k.text)) return true;
                if (lessThan(second[k.column], first[k.column], k.text)) return false;
            }
            return false;
        });
    return result;
}

PopulationFacts loadPopulationFacts(const QString& populationFolder) {
    PopulationFacts facts;
    const QString var = store::fileIn(populationFolder, QStringLiteral("var.mdb"));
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
            }
        } catch (const store::Error&) {
            // Variables that cannot be read leave the class headings without bounds.
        }
    }
    const QString main = store::fileIn(populationFolder, QStringLiteral("arboreal.mdb"));
    if (QFileInfo(main).isFile()) {
        try {
            store::Database db(main);
            store::RecordSet r(db, QStringLiteral("Cab_Amostra"));
            facts.headers = r.recordCount();
        } catch (const store::Error&) {
        }
    }
    const QString stat = store::fileIn(populationFolder, QStringLiteral("stat.mdb"));
    if (QFileInfo(stat).isFile()) {
        try {
            store::Database db(stat);
            store::RecordSet r(db, QStringLiteral("1"));
            if (!r.eof() && db.table(QStringLiteral("1")).findColumn(stats::studentTField) >= 0) {
                facts.studentDegrees = r.value(stats::studentDegreesField).toLongLong();
                facts.studentT = r.value(stats::studentTField).toDouble();
            }
        } catch (const store::Error&) {
            // A population processed by an older version: its reports print no t.
        }
    }
    return facts;
}

QString headingLine(const QString& populationFolder) {
    store::Database db(store::fileIn(populationFolder, QStringLiteral("titulo.mdb")));
    store::RecordSet r(db, QStringLiteral("Tit"));
    if (r.eof()) return {};
    return r.value(QStringLiteral("a")).toString();
}

}  // namespace reports
