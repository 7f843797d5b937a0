#include "store/imported_sheets.h"

#include <SQLiteCpp/Database.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QStringList>

#include "store/engine_error.h"
#include "store/population_db.h"
#include "store/sql_values.h"

namespace store {

namespace {

const QString table = QStringLiteral("Planilhas_Importadas");

const char* const createTable =
    "CREATE TABLE IF NOT EXISTS \"Planilhas_Importadas\" (\"Arquivo\" TEXT, \"Tamanho\" DOUBLE, "
    "\"Resumo\" TEXT, \"Data\" TEXT, \"Arvores\" LONG, \"Unidades\" LONG)";

}  // namespace

QString fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível abrir a planilha %1: %2").arg(path, f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("Não foi possível ler a planilha %1: %2").arg(path, f.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

std::vector<ImportedSheet> importedSheets(Database& arboreal) {
    std::vector<ImportedSheet> out;
    if (!arboreal.hasTable(table)) return out;
    scanTable(arboreal, table,
              {QStringLiteral("Arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Resumo"),
               QStringLiteral("Data"), QStringLiteral("Arvores"), QStringLiteral("Unidades")},
              [&](qint64, const std::vector<QVariant>& v) {
                  out.push_back({v[0].toString(), qint64(v[1].toDouble()), v[2].toString(),
                                 v[3].toString(), v[4].toLongLong(), v[5].toLongLong()});
              });
    return out;
}

std::vector<ImportedSheet> importedSheets(const Population& population) {
    Database db(population.arboreal());
    return importedSheets(db);
}

std::optional<ImportedSheet> earlierImport(const std::vector<ImportedSheet>& sheets,
                                           const QString& digest) {
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if (it->digest == digest) return *it;
    return std::nullopt;
}

void recordImportedSheet(Database& arboreal, const ImportedSheet& sheet) {
    engineStep(arboreal.path(), [&] {
        arboreal.sqlite().exec(createTable);
        SQLite::Statement st(arboreal.sqlite(),
                             "INSERT INTO \"Planilhas_Importadas\" (\"Arquivo\", \"Tamanho\", "
                             "\"Resumo\", \"Data\", \"Arvores\", \"Unidades\") VALUES "
                             "(?, ?, ?, ?, ?, ?)");
        bindValue(st, 1, sheet.file);
        bindValue(st, 2, double(sheet.size));
        bindValue(st, 3, sheet.digest);
        bindValue(st, 4, sheet.date);
        bindValue(st, 5, qlonglong(sheet.trees));
        bindValue(st, 6, qlonglong(sheet.units));
        st.exec();
    });
}

QString importDateText(const QString& date) {
    const QDateTime at = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")) : date;
}

QString importedSheetsText(const std::vector<ImportedSheet>& sheets) {
    if (sheets.empty()) return QStringLiteral("Planilhas importadas: nenhuma.");
    QStringList lines{QStringLiteral("Planilhas importadas (%1):").arg(sheets.size())};
    for (const ImportedSheet& s : sheets)
        lines << QStringLiteral(
                     "  %1 — %2: %3 árvores em %4 unidades amostrais (%5 bytes, "
                     "resumo %6)")
                     .arg(importDateText(s.date), s.file)
                     .arg(s.trees)
                     .arg(s.units)
                     .arg(s.size)
                     .arg(s.digest.left(12));
    return lines.join(u'\n');
}

}  // namespace store
