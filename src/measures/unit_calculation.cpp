#include "measures/unit_calculation.h"

#include <QFileInfo>
#include <charconv>
#include <memory>
#include <optional>

#include "measures/tree_measures.h"
#include "store/database.h"
#include "store/link_guard.h"
#include "store/plain_connection.h"
#include "store/plain_statement.h"
#include "store/population_db.h"
#include "store/staged_files.h"
#include "store/storage_rules.h"

namespace measures {

namespace {

const QStringList readFields = {QStringLiteral("CAP"), QStringLiteral("H_Com"),
                                QStringLiteral("Código"), QStringLiteral("Nº"),
                                QStringLiteral("QL")};
const QStringList measureFields = {QStringLiteral("Volume"), QStringLiteral("Area_Basal"),
                                   QStringLiteral("C_CAP")};

using Cell = store::EngineCell;

struct TreeRow {
    qint64 rowid;
    Cell cap, height, code, number, quality;
};

// A single-precision field as read; none when it is empty. A value that is no number stops the
// pass, naming the unit, the record and the field.
std::optional<float> singleField(const Cell& c, const QString& field, const QString& unit,
                                 qint64 rowid) {
    if (c.isNumber()) return static_cast<float>(c.number);
    const QVariant v = store::variantOf(c);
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
    if (c.isNumber()) return c.number != 0;
    if (c.kind != Cell::Kind::Text) return false;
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
    const QVariant number = store::variantOf(row.number);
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
qint64 rewriteTrees(const store::PlainHandle& db, const PassSchema& schema,
                    const MeasureSettings& settings, const UnitPass& pass,
                    const host::ProgressFn& trees) {
    std::vector<TreeRow> rows;
    {
        store::PlainQuery read(db, schema.select);
        while (read.next())
            rows.push_back({read.whole(0), read.cell(1), read.cell(2), read.cell(3), read.cell(4),
                            read.cell(5)});
    }

    const QString& path = db.path();
    store::PlainQuery write(db, schema.update);
    const std::vector<store::Column>& written = schema.written;
    const int extraCount = int(pass.extraFields.size());
    const qint64 total = qint64(rows.size());
    qint64 computed = 0;
    int shown = -1;
    std::vector<QVariant> extraValues(pass.extraFields.size());
    for (const TreeRow& row : rows) {
        const QString code = row.code.kind == Cell::Kind::Null ? QStringLiteral(" ")
                             : row.code.kind == Cell::Kind::Text
                                 ? row.code.text
                                 : store::variantOf(row.code).toString();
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
        write.reset();
        write.bindNumber(1, double(m.volume), written[0], schema.table);
        write.bindNumber(2, double(m.basalArea), written[1], schema.table);
        write.bindNumber(3, double(m.dapClass), written[2], schema.table);
        for (int i = 0; i < extraCount; ++i)
            write.bindStored(4 + i, store::toStored(extraValues[size_t(i)], written[3 + size_t(i)],
                                                    schema.table));
        const int estimateCount = schema.estimateField ? 1 : 0;
        if (schema.estimateField) {
            if (estimate)
                write.bindNumber(4 + extraCount, double(estimate->height), written.back(),
                                 schema.table);
            else
                write.bindNull(4 + extraCount);
        }
        write.bindWhole(4 + extraCount + estimateCount, row.rowid);
        write.run();
    }
    write.reset();
    return total;
}

bool estimating(const UnitPass& pass) {
    return pass.heights && !pass.heights->empty();
}

}  // namespace

MeasureSettings measureSettings(const fielddata::ProcessingVariables& variables, double pi) {
    return {variables.coefficients(), variables.classes, pi};
}

qint64 rewriteUnitTrees(store::Database& unit, const MeasureSettings& settings,
                        const UnitPass& pass, const host::ProgressFn& trees) {
    store::Transaction transaction(unit);
    if (estimating(pass) && unit.table(treeTable).findColumn(estimatedHeightField) < 0)
        unit.addColumn(treeTable, estimatedHeightField, QStringLiteral("SINGLE"));
    const PassSchema schema = passSchema(unit.table(treeTable), pass.extraFields);
    const qint64 total = rewriteTrees(store::PlainHandle(unit), schema, settings, pass, trees);
    transaction.commit();
    return total;
}

struct UnitRewriter::Schema : PassSchema {};

UnitRewriter::UnitRewriter(const MeasureSettings& settings) : settings_(settings) {}

UnitRewriter::~UnitRewriter() = default;

qint64 UnitRewriter::rewrite(const QString& path, const UnitPass& pass,
                             const host::ProgressFn& trees) {
    // SQLite would write the file, and its journal beside it, through a link.
    store::refuseSymbolicLink(path);
    store::refuseSymbolicLink(path + QStringLiteral("-journal"));
    const store::PlainConnection db = store::openPlain(path);
    const store::PlainHandle handle(db, path);
    store::useStagedCopySettings(handle);
    // The statements of the units before serve while the tree table is declared as theirs.
    const std::string declared = store::tableDeclaration(handle, treeTable);
    if (!schema_ || declared.empty() || schema_->tableSql != declared ||
        schema_->extraFields != pass.extraFields || (estimating(pass) && !schema_->estimateField)) {
        store::Database full(path);  // a missing table or field is told by its messages
        // A unit made before estimated heights existed receives their field.
        if (estimating(pass) && full.table(treeTable).findColumn(estimatedHeightField) < 0)
            full.addColumn(treeTable, estimatedHeightField, QStringLiteral("SINGLE"));
        schema_ =
            std::make_unique<Schema>(Schema{passSchema(full.table(treeTable), pass.extraFields)});
        schema_->tableSql = store::tableDeclaration(handle, treeTable);
    }
    store::PlainTransaction transaction(handle);
    const qint64 total = rewriteTrees(handle, *schema_, settings_, pass, trees);
    transaction.commit();
    return total;
}

void calculateUnit(store::Database& unit, const MeasureSettings& settings,
                   const host::ProgressFn& progress) {
    // A unit's database lies in its population's folder.
    const store::Population population(QFileInfo(unit.path()).absolutePath());
    const HeightEstimator heights = populationHeightEstimator(population);
    EstimateCounts estimated;
    UnitPass pass;
    pass.heights = &heights;
    pass.estimated = &estimated;
    rewriteUnitTrees(unit, settings, pass, progress);
    // The population's count of estimated heights follows this unit's new share.
    storeUnitEstimateCounts(population, unit.path(), estimated);
}

void calculateUnit(store::DataSource& trees, const MeasureSettings& settings,
                   const host::ProgressFn& progress) {
    trees.writePending();
    calculateUnit(trees.database(), settings, progress);
    trees.records().requery();
    trees.notifyChanged();
}

}  // namespace measures
