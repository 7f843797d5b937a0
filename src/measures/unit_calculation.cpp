#include "measures/unit_calculation.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <charconv>
#include <memory>
#include <optional>

#include "measures/tree_measures.h"
#include "store/engine_error.h"
#include "store/population_db.h"
#include "store/storage_rules.h"

namespace measures {

namespace {

const QStringList readFields = {QStringLiteral("CAP"), QStringLiteral("H_Com"),
                                QStringLiteral("Código"), QStringLiteral("Nº")};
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
    Cell cap, height, code, number;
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

struct Finalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

store::Error engineFailure(store::Database& db) {
    sqlite3* handle = db.sqlite().getHandle();
    return store::engineError(db.path(), sqlite3_extended_errcode(handle),
                              QString::fromUtf8(sqlite3_errmsg(handle)));
}

Statement prepared(store::Database& db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.sqlite().getHandle(), sql.c_str(), int(sql.size()), &st, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(st);
        throw engineFailure(db);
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

}  // namespace

MeasureSettings measureSettings(const fielddata::VariablesText& variables, double pi) {
    return {fielddata::readCoefficients(variables), fielddata::readDapClasses(variables), pi};
}

qint64 rewriteUnitTrees(store::Database& unit, const MeasureSettings& settings,
                        const UnitPass& pass, const host::ProgressFn& trees) {
    store::Transaction transaction(unit);
    const store::TableInfo& info = unit.table(treeTable);
    const auto columnOf = [&](const QString& field) { return info.columns[info.column(field)]; };

    std::string select = "SELECT rowid";
    for (const QString& f : readFields) select += ", " + store::quoted(columnOf(f).name);
    select += " FROM " + store::quoted(info.name) + " ORDER BY rowid";
    std::vector<store::Column> written;
    std::string sets;
    for (const QString& f : measureFields + pass.extraFields) {
        written.push_back(columnOf(f));
        sets += (sets.empty() ? "" : ", ") + store::quoted(written.back().name) + " = ?";
    }
    const std::string update =
        "UPDATE " + store::quoted(info.name) + " SET " + sets + " WHERE rowid = ?";

    std::vector<TreeRow> rows;
    {
        const Statement read = prepared(unit, select);
        sqlite3_stmt* st = read.get();
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(st, 0), cellOf(st, 1), cellOf(st, 2),
                            cellOf(st, 3), cellOf(st, 4)});
        if (step != SQLITE_DONE) throw engineFailure(unit);
    }

    const Statement write = prepared(unit, update);
    sqlite3_stmt* st = write.get();
    const int extraCount = int(pass.extraFields.size());
    const qint64 total = qint64(rows.size());
    qint64 computed = 0;
    int shown = -1;
    std::vector<QVariant> extraValues(pass.extraFields.size());
    for (const TreeRow& row : rows) {
        const QString code =
            row.code.type == SQLITE_NULL ? QStringLiteral(" ") : variantOf(row.code).toString();
        const std::optional<float> cap =
            singleField(row.cap, readFields[0], unit.path(), row.rowid);
        const std::optional<float> height =
            singleField(row.height, readFields[1], unit.path(), row.rowid);
        if (pass.extra) pass.extra(code, extraValues);

        TreeMeasures m;
        const bool considered =
            cap && height && (pass.test == TreeTest::CapAndHeight || !blankCode(code));
        if (considered)
            m = measureTree(*cap, *height, settings.coefficients, settings.classes, settings.pi);
        if (m.failed) throw failedTree(row, *cap, *height, unit.path());
        if (m.computed) {
            ++computed;
            const int percent = host::progressValue(computed, total);
            if (trees && percent != shown) trees(percent);
            shown = percent;
        }
        sqlite3_reset(st);
        bindNumber(st, 1, double(m.volume), written[0], info.name);
        bindNumber(st, 2, double(m.basalArea), written[1], info.name);
        bindNumber(st, 3, double(m.dapClass), written[2], info.name);
        for (int i = 0; i < extraCount; ++i)
            bindStored(st, 4 + i,
                       store::toStored(extraValues[size_t(i)], written[3 + size_t(i)], info.name));
        sqlite3_bind_int64(st, 4 + extraCount, row.rowid);
        if (sqlite3_step(st) != SQLITE_DONE) throw engineFailure(unit);
    }
    sqlite3_reset(st);
    transaction.commit();
    return total;
}

void calculateUnit(store::Database& unit, const MeasureSettings& settings,
                   const host::ProgressFn& progress) {
    rewriteUnitTrees(unit, settings, UnitPass{}, progress);
}

void calculateUnit(store::DataSource& trees, const MeasureSettings& settings,
                   const host::ProgressFn& progress) {
    trees.writePending();
    calculateUnit(trees.database(), settings, progress);
    trees.records().requery();
    trees.notifyChanged();
}

}  // namespace measures
