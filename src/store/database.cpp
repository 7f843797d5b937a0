#include "store/database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string>

#include "store/engine_error.h"
#include "store/error.h"
#include "store/jet_reader.h"
#include "store/link_guard.h"
#include "store/storage_rules.h"

namespace store {

namespace {

// Case and surrounding blanks do not matter: " long integer" gives LONG and so Long. A type that
// is not listed, or an empty one, is treated as Text.
FieldType typeOf(const QString& declared) {
    // The first word of the declared type names the storage rule.
    const QString t = declared.trimmed().section(u' ', 0, 0).toUpper();
    if (t == u"SINGLE") return FieldType::Single;
    if (t == u"DOUBLE") return FieldType::Double;
    if (t == u"SHORT") return FieldType::Short;
    if (t == u"LONG") return FieldType::Long;
    if (t == u"BOOLEAN") return FieldType::Boolean;
    if (t == u"MEMO") return FieldType::Memo;
    return FieldType::Text;
}

QString typeName(FieldType t) {
    switch (t) {
        case FieldType::Short:
            return QStringLiteral("inteiro de 16 bits");
        case FieldType::Long:
            return QStringLiteral("inteiro de 32 bits");
        case FieldType::Single:
        case FieldType::Double:
            return QStringLiteral("número");
        case FieldType::Boolean:
            return QStringLiteral("sim/não");
        default:
            return QStringLiteral("texto");
    }
}

void checkReadable(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("Arquivo de banco de dados não encontrado: %1").arg(path));
    if (info.isDir())
        throw Error(QStringLiteral("%1 é uma pasta, não um banco de dados.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString()));
    const QByteArray head = f.read(32);
    // Tested before the general signature check, so that an old Access file gets the advice to
    // import it and not just "not recognised".
    if (isJetHeader(head))
        throw Error(QStringLiteral("O arquivo %1 está no formato antigo do Access (Jet) e não pode "
                                   "ser aberto diretamente; importe-o para o formato atual.")
                        .arg(path));
    // An empty file passes: SQLite takes a file of zero length as a database without tables.
    if (!head.isEmpty() && !head.startsWith("SQLite format 3"))
        throw Error(QStringLiteral("O arquivo %1 não é um banco de dados reconhecido.").arg(path));
}

}  // namespace

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A quote inside the name is doubled, as SQL requires, so it cannot end the identifier early: a"b
// becomes "a""b".
std::string quoted(const QString& identifier) {
    std::string s = identifier.toStdString();
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

int TableInfo::findColumn(const QString& field) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, field)) return int(i);
    return -1;
}

int TableInfo::column(const QString& field) const {
    const int c = findColumn(field);
    if (c < 0)
        throw Error(QStringLiteral("O campo \"%1\" não existe na tabela \"%2\".").arg(field, name));
    return c;
}

const Index& TableInfo::index(const QString& logicalName) const {
    for (const Index& i : indexes)
        if (sameName(i.name, logicalName)) return i;
    throw Error(
        QStringLiteral("O índice \"%1\" não existe na tabela \"%2\".").arg(logicalName, name));
}

// Only Single columns are narrowed. A number may arrive as a double or as a 64-bit integer, and
// both become float; nulls and text pass unchanged.
QVariant heldValue(const QVariant& raw, FieldType type) {
    if (type != FieldType::Single) return raw;
    switch (raw.typeId()) {
        case QMetaType::Double:
            return QVariant(static_cast<float>(raw.toDouble()));
        case QMetaType::LongLong:
            return QVariant(static_cast<float>(raw.toLongLong()));
        default:
            return raw;
    }
}

QString numberRefusal(NumberFit fit, FieldType type) {
    switch (fit) {
        case NumberFit::NotANumber:
            return QStringLiteral("não é um número");
        case NumberFit::OutOfRange:
            if (type == FieldType::Single)
                return QStringLiteral("fora da faixa de precisão simples");
            return type == FieldType::Short ? QStringLiteral("fora da faixa de -32768 a 32767")
                                            : QStringLiteral(
                                                  "fora da faixa de -2147483648 a "
                                                  "2147483647");
        default:
            return {};
    }
}

QString numberText(double value) {
    return QVariant(value).toString();
}

QVariant toStored(const QVariant& value, const Column& column, const QString& table) {
    if (!value.isValid() || value.isNull()) return {};
    if (column.type == FieldType::Text || column.type == FieldType::Memo) {
        if (value.typeId() == QMetaType::QString) return value;
        return value.toString();
    }
    const auto fail = [&](const QString& why) {
        using Reason = FieldValueError::Reason;
        const Reason reason =
            why.startsWith(QStringLiteral("fora da faixa"))
                ? Reason::OutOfRange
                : (column.type == FieldType::Boolean ? Reason::NotYesNo : Reason::NotANumber);
        QString range = why;
        range.remove(QStringLiteral("fora da faixa "));
        return FieldValueError(
            QStringLiteral("O valor \"%1\" não cabe no campo \"%2\" (%3) da tabela \"%4\": %5")
                .arg(value.toString(), column.name, typeName(column.type), table, why),
            column.name, value.toString(), reason,
            reason == Reason::OutOfRange ? range : QString());
    };
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return {};
    if (column.type == FieldType::Boolean && value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    double d = value.toDouble(&ok);
    if (!ok && value.typeId() == QMetaType::QString) {
        // A box may show the user's decimal comma.
        QString s = value.toString().trimmed();
        s.replace(u',', u'.');
        d = s.toDouble(&ok);
    }
    if (!ok)
        throw fail(column.type == FieldType::Boolean ? QStringLiteral("não é sim/não")
                                                     : QStringLiteral("não é um número"));
    const HeldNumber held = heldNumber(column.type, d);
    if (held.fit != NumberFit::Fits) throw fail(numberRefusal(held.fit, column.type));
    if (column.type == FieldType::Single || column.type == FieldType::Double) return held.value;
    return qint64(held.value);
}

void startEngine() {
    // Possible only before the engine's first use; a second call changes nothing.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

Database::Database(const QString& path) : path_(path) {
    // The engine would write the file, and its journal beside it, through a link.
    refuseSymbolicLink(path);
    refuseSymbolicLink(path + QStringLiteral("-journal"));
    checkReadable(path);
    try {
        // A handle is used by one thread at a time (its statement cache is not shared either),
        // so the engine does not lock the connection on every call.
        db_ = std::make_unique<SQLite::Database>(path.toStdString(),
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
        // A lock held by another program is waited for up to 5000 ms before the engine reports the
        // file as busy. This is set before the statements below, which may already meet such a
        // lock.
        db_->setBusyTimeout(5000);
        db_->exec("PRAGMA journal_mode=DELETE");
        // A negative size counts in KiB, not pages: 32768 KiB is 32 MiB, whatever the page size of
        // the file.
        db_->exec("PRAGMA synchronous=FULL");
        // Large bulk transactions should not spill to the file before they commit.
        db_->exec("PRAGMA cache_size=-32768");
        loadTables();
    } catch (const SQLite::Exception& e) {
        throw engineError(path, e);
    }
}

// Defined here because the header only forward-declares the SQLite types. Members are destroyed in
// reverse order of declaration, so the cached statements are finalized before the connection they
// belong to closes; keep statements_ declared after db_.
Database::~Database() = default;

void Database::limitPageCache(int kibibytes) {
    try {
        db_->exec("PRAGMA cache_size=-" + std::to_string(std::max(kibibytes, 64)));
    } catch (const SQLite::Exception& e) {
        throw engineError(path_, e);
    }
}

// Runs once, from the constructor, in an order that matters: tables first, then each table's
// columns, then its indexes, whose column names are turned into positions in the list of columns
// just filled.
void Database::loadTables() {
    tables_.clear();
    SQLite::Statement tables(
        *db_, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    while (tables.executeStep()) {
        TableInfo info;
        info.name = QString::fromUtf8(tables.getColumn(0).getText());
        tables_[info.name.toCaseFolded()] = info;
    }
    for (auto& [key, info] : tables_) {
        SQLite::Statement cols(*db_, "SELECT name, type FROM pragma_table_info(?)");
        cols.bind(1, info.name.toStdString());
        while (cols.executeStep())
            info.columns.push_back({QString::fromUtf8(cols.getColumn(0).getText()),
                                    typeOf(QString::fromUtf8(cols.getColumn(1).getText()))});
        SQLite::Statement idx(*db_, "SELECT name FROM pragma_index_list(?) ORDER BY seq");
        idx.bind(1, info.name.toStdString());
        std::vector<QString> names;
        while (idx.executeStep()) names.push_back(QString::fromUtf8(idx.getColumn(0).getText()));
        for (const QString& sqlName : names) {
            Index index;
            index.sqlName = sqlName;
            // An index "Parcelas.PrimaryKey" on the table Parcelas gets the logical name
            // "PrimaryKey"; one without the table's prefix keeps its full name.
            const QString prefix = info.name + u'.';
            index.name = sqlName.startsWith(prefix, Qt::CaseInsensitive)
                             ? sqlName.mid(prefix.size())
                             : sqlName;
            SQLite::Statement icols(*db_, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
            icols.bind(1, sqlName.toStdString());
            while (icols.executeStep())
                index.columns.push_back(
                    info.column(QString::fromUtf8(icols.getColumn(0).getText())));
            info.indexes.push_back(index);
        }
    }
    tablesLoaded_ = true;
}

// The reference points into the map filled at opening, so it stays valid as long as the Database
// lives.
const TableInfo& Database::table(const QString& name) {
    auto it = tables_.find(name.toCaseFolded());
    if (it == tables_.end())
        throw Error(QStringLiteral("A tabela \"%1\" não existe no arquivo %2.").arg(name, path_));
    return it->second;
}

bool Database::hasTable(const QString& name) {
    return tables_.count(name.toCaseFolded()) > 0;
}

void Database::addColumn(const QString& table, const QString& column, const QString& declaredType) {
    TableInfo& info = const_cast<TableInfo&>(this->table(table));
    engineStep(path_, [&] {
        db_->exec("ALTER TABLE " + quoted(info.name) + " ADD COLUMN " + quoted(column) + " " +
                  declaredType.toStdString());
    });
    info.columns.push_back({column, typeOf(declaredType)});
}

// The names come in the order of their case-folded keys, not in the order of the file.
QStringList Database::tableNames() {
    QStringList names;
    for (const auto& [key, info] : tables_) names << info.name;
    return names;
}

StatementLease Database::statement(const std::string& sql) {
    std::unique_ptr<SQLite::Statement> st;
    // The statement is moved out and its entry erased, so a nested request for the same text finds
    // nothing and prepares another one.
    if (auto it = statements_.find(sql); it != statements_.end()) {
        st = std::move(it->second);
        statements_.erase(it);
    } else {
        st = engineStep(path_, [&] { return std::make_unique<SQLite::Statement>(*db_, sql); });
    }
    return StatementLease(*this, sql, std::move(st));
}

StatementLease::StatementLease(Database& db, std::string sql,
                               std::unique_ptr<SQLite::Statement> statement)
    : db_(db), sql_(std::move(sql)), statement_(std::move(statement)) {}

// The Database must outlive its leases, since the statement goes back into its cache here. If two
// leases of the same text were out, the first to end is kept; the second finds the key taken, and
// its statement is destroyed with the lease.
StatementLease::~StatementLease() {
    // A reset reports again the error of a failed last step; tryReset() returns it as a code, so
    // nothing is thrown out of the destructor.
    statement_->tryReset();
    try {
        statement_->clearBindings();
        db_.statements_.try_emplace(std::move(sql_), std::move(statement_));
    } catch (...) {
        // Not kept: the next use prepares it again.
    }
}

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.inTransaction_)
        throw Error(QStringLiteral("Erro interno: uma transação já está aberta no arquivo %1; "
                                   "nada foi gravado.")
                        .arg(db_.path()));
    // IMMEDIATE takes the write lock now, so a competing writer is met before any work is done.
    // The flag is set only after success: a constructor that throws gets no destructor call to
    // clear it.
    engineStep(db_.path(), [&] { db_.sqlite().exec("BEGIN IMMEDIATE"); });
    db_.inTransaction_ = true;
}

Transaction::~Transaction() {
    if (done_) return;
    db_.inTransaction_ = false;
    // This may run while another exception is on its way, so a failed rollback must not throw.
    try {
        db_.sqlite().exec("ROLLBACK");
    } catch (...) {
    }
}

void Transaction::commit() {
    if (done_) return;
    // Set before COMMIT is tried, so that the destructor does nothing afterwards, whether the
    // commit succeeds or fails.
    done_ = true;
    db_.inTransaction_ = false;
    try {
        db_.sqlite().exec("COMMIT");
    } catch (const SQLite::Exception& e) {
        // A failed COMMIT, on a busy file for instance, can leave the transaction open; rolling
        // back frees the handle for the next one. A failure of the rollback is ignored, because
        // the commit's error is the one to report.
        try {
            db_.sqlite().exec("ROLLBACK");
        } catch (...) {
        }
        throw engineError(db_.path(), e);
    }
}

}  // namespace store
