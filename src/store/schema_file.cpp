#include "store/schema_file.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/engine_error.h"
#include "store/error.h"
#include "store/link_guard.h"

namespace store {

void provideSchemaFile(const QString& path, const char* schema) {
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) return;
    const QString building = path + QStringLiteral(".modelo");
    QFile::remove(building);
    engineStep(path, [&] {
        {
            SQLite::Database db(building.toStdString(), SQLite::OPEN_READWRITE |
                                                            SQLite::OPEN_CREATE |
                                                            SQLite::OPEN_NOMUTEX);
            db.exec("PRAGMA journal_mode=DELETE");
            db.exec("BEGIN");
            db.exec(schema);
            db.exec("COMMIT");
        }
        std::error_code ec;
        std::filesystem::rename(building.toStdString(), path.toStdString(), ec);
        if (ec) {
            QFile::remove(building);
            throw Error(QStringLiteral("O arquivo %1 não pôde ser criado: %2.")
                            .arg(path, QString::fromLocal8Bit(ec.message().c_str())));
        }
    });
}

void provideSchemaTables(const QString& path, const char* schema) {
    refuseSymbolicLink(path);  // nothing is written through a link
    engineStep(path, [&] {
        // The schema's statements, as the engine itself divides and names them.
        SQLite::Database model(":memory:", SQLite::OPEN_READWRITE);
        model.exec(schema);
        struct Entry {
            std::string type, name, table, sql;
        };
        std::vector<Entry> entries;
        SQLite::Statement list(model,
                               "SELECT type, name, tbl_name, sql FROM sqlite_master "
                               "WHERE sql IS NOT NULL ORDER BY rowid");
        while (list.executeStep())
            entries.push_back({list.getColumn(0).getString(), list.getColumn(1).getString(),
                               list.getColumn(2).getString(), list.getColumn(3).getString()});
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
        db.setBusyTimeout(5000);
        SQLite::Statement has(db,
                              "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                              "name = ? COLLATE NOCASE");
        std::vector<std::string> missing;
        for (const Entry& e : entries) {
            if (e.type != "table") continue;
            has.bind(1, e.name);
            if (!has.executeStep()) missing.push_back(e.name);
            has.reset();
        }
        if (missing.empty()) return;
        SQLite::Transaction adding(db);
        for (const Entry& e : entries)
            if (std::find(missing.begin(), missing.end(), e.table) != missing.end()) db.exec(e.sql);
        adding.commit();
    });
}

void createMissingTables(Database& db, const char* createSql) {
    engineStep(db.path(), [&] { db.sqlite().exec(createSql); });
}

void clearTable(Database& db, const QString& table) {
    const TableInfo& info = db.table(table);
    engineStep(db.path(), [&] { db.sqlite().exec("DELETE FROM " + quoted(info.name)); });
}

}  // namespace store
