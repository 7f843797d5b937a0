#include "store/imported_submissions.h"

#include <SQLiteCpp/Database.h>

#include "store/engine_error.h"
#include "store/population_db.h"
#include "store/sql_values.h"
#include "store/table_scan.h"

namespace store {

namespace {

const QString table = QStringLiteral("Submissoes_Importadas");

}  // namespace

QSet<QString> importedSubmissions(const Population& population) {
    Database db(population.arboreal());
    QSet<QString> out;
    if (!db.hasTable(table)) return out;
    scanTable(db, table, {QStringLiteral("InstanceID")},
              [&](qint64, const std::vector<QVariant>& v) { out.insert(v[0].toString()); });
    return out;
}

void recordImportedSubmissions(Database& arboreal, const QStringList& instances,
                               const QString& date) {
    engineStep(arboreal.path(), [&] {
        arboreal.sqlite().exec(
            "CREATE TABLE IF NOT EXISTS \"Submissoes_Importadas\" (\"InstanceID\" TEXT, "
            "\"Data\" TEXT)");
        SQLite::Statement st(arboreal.sqlite(),
                             "INSERT INTO \"Submissoes_Importadas\" (\"InstanceID\", \"Data\") "
                             "VALUES (?, ?)");
        for (const QString& id : instances) {
            bindValue(st, 1, id);
            bindValue(st, 2, date);
            st.exec();
            st.reset();
        }
    });
}

}  // namespace store
