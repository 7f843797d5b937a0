#include "store/jet_reader.h"

#include <mdbtools.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>

#include "store/error.h"

namespace store {

namespace {

// Thirteen bits reach 8191, enough for an offset in a page of 4096 bytes: a raw offset of 0x4F80
// becomes 0x0F80. Unmasked, it would point far beyond the page.
constexpr int offsetMask = 0x1fff;  // the row offsets of a data page carry flags above these bits

// A type not listed becomes Other instead of an error, so a table with such a column still opens;
// readRecords() gives that column as raw bytes.
JetType typeOf(int jetType) {
    switch (jetType) {
        case MDB_BOOL:
            return JetType::Boolean;
        case MDB_BYTE:
            return JetType::Byte;
        case MDB_INT:
            return JetType::Integer;
        case MDB_LONGINT:
            return JetType::Long;
        case MDB_MONEY:
            return JetType::Currency;
        case MDB_FLOAT:
            return JetType::Single;
        case MDB_DOUBLE:
            return JetType::Double;
        case MDB_DATETIME:
            return JetType::DateTime;
        case MDB_BINARY:
            return JetType::Binary;
        case MDB_TEXT:
            return JetType::Text;
        case MDB_OLE:
            return JetType::Ole;
        case MDB_MEMO:
            return JetType::Memo;
        case MDB_REPID:
            return JetType::ReplicationId;
        case MDB_NUMERIC:
            return JetType::Decimal;
        default:
            return JetType::Other;
    }
}

// A text that libmdb allocated, as a QString.
QString takeText(char* text) {
    // The text comes from GLib's allocator, so it goes back through g_free() once copied, and the
    // caller must not use the pointer again. A null pointer gives a null QString.
    if (!text) return {};
    QString s = QString::fromUtf8(text);
    g_free(text);
    return s;
}

// Jet keeps a date/time as days since 30/12/1899; the fraction is the time of day, counted
// forward from the day's start also before that date.
QDateTime dateOf(double days) {
    // trunc() cuts toward zero, which splits day and time correctly on both sides of day zero:
    // -1.25 gives day -1 and 0.25 * 86400 = 21600 seconds, that is 29/12/1899 06:00. floor() would
    // give day -2 and 18:00.
    double whole = std::trunc(days);
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    // Rounding to whole seconds can fill the day: 1.999999 leaves 0.999999 * 86400 = 86399.91,
    // rounded to 86400. QTime would wrap that to midnight of the same day, so the day has to move
    // on by one.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

}  // namespace

// The name stands after the first four bytes, so 4 + 15 = 19 bytes are the least that can be
// judged; a shorter or empty head counts as not Jet.
bool isJetHeader(const QByteArray& head) {
    return head.size() >= 19 &&
           (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

QString jetTypeName(JetType type) {
    switch (type) {
        case JetType::Boolean:
            return QStringLiteral("Sim/Não");
        case JetType::Byte:
            return QStringLiteral("Byte");
        case JetType::Integer:
            return QStringLiteral("Inteiro");
        case JetType::Long:
            return QStringLiteral("Inteiro longo");
        case JetType::Currency:
            return QStringLiteral("Moeda");
        case JetType::Single:
            return QStringLiteral("Simples");
        case JetType::Double:
            return QStringLiteral("Duplo");
        case JetType::DateTime:
            return QStringLiteral("Data/Hora");
        case JetType::Binary:
            return QStringLiteral("Binário");
        case JetType::Text:
            return QStringLiteral("Texto");
        case JetType::Ole:
            return QStringLiteral("Objeto OLE");
        case JetType::Memo:
            return QStringLiteral("Memorando");
        case JetType::ReplicationId:
            return QStringLiteral("Código de replicação");
        case JetType::Decimal:
            return QStringLiteral("Decimal");
        default:
            return QStringLiteral("desconhecido");
    }
}

QString jetDateText(const QDateTime& value) {
    const QTime time = value.time();
    const QString clock = time.toString(QStringLiteral("HH:mm"));
    // Day zero is left out only when there is a time: 0.5 gives "12:00", while 0 gives
    // "30/12/1899". The comparison sees seconds that the text drops, so 00:00:30 on another day
    // still gets its " 00:00".
    if (value.date() == QDate(1899, 12, 30) && time != QTime(0, 0)) return clock;
    const QString day = value.date().toString(QStringLiteral("dd/MM/yyyy"));
    return time == QTime(0, 0) ? day : day + u' ' + clock;
}

QVariant jetValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Float: {
            char digits[32];
            // The float overload must be the one called: widened to a double first, 304.6 would
            // come out as 304.6000061. The shortest form of any float fits in 32 characters, so
            // the error code is not looked at.
            const auto end = std::to_chars(digits, digits + sizeof digits, value.toFloat()).ptr;
            return QString::fromLatin1(digits, end - digits);
        }
        case QMetaType::QDateTime:
            return jetDateText(value.toDateTime());
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
        default:
            return value.toString();
    }
}

// Owns the open libmdb file and keeps libmdb's types out of the header. It is a complete member
// before the constructor's body runs, so a check that throws there still closes the file.
struct JetDatabase::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb) mdb_close(mdb);
    }
};

JetDatabase::JetDatabase(const QString& path) : path_(path), handle_(std::make_unique<Handle>()) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("Arquivo de banco de dados não encontrado: %1").arg(path));
    // A plain QFile looks at the file before libmdb does, so that a file that cannot be opened is
    // reported with the system's cause and a foreign one with a message of its own.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString()));
    const QByteArray head = f.read(32);
    f.close();
    if (!isJetHeader(head))
        throw Error(
            QStringLiteral("O arquivo %1 não é um banco de dados do Access (Jet).").arg(path));
    handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handle_->mdb)
        throw Error(QStringLiteral("O arquivo %1 não pode ser lido como banco de dados do Access "
                                   "(Jet): está danificado ou em uma versão desconhecida.")
                        .arg(path));
    // With pages of 4096 bytes, a file of 10000 leaves 10000 % 4096 = 1808 and is refused. A cut
    // exactly on a page border passes here and is left to the record counts. The page size is
    // tested first because it is the divisor.
    MdbHandle* mdb = handle_->mdb;
    // A Jet file is made of whole pages: anything else was cut short.
    if (mdb->fmt->pg_size <= 0 || info.size() % mdb->fmt->pg_size != 0 ||
        info.size() < 2 * mdb->fmt->pg_size)
        throw Error(QStringLiteral("O arquivo %1 está truncado (incompleto).").arg(path));
    const Error damagedCatalog(
        QStringLiteral("O catálogo do arquivo %1 não pode ser lido: o arquivo está truncado ou "
                       "danificado.")
            .arg(path));
    if (!mdb_read_catalog(mdb, MDB_ANY)) throw damagedCatalog;
    // The catalog is itself a table: a file cut short loses some of its records in silence,
    // which its declared count shows.
    bool catalogChecked = false;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (qstrcmp(entry->object_name, "MSysObjects") != 0) continue;
        std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> def(mdb_read_table(entry),
                                                                 mdb_free_tabledef);
        if (!def) throw damagedCatalog;
        // The columns must be read before rows can be fetched, and the rewind puts the reading at
        // the first row.
        mdb_read_columns(def.get());
        mdb_rewind_table(def.get());
        unsigned rows = 0;
        while (mdb_fetch_row(def.get())) ++rows;
        if (rows != def->num_rows) throw damagedCatalog;
        catalogChecked = true;
    }
    // A catalog that does not list itself cannot be checked, so it is refused as damaged instead
    // of being taken for a database without tables.
    if (!catalogChecked) throw damagedCatalog;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        MdbTableDef* def = mdb_read_table(entry);
        if (!def)
            throw Error(QStringLiteral("A tabela \"%1\" do arquivo %2 não pode ser lida: o arquivo "
                                       "está danificado.")
                            .arg(QString::fromUtf8(entry->object_name), path));
        mdb_read_columns(def);
        JetTable table;
        table.name = QString::fromUtf8(entry->object_name);
        // Only noted here: readRecords() compares it with the rows it gets, so a table short of
        // records still opens and fails when it is read.
        table.declaredRecords = def->num_rows;
        for (unsigned c = 0; c < def->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
            table.fields.push_back({QString::fromUtf8(col->name), typeOf(col->col_type)});
        }
        mdb_free_tabledef(def);
        tables_.push_back(std::move(table));
    }
}

// Defaulted here because Handle is incomplete in the header, where unique_ptr could not delete it.
JetDatabase::~JetDatabase() = default;

int JetDatabase::jetVersion() const {
    return handle_->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4;
}

// The pointer leads into tables_, which only the constructor fills, so it stays valid as long as
// this object lives.
const JetTable* JetDatabase::findTable(const QString& name) const {
    for (const JetTable& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

void JetDatabase::readRecords(const JetTable& table,
                              const std::function<void(const std::vector<QVariant>&)>& record) {
    MdbHandle* mdb = handle_->mdb;
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && table.name == QString::fromUtf8(e->object_name))
            entry = e;
    }
    const auto damaged = [&](long long read) {
        return Error(QStringLiteral("A tabela \"%1\" do arquivo %2 declara %3 registros, mas só "
                                    "%4 puderam ser lidos: o arquivo está truncado ou danificado.")
                         .arg(table.name, path_)
                         .arg(table.declaredRecords)
                         .arg(read));
    };
    if (!entry) throw damaged(0);
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> def(mdb_read_table(entry),
                                                             mdb_free_tabledef);
    if (!def) throw damaged(0);
    mdb_read_columns(def.get());
    mdb_rewind_table(def.get());
    const unsigned columns = def->num_cols;
    std::vector<MdbField> fields(columns);
    std::vector<QVariant> values(columns);
    long long read = 0;
    const size_t defaultBind = mdb->bind_size;
    while (mdb_fetch_row(def.get())) {
        // The row just read is on the current page: its fields give null marks that the
        // bound values do not (an empty text and a null text look alike there).
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(def->cur_row) - 1, &start, &size) != 0) throw damaged(read);
        const int cracked = mdb_crack_row(def.get(), start & offsetMask, size, fields.data());
        if (cracked < 0) throw damaged(read);
        for (unsigned i = 0; i < columns; ++i) {
            const MdbField& f = fields[i];
            if (f.colnum < 0 || unsigned(f.colnum) >= columns) continue;
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, f.colnum));
            QVariant& v = values[f.colnum];
            // Yes/no fields keep their value in the null mark itself.
            if (col->col_type == MDB_BOOL) {
                v = QVariant(!f.is_null);
                continue;
            }
            if (f.is_null) {
                v = QVariant();
                continue;
            }
            unsigned char* page = mdb->pg_buf;
            switch (col->col_type) {
                case MDB_BYTE:
                    v = QVariant(qlonglong(page[f.start]));
                    break;
                case MDB_INT:
                    v = QVariant(qlonglong(qint16(mdb_get_int16(page, f.start))));
                    break;
                case MDB_LONGINT:
                    v = QVariant(qlonglong(qint32(mdb_get_int32(page, f.start))));
                    break;
                case MDB_FLOAT:
                    v = QVariant(mdb_get_single(page, f.start));
                    break;
                case MDB_DOUBLE:
                    v = QVariant(mdb_get_double(page, f.start));
                    break;
                case MDB_DATETIME:
                    v = QVariant(dateOf(mdb_get_double(page, f.start)));
                    break;
                case MDB_MONEY:
                    v = QVariant(takeText(mdb_money_to_string(mdb, f.start)).toDouble());
                    break;
                case MDB_NUMERIC:
                    v = QVariant(
                        takeText(mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec))
                            .toDouble());
                    break;
                case MDB_TEXT:
                    v = QVariant(
                        takeText(mdb_col_to_string(mdb, page, f.start, col->col_type, f.siz)));
                    break;
                case MDB_MEMO: {
                    // The text is converted into a buffer of the bind size: make it hold the
                    // whole memo (its byte length is in the field's first word).
                    const size_t length =
                        f.siz >= 4 ? size_t(mdb_get_int32(page, f.start) & 0x3fffffff) : 0;
                    // A remark of the field data is a few lines; a length of up to a gigabyte
                    // read from a damaged page would take three times that in memory.
                    constexpr size_t maxMemoBytes = 1 << 20;
                    if (length > maxMemoBytes)
                        throw Error(QStringLiteral("Um texto longo da tabela \"%1\" do arquivo %2 "
                                                   "declara %3 bytes (o limite é 1 MB): o arquivo "
                                                   "está danificado.")
                                        .arg(table.name, path_)
                                        .arg(qulonglong(length)));
                    mdb_set_bind_size(mdb, std::max(defaultBind, 3 * length + 64));
                    v = QVariant(
                        takeText(mdb_col_to_string(mdb, page, f.start, col->col_type, f.siz)));
                    mdb_set_bind_size(mdb, defaultBind);
                    break;
                }
                case MDB_REPID:
                    v = QVariant(takeText(mdb_col_to_string(mdb, page, f.start, MDB_REPID, f.siz)));
                    break;
                default:
                    v = QVariant(QByteArray(reinterpret_cast<const char*>(page + f.start), f.siz));
                    break;
            }
        }
        ++read;
        record(values);
    }
    if (read != table.declaredRecords) throw damaged(read);
}

}  // namespace store
