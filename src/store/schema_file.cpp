#include "store/schema_file.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "store/engine_error.h"
#include "store/error.h"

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

void createMissingTables(Database& db, const char* createSql) {
    engineStep(db.path(), [&] { db.sqlite().exec(createSql); });
}

void clearTable(Database& db, const QString& table) {
    const TableInfo& info = db.table(table);
    engineStep(db.path(), [&] { db.sqlite().exec("DELETE FROM " + quoted(info.name)); });
}

}  // namespace store
