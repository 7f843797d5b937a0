#include "reports/report_sections.h"

#include "reports/number_format.h"
#include "store/database.h"
#include "store/table_scan.h"

namespace reports {

namespace mu = kainjow::mustache;

namespace {

bool numeric(store::FieldType t) {
    return t != store::FieldType::Text && t != store::FieldType::Memo;
}

}  // namespace

void addTableSections(mu::data& root, const QString& databasePath, const std::set<QString>& used,
                      const std::vector<FieldTag>& tags) {
    std::optional<store::Database> db;
    for (const QString& name : used) {
        if (!name.startsWith(tableSectionPrefix) || name.size() == tableSectionPrefix.size())
            continue;
        if (!db) db.emplace(databasePath);
        const QString table = name.mid(tableSectionPrefix.size());
        if (!db->hasTable(table)) continue;
        const store::TableInfo& info = db->table(table);
        // The tags of the template that name a field of the table, each with its decimals.
        struct Printed {
            std::string tag;
            int column = 0, decimals = -1;
        };
        std::vector<Printed> printed;
        QStringList fields;
        for (const FieldTag& tag : tags) {
            const int column = info.findColumn(tag.field);
            if (column < 0) continue;
            printed.push_back({tag.tag, int(fields.size()), tag.decimals});
            fields << info.columns[size_t(column)].name;
        }
        std::vector<store::FieldType> types;
        for (const QString& f : fields) types.push_back(info.columns[size_t(info.column(f))].type);
        mu::data records{mu::data::type::list};
        int line = 0;
        const auto addRecord = [&](qint64, const std::vector<QVariant>& values) {
            mu::data record{mu::data::type::object};
            record.set("linha", std::to_string(++line));
            for (const Printed& p : printed) {
                const QVariant& v = values[size_t(p.column)];
                if (v.isNull()) continue;
                const QString text = !numeric(types[size_t(p.column)]) ? v.toString()
                                     : p.decimals < 0 ? brazilianNumber(v.toDouble())
                                                      : brazilianNumber(v.toDouble(), p.decimals);
                record.set(p.tag, text.toStdString());
            }
            records.push_back(record);
        };
        if (fields.isEmpty()) {
            // A section that prints no field still repeats once a record.
            store::scanTable(*db, table, {info.columns.front().name},
                             [&](qint64 id, const std::vector<QVariant>&) { addRecord(id, {}); });
        } else {
            store::scanTable(*db, table, fields, addRecord);
        }
        root.set(name.toStdString(), records);
    }
}

}  // namespace reports
