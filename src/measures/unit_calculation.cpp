#include "measures/unit_calculation.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <charconv>
#include <memory>
#include <optional>

#include "measures/tree_measures.h"
#include "store/database.h"
#include "store/engine_error.h"
#include "store/link_guard.h"
#include "store/plain_connection.h"
#include "store/population_db.h"
#include "store/storage_rules.h"

namespace measures {

namespace {

const QStringList readFields = {QStringLiteral("CAP"), QStringLiteral("H_Com"),
                                QStringLiteral("Código"), QStringLiteral("Nº"),
                                QStringLiteral("QL")};
const QStringList measureFields = {QStringLiteral("Volume"), QStringLiteral("Area_Basal"),
                                   QStringLiteral("C_CAP")};

// A field of a tree record as the engine holds it (a number as a number, a text as a text),
// turned into what the record sets read only where a message needs it.
struct Cell {
    int type = SQLITE_NULL;
    double number = 0;
    qint64 whole = 0;
    QString text;
    QByteArray blob;
};

Cell cellOf(sqlite3_stmt* st, int column) {
    Cell c;
    c.type = sqlite3_column_type(st, column);
    switch (c.type) {
        case SQLITE_INTEGER:
            c.whole = sqlite3_column_int64(st, column);
            c.number = double(c.whole);
            break;
        case SQLITE_FLOAT:
            c.number = sqlite3_column_double(st, column);
            break;
        case SQLITE_TEXT:
            c.text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                  sqlite3_column_bytes(st, column));
            break;
        case SQLITE_BLOB:
            c.blob = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)),
                                sqlite3_column_bytes(st, column));
            break;
        default:
            break;
    }
    return c;
}

// The cell as the record sets give it.
QVariant variantOf(const Cell& c) {
    switch (c.type) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(c.whole));
        case SQLITE_FLOAT:
            return QVariant(c.number);
        case SQLITE_TEXT:
            return QVariant(c.text);
        case SQLITE_BLOB:
            return QVariant(c.blob);
        default:
            return {};
    }
}

struct TreeRow {
    qint64 rowid;
    Cell cap, height, code, number, quality;
};

// A single-precision field as read; none when it is empty. A value that is no number stops the
// pass, naming the unit, the record and the field.
std::optional<float> singleField(const Cell& c, const QString& field, const QString& unit,
                                 qint64 rowid) {
    if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) return static_cast<float>(c.number);
    const QVariant v = variantOf(c);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw store::Error(
            QStringLiteral("O campo %1 do registro %2 da tabela de árvores de %3 não é um número: "
                           "\"%4\".")
                .arg(field)
                .arg(rowid)
                .arg(unit, v.toString()));
    return static_cast<float>(d);
}

// A quality class was typed: a number other than 0.
bool qualityGiven(const Cell& c) {
    if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) return c.number != 0;
    if (c.type != SQLITE_TEXT) return false;
    bool ok = false;
    const double q = c.text.trimmed().toDouble(&ok);
    return ok && q != 0;
}

// Blanks only, as the code's trimming in the entry screen takes them.
bool blankCode(const QString& code) {
    for (const QChar c : code)
        if (c != u' ') return false;
    return true;
}

// A single-precision value in its shortest form ("1e+30", "14.9", "inf", "nan").
QString singleText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, int(end - text));
}

// A tree whose measures are no finite numbers: the pass stops (its transaction rolls back), so
// that no tree disappears from the totals as "not computed".
store::Error failedTree(const TreeRow& row, float cap, float height, const QString& unit) {
    const QVariant number = variantOf(row.number);
    const QString tree =
        number.isNull()
            ? QStringLiteral("A árvore sem número (registro %1)").arg(row.rowid)
            : QStringLiteral("A árvore nº %1 (registro %2)").arg(number.toString()).arg(row.rowid);
    return store::Error(QStringLiteral("%1 de %2 não pôde ser calculada: com CAP = %3 e H_Com = "
                                       "%4, o DAP, a área basal ou o volume não é um número "
                                       "finito de precisão simples. Corrija a árvore ou os "
                                       "coeficientes da equação de volume (B10 … FC2).")
                            .arg(tree, unit, singleText(cap), singleText(height)));
}

// A value as the record sets' conversion stores it (store::toStored gives null, a double, a
// whole number or a text), bound as the record sets bind it.
void bindStored(sqlite3_stmt* st, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        sqlite3_bind_double(st, index, v.toDouble());
    } else if (v.typeId() == QMetaType::QString) {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.isNull() ? "" : text.constData(), int(text.size()),
                          SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(st, index, v.toLongLong());
    }
}

using Statement = store::PlainStatement;

Statement prepared(sqlite3* db, const QString& path, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw store::engineError(path, db);
    }
    return Statement(st);
}

// Binds a number as a field of the column holds it, by the storage rule on the plain double.
// What the rule does not take plainly (a text field, a number out of the field's range) goes
// through the record sets' conversion, which stores it or refuses it with its own message.
void bindNumber(sqlite3_stmt* st, int index, double value, const store::Column& column,
                const QString& table) {
    const store::HeldNumber held = store::heldNumber(column.type, value);
    if (held.fit != store::NumberFit::Fits) {
        bindStored(st, index, store::toStored(QVariant(value), column, table));
        return;
    }
    if (column.type == store::FieldType::Single || column.type == store::FieldType::Double)
        sqlite3_bind_double(st, index, held.value);
    else
        sqlite3_bind_int64(st, index, sqlite3_int64(held.value));
}

// The statements and field types of a pass on a tree table.
struct PassSchema {
    std::string tableSql;  // the table's declaration, as the file's schema holds it
    QStringList extraFields;
    QString table;  // as the schema spells it
    std::string select, update;
    std::vector<store::Column> written;
    bool estimateField = false;  // the table has H_Est, written after the extra fields
};

PassSchema passSchema(const store::TableInfo& info, const QStringList& extraFields) {
    PassSchema s;
    s.extraFields = extraFields;
    s.table = info.name;
    const auto columnOf = [&](const QString& field) { return info.columns[info.column(field)]; };
    s.select = "SELECT rowid";
    for (const QString& f : readFields) s.select += ", " + store::quoted(columnOf(f).name);
    s.select += " FROM " + store::quoted(info.name) + " ORDER BY rowid";
    std::string sets;
    s.estimateField = info.findColumn(estimatedHeightField) >= 0;
    const QStringList written =
        measureFields + extraFields +
        (s.estimateField ? QStringList{estimatedHeightField} : QStringList{});
    for (const QString& f : written) {
        s.written.push_back(columnOf(f));
        sets += (sets.empty() ? "" : ", ") + store::quoted(s.written.back().name) + " = ?";
    }
    s.update = "UPDATE " + store::quoted(info.name) + " SET " + sets + " WHERE rowid = ?";
    return s;
}

// The pass itself, inside the caller's transaction on `db`.
qint64 rewriteTrees(sqlite3* db, const QString& path, const PassSchema& schema,
                    const MeasureSettings& settings, const UnitPass& pass,
                    const host::ProgressFn& trees) {
    std::vector<TreeRow> rows;
    {
        const Statement read = prepared(db, path, schema.select);
        sqlite3_stmt* st = read.get();
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(st, 0), cellOf(st, 1), cellOf(st, 2),
                            cellOf(st, 3), cellOf(st, 4), cellOf(st, 5)});
        if (step != SQLITE_DONE) throw store::engineError(path, db);
    }

    const Statement write = prepared(db, path, schema.update);
    sqlite3_stmt* st = write.get();
    const std::vector<store::Column>& written = schema.written;
    const int extraCount = int(pass.extraFields.size());
    const qint64 total = qint64(rows.size());
    qint64 computed = 0;
    int shown = -1;
    std::vector<QVariant> extraValues(pass.extraFields.size());
    for (const TreeRow& row : rows) {
        const QString code = row.code.type == SQLITE_NULL   ? QStringLiteral(" ")
                             : row.code.type == SQLITE_TEXT ? row.code.text
                                                            : variantOf(row.code).toString();
        const std::optional<float> cap = singleField(row.cap, readFields[0], path, row.rowid);
        const std::optional<float> height = singleField(row.height, readFields[1], path, row.rowid);
        if (pass.extra) pass.extra(code, extraValues);

        // A tree without a typed height, with a code, a circumference and a quality, is
        // computed at its estimated height.
        std::optional<HeightEstimate> estimate;
        if (pass.heights && cap && *cap > 0 && !(height && *height != 0) && !blankCode(code) &&
            qualityGiven(row.quality))
            estimate = pass.heights->estimate(code, diameter(*cap, settings.pi));
        const std::optional<float> used =
            estimate ? std::optional<float>(estimate->height) : height;
        if (estimate && pass.estimated) countEstimate(*pass.estimated, *estimate);

        TreeMeasures m;
        // Without a height (typed or estimated) the tree gets its basal area and class, volume 0.
        const bool considered = cap && (pass.test == TreeTest::Cap || !blankCode(code));
        if (considered)
            m = measureTree(*cap, used.value_or(0.0f), settings.coefficients, settings.classes,
                            settings.pi);
        if (m.failed) throw failedTree(row, *cap, used.value_or(0.0f), path);
        if (m.computed) {
            ++computed;
            const int percent = host::progressValue(computed, total);
            if (trees && percent != shown) trees(percent);
            shown = percent;
        }
        sqlite3_reset(st);
        bindNumber(st, 1, double(m.volume), written[0], schema.table);
        bindNumber(st, 2, double(m.basalArea), written[1], schema.table);
        bindNumber(st, 3, double(m.dapClass), written[2], schema.table);
        for (int i = 0; i < extraCount; ++i)
            bindStored(
                st, 4 + i,
                store::toStored(extraValues[size_t(i)], written[3 + size_t(i)], schema.table));
        const int estimateCount = schema.estimateField ? 1 : 0;
        if (schema.estimateField) {
            if (estimate)
                bindNumber(st, 4 + extraCount, double(estimate->height), written.back(),
                           schema.table);
            else
                sqlite3_bind_null(st, 4 + extraCount);
        }
        sqlite3_bind_int64(st, 4 + extraCount + estimateCount, row.rowid);
        if (sqlite3_step(st) != SQLITE_DONE) throw store::engineError(path, db);
    }
    sqlite3_reset(st);
    return total;
}

// A transaction on a plain connection, rolled back unless committed; a file another program
// holds, a full disk and the like are told as a Database tells them.
class PlainTransaction {
public:
    PlainTransaction(sqlite3* db, const QString& path) : db_(db), path_(path) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw store::engineError(path_, db_);
    }
    ~PlainTransaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    PlainTransaction(const PlainTransaction&) = delete;
    PlainTransaction& operator=(const PlainTransaction&) = delete;
    void commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            done_ = true;
            return;
        }
        const store::Error failed = store::engineError(path_, db_);
        throw failed;  // the destructor rolls back
    }

private:
    sqlite3* db_;
    QString path_;
    bool done_ = false;
};

// The declaration of the tree table in the file, as one statement reads it; empty when the
// file has no such table.
std::string treeTableSql(sqlite3* db, const QString& path) {
    const Statement st =
        prepared(db, path, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    const QByteArray name = treeTable.toUtf8();
    sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_STATIC);
    const int step = sqlite3_step(st.get());
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        return text ? std::string(text) : std::string();
    }
    if (step != SQLITE_DONE) throw store::engineError(path, db);
    return {};
}

bool estimating(const UnitPass& pass) {
    return pass.heights && !pass.heights->empty();
}

}  // namespace

MeasureSettings measureSettings(const fielddata::VariablesText& variables, double pi) {
    return {fielddata::readCoefficients(variables), fielddata::readDapClasses(variables), pi};
}

qint64 rewriteUnitTrees(store::Database& unit, const MeasureSettings& settings,
                        const UnitPass& pass, const host::ProgressFn& trees) {
    store::Transaction transaction(unit);
    if (estimating(pass) && unit.table(treeTable).findColumn(estimatedHeightField) < 0)
        unit.addColumn(treeTable, estimatedHeightField, QStringLiteral("SINGLE"));
    const PassSchema schema = passSchema(unit.table(treeTable), pass.extraFields);
    const qint64 total =
        rewriteTrees(unit.sqlite().getHandle(), unit.path(), schema, settings, pass, trees);
    transaction.commit();
    return total;
}

struct UnitRewriter::Schema : PassSchema {};

UnitRewriter::UnitRewriter(const MeasureSettings& settings) : settings_(settings) {}

UnitRewriter::~UnitRewriter() = default;

qint64 UnitRewriter::rewrite(const QString& path, const UnitPass& pass,
                             const host::ProgressFn& trees) {
    // The engine would write the file, and its journal beside it, through a link.
    store::refuseSymbolicLink(path);
    store::refuseSymbolicLink(path + QStringLiteral("-journal"));
    const store::PlainConnection db = store::openPlain(path);
    sqlite3* raw = db.get();
    // The journal and the sync every writer of a unit uses. A file the engine cannot take (an
    // older Jet file, no database) is opened as a Database, which names the file and why.
    if (sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        const store::Database check(path);
        throw store::engineError(path, raw);
    }
    // The statements of the units before serve while the tree table is declared as theirs.
    const std::string declared = treeTableSql(raw, path);
    if (!schema_ || declared.empty() || schema_->tableSql != declared ||
        schema_->extraFields != pass.extraFields || (estimating(pass) && !schema_->estimateField)) {
        store::Database full(path);  // a missing table or field is told by its messages
        // A unit made before estimated heights existed receives their field.
        if (estimating(pass) && full.table(treeTable).findColumn(estimatedHeightField) < 0)
            full.addColumn(treeTable, estimatedHeightField, QStringLiteral("SINGLE"));
        schema_ =
            std::make_unique<Schema>(Schema{passSchema(full.table(treeTable), pass.extraFields)});
        schema_->tableSql = treeTableSql(raw, path);
    }
    PlainTransaction transaction(raw, path);
    const qint64 total = rewriteTrees(raw, path, *schema_, settings_, pass, trees);
    transaction.commit();
    return total;
}

void calculateUnit(store::Database& unit, const MeasureSettings& settings,
                   const host::ProgressFn& progress) {
    const HeightEstimator heights =
        populationHeightEstimator(QFileInfo(unit.path()).absolutePath());
    EstimateCounts estimated;
    UnitPass pass;
    pass.heights = &heights;
    pass.estimated = &estimated;
    rewriteUnitTrees(unit, settings, pass, progress);
    // The population's count of estimated heights follows this unit's new share.
    storeUnitEstimateCounts(unit.path(), estimated);
}

void calculateUnit(store::DataSource& trees, const MeasureSettings& settings,
                   const host::ProgressFn& progress) {
    trees.writePending();
    calculateUnit(trees.database(), settings, progress);
    trees.records().requery();
    trees.notifyChanged();
}

}  // namespace measures
