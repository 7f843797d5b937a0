#include "measures/unit_calculation.h"

#include <optional>

#include "measures/tree_measures.h"
#include "store/population_db.h"

namespace measures {

namespace {

const QStringList readFields = {QStringLiteral("CAP"), QStringLiteral("H_Com"),
                                QStringLiteral("Código")};
const QStringList measureFields = {QStringLiteral("Volume"), QStringLiteral("Area_Basal"),
                                   QStringLiteral("C_CAP")};

struct TreeRow {
    qint64 rowid;
    QVariant cap, height, code;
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
                         rows.push_back({rowid, v[0], v[1], v[2]});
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
