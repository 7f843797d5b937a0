#include "measures/unit_calculation.h"

#include <charconv>
#include <optional>

#include "measures/tree_measures.h"
#include "store/population_db.h"

namespace measures {

namespace {

const QStringList readFields = {QStringLiteral("CAP"), QStringLiteral("H_Com"),
                                QStringLiteral("Código"), QStringLiteral("Nº")};
const QStringList measureFields = {QStringLiteral("Volume"), QStringLiteral("Area_Basal"),
                                   QStringLiteral("C_CAP")};

struct TreeRow {
    qint64 rowid;
    QVariant cap, height, code, number;
};

// A single-precision field as read; none when it is empty. A value that is no number stops the
// pass, naming the unit, the record and the field.
std::optional<float> singleField(const QVariant& v, const QString& field, const QString& unit,
                                 qint64 rowid) {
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
    const QString tree = row.number.isNull()
                             ? QStringLiteral("A árvore sem número (registro %1)").arg(row.rowid)
                             : QStringLiteral("A árvore nº %1 (registro %2)")
                                   .arg(row.number.toString())
                                   .arg(row.rowid);
    return store::Error(QStringLiteral("%1 de %2 não pôde ser calculada: com CAP = %3 e H_Com = "
                                       "%4, o DAP, a área basal ou o volume não é um número "
                                       "finito de precisão simples. Corrija a árvore ou os "
                                       "coeficientes da equação de volume (B10 … FC2).")
                            .arg(tree, unit, singleText(cap), singleText(height)));
}

}  // namespace

MeasureSettings measureSettings(const fielddata::VariablesText& variables, double pi) {
    return {fielddata::readCoefficients(variables), fielddata::readDapClasses(variables), pi};
}

qint64 rewriteUnitTrees(store::Database& unit, const MeasureSettings& settings,
                        const UnitPass& pass, const host::ProgressFn& trees) {
    store::Transaction transaction(unit);
    std::vector<TreeRow> rows;
    store::scanTable(unit, treeTable, readFields,
                     [&](qint64 rowid, const std::vector<QVariant>& v) {
                         rows.push_back({rowid, v[0], v[1], v[2], v[3]});
                     });
    store::RowWriter writer(unit, treeTable, measureFields + pass.extraFields);
    const qint64 total = qint64(rows.size());
    qint64 computed = 0;
    int shown = -1;
    std::vector<QVariant> values(measureFields.size() + pass.extraFields.size());
    std::vector<QVariant> extraValues(pass.extraFields.size());
    for (const TreeRow& row : rows) {
        const QString code = row.code.isNull() ? QStringLiteral(" ") : row.code.toString();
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
        values[0] = double(m.volume);
        values[1] = double(m.basalArea);
        values[2] = m.dapClass;
        for (size_t i = 0; i < extraValues.size(); ++i) values[3 + i] = extraValues[i];
        writer.write(row.rowid, values);
    }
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
