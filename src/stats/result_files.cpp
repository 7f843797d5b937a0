#include "stats/result_files.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "store/error.h"
#include "store/population_db.h"
#include "store/sql_values.h"

namespace stats {

namespace {

struct FileLayout {
    const char* name;
    const char* schema;  // the name of the attached file on the connection
    std::vector<const char*> tables;
};

const FileLayout& layoutOf(ResultFile file) {
    static const std::array<FileLayout, resultFileCount> layouts{{
        {"calc.mdb", "main", {"0"}},
        {"calc_am.mdb", "calc_am", {"0", "1"}},
        {"calc_fis.mdb", "calc_fis", {"0"}},
        {"calc_ha.mdb", "calc_ha", {"0"}},
        {"stat.mdb", "stat", {"0", "1", "2", "3", "4"}},
    }};
    return layouts[int(file)];
}

// The page cache of an attached file while the run rewrites it, in KiB as PRAGMA cache_size
// takes it (calc.mdb has the connection's own). A cache that holds the file's index and the
// pages being filled keeps the transaction from spilling pages to the file, each spill
// syncing the journal, and from reading them back: calc_fis.mdb holds a record per unit and
// species, stat.mdb one per species and unit; calc_am.mdb and calc_ha.mdb are small.
std::string cacheOf(ResultFile file) {
    switch (file) {
        case ResultFile::CalcFis:
            return "-16384";
        case ResultFile::Stat:
            return "-8192";
        default:
            return "-2048";
    }
}

}  // namespace

QString resultFileName(ResultFile file) {
    return QString::fromLatin1(layoutOf(file).name);
}

ResultFiles::ResultFiles(const QString& populationFolder) {
    // Each file is first opened on its own: that checks it is a database of this program and
    // reads its tables' declared types.
    for (int i = 0; i < resultFileCount; ++i) {
        const FileLayout& layout = layoutOf(ResultFile(i));
        paths_[i] = store::fileIn(populationFolder, QString::fromLatin1(layout.name));
        store::Database probe(paths_[i]);
        for (const char* t : layout.tables)
            tables_[i].push_back(probe.table(QString::fromLatin1(t)));
    }
    db_ = std::make_unique<store::Database>(paths_[0]);
    for (int i = 1; i < resultFileCount; ++i) {
        const std::string schema =
            store::quoted(QString::fromLatin1(layoutOf(ResultFile(i)).schema));
        store::engineStep(paths_[i], [&] {
            SQLite::Statement attach(db_->sqlite(), "ATTACH DATABASE ? AS " + schema);
            attach.bind(1, paths_[i].toStdString());
            attach.exec();
            // The files are committed together only with rollback journals written to disk.
            db_->sqlite().exec("PRAGMA " + schema + ".journal_mode=DELETE");
            db_->sqlite().exec("PRAGMA " + schema + ".synchronous=FULL");
            db_->sqlite().exec("PRAGMA " + schema + ".cache_size=" + cacheOf(ResultFile(i)));
        });
    }
}

ResultFiles::~ResultFiles() = default;

const store::TableInfo& ResultFiles::table(ResultFile file, const QString& name) const {
    for (const store::TableInfo& t : tables_[int(file)])
        if (store::sameName(t.name, name)) return t;
    throw store::Error(
        QStringLiteral("A tabela \"%1\" não existe no arquivo %2.").arg(name, paths_[int(file)]));
}

std::string ResultFiles::sqlName(ResultFile file, const QString& name) const {
    return store::quoted(QString::fromLatin1(layoutOf(file).schema)) + '.' +
           store::quoted(table(file, name).name);
}

ResultTableWriter::ResultTableWriter(ResultFiles& files, ResultFile file, const QString& table,
                                     const QStringList& fields)
    : files_(files),
      path_(files.path(file)),
      where_(QStringLiteral("tabela %1 de %2").arg(table, resultFileName(file))) {
    const store::TableInfo& info = files.table(file, table);
    std::string names, marks;
    for (const QString& f : fields) {
        columns_.push_back(info.columns[info.column(f)]);
        names += (names.empty() ? "" : ", ") + store::quoted(columns_.back().name);
        marks += marks.empty() ? "?" : ", ?";
    }
    bound_.resize(columns_.size());
    texts_.resize(columns_.size());
    textBound_.assign(columns_.size(), false);
    const std::string target = files.sqlName(file, table);
    removeSql_ = "DELETE FROM " + target;
    store::engineStep(path_, [&] {
        insert_ = std::make_unique<SQLite::Statement>(
            files.database().sqlite(),
            "INSERT INTO " + target + " (" + names + ") VALUES (" + marks + ")");
    });
}

ResultTableWriter::~ResultTableWriter() = default;

void ResultTableWriter::removeAll() {
    store::engineStep(path_, [&] { files_.database().sqlite().exec(removeSql_); });
}

namespace {

// The UTF-8 bytes of the text into `out`, whose storage is reused from record to record: the
// keys and names are nearly always plain ASCII.
void utf8Into(const QString& text, std::string& out) {
    out.clear();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            const QByteArray bytes = text.toUtf8();
            out.assign(bytes.constData(), size_t(bytes.size()));
            return;
        }
        out.push_back(char(c.unicode()));
    }
}

}  // namespace

void ResultTableWriter::setText(int field, const QString& text) {
    if (field == 0) key_ = text;
    bound_[field].set = false;
    // The parameter points at the writer's own copy of the bytes; a text equal to the one
    // bound (the name of most records) is not bound again.
    std::string& bytes = texts_[field];
    utf8Into(text, scratch_);
    if (textBound_[field] && scratch_ == bytes) return;
    bytes.swap(scratch_);
    textBound_[field] = true;
    insert_->bindNoCopy(field + 1, bytes);
}

void ResultTableWriter::setNumber(int field, double value) {
    const store::Column& column = columns_[field];
    // The storage rules of the engine layer, applied here without a QVariant per value: a
    // value that does not fit is handed to the layer, which names the field and the reason.
    const auto refuse = [&]() -> store::Error {
        try {
            store::toStored(QVariant(value), column, where_);
        } catch (const store::Error& e) {
            return store::Error(QStringLiteral("%1 Registro \"%2\".").arg(e.message(), key_));
        }
        return store::Error(QStringLiteral("O valor %1 não cabe no campo \"%2\" da %3 (registro "
                                           "\"%4\").")
                                .arg(value)
                                .arg(column.name, where_, key_));
    };
    if (!std::isfinite(value)) throw refuse();
    double stored = value;
    switch (column.type) {
        case store::FieldType::Single:
            if (std::fabs(value) > double(std::numeric_limits<float>::max())) throw refuse();
            stored = double(static_cast<float>(value));
            break;
        case store::FieldType::Short:
        case store::FieldType::Long: {
            stored = std::nearbyint(value);  // halves to even
            const double limit = column.type == store::FieldType::Short ? 32767.0 : 2147483647.0;
            if (stored < -limit - 1 || stored > limit) throw refuse();
            break;
        }
        case store::FieldType::Boolean:
            stored = value != 0 ? 1 : 0;
            break;
        case store::FieldType::Double:
            break;
        default:
            throw refuse();
    }
    // Most accumulators of a record are 0, as in the record before: a parameter keeps its value
    // from one record to the next and is bound again only when the value changes.
    Bound& last = bound_[field];
    const bool same = last.set && std::memcmp(&last.value, &stored, sizeof stored) == 0;
    last = {true, value, stored};
    if (same) return;
    textBound_[field] = false;
    // A whole number is bound as an integer: the column stores it the same way (a number field
    // keeps a whole real as an integer, a DOUBLE field converts it back), without the
    // conversion a real would go through.
    if (stored == std::floor(stored) && std::fabs(stored) < 9007199254740992.0 &&
        !(stored == 0 && std::signbit(stored)))
        insert_->bind(field + 1, static_cast<int64_t>(stored));
    else
        insert_->bind(field + 1, stored);
}

void ResultTableWriter::setNumbers(int first, const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const Bound& last = bound_[first + i];
        if (last.set && std::memcmp(&last.given, &values[i], sizeof(double)) == 0) continue;
        setNumber(first + i, values[i]);
    }
}

void ResultTableWriter::setNull(int field) {
    bound_[field].set = false;
    textBound_[field] = false;
    insert_->bind(field + 1);
}

void ResultTableWriter::add() {
    store::engineStep(path_, [&] {
        insert_->exec();
        insert_->reset();
    });
}

}  // namespace stats
