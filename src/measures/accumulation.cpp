#include "measures/accumulation.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "store/error.h"
#include "store/table_reader.h"

namespace measures {

namespace {

// Indexed by Measure, in the order volume, basal area, count that addToCell also relies on; the
// two lists must change together.
const char* const measurePrefix[measureCount] = {"vc", "gc", "fc"};

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A number held by a field, as a double; false when the field holds no number. The engine
// gives whole numbers and reals as such: those are read directly, anything else converted.
bool numberOf(const QVariant& v, double& out) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
            out = double(*static_cast<const qlonglong*>(v.constData()));
            return true;
        case QMetaType::Double:
            out = *static_cast<const double*>(v.constData());
            break;
        case QMetaType::UnknownType:
            return false;
        default: {
            if (v.isNull()) return false;
            bool ok = false;
            out = v.toDouble(&ok);
            if (!ok) return false;
        }
    }
    // Reals and converted values end here, so NaN and infinity count as no number and can't spoil
    // a sum.
    return std::isfinite(out);
}

// Accepts a real without a fraction, so 3.0 gives 3 and 3.5 is refused. The limits are those of a
// 32-bit integer, which lets examine narrow the result to int without loss.
bool wholeNumberOf(const QVariant& v, long long& out) {
    if (v.typeId() == QMetaType::LongLong) {
        out = *static_cast<const qlonglong*>(v.constData());
        return out >= -2147483648LL && out <= 2147483647LL;
    }
    double d = 0;
    if (!numberOf(v, d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) return false;
    out = static_cast<long long>(d);
    return true;
}

// The same readings of a value as the engine hands it over: a text is read as the QVariant of
// that text would be, so both paths examine a tree alike.
using Kind = store::FieldValue::Kind;

bool isNull(const store::FieldValue& v) {
    return v.kind == Kind::Null;
}

using store::variantOf;

bool numberOf(const store::FieldValue& v, double& out) {
    switch (v.kind) {
        case Kind::Whole:
            out = double(v.whole);
            return true;
        case Kind::Real:
            out = v.real;
            return std::isfinite(out);
        case Kind::Text:
            return numberOf(variantOf(v), out);
        default:
            return false;
    }
}

bool wholeNumberOf(const store::FieldValue& v, long long& out) {
    if (v.kind == Kind::Whole) {
        out = v.whole;
        return out >= -2147483648LL && out <= 2147483647LL;
    }
    if (v.kind == Kind::Text) return wholeNumberOf(variantOf(v), out);
    double d = 0;
    if (!numberOf(v, d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) return false;
    out = static_cast<long long>(d);
    return true;
}

// Identity overload that lets the template gap() call variantOf on either kind of value.
const QVariant& variantOf(const QVariant& v) {
    return v;
}

// The text of a field: a whole number or a real as QVariant would write it.
QString textOf(const QVariant& v, TextCache&) {
    return v.toString();
}

QString textOf(const store::FieldValue& v, TextCache& texts) {
    if (v.kind == Kind::Text) return texts(v.text);
    return variantOf(v).toString();
}

// Keeps the offending value as a QVariant for treeGapLine to quote. The examination starts afresh,
// so the hasDapClass worked out by examine is not carried into a gap.
template <typename Value>
TreeExamination gap(TreeGap which, const Value& value) {
    TreeExamination e;
    e.gap = which;
    e.value = variantOf(value);
    return e;
}

TreeExamination gap(TreeGap which) {
    TreeExamination e;
    e.gap = which;
    return e;
}

// Takes the examination built so far, so a tree left out still reports its hasDapClass.
TreeExamination leftOut(TreeExamination e, LeftOut why) {
    e.leftOut = why;
    return e;
}

}  // namespace

// Cells run through the qualities of one DAP class before the next class, both numbered from 1 in
// the field name. With four qualities, cell 6 gives class 6 / 4 + 1 = 2 and quality 6 % 4 + 1 = 3,
// so volume is "vc2q3".
QString accumulatorField(Measure measure, int cell) {
    const int dapClass = cell / qualityCount + 1;
    const int quality = cell % qualityCount + 1;
    return QStringLiteral("%1%2q%3")
        .arg(QLatin1String(measurePrefix[int(measure)]))
        .arg(dapClass)
        .arg(quality);
}

// Records the column type of each accumulator field, looked up by name; addToCell later needs it
// for the same measure and cell.
AccumulatorHoldings accumulatorHoldings(const store::TableInfo& table) {
    AccumulatorHoldings h;
    for (int m = 0; m < measureCount; ++m)
        for (int cell = 0; cell < cellCount; ++cell)
            h.field[m][cell] = table.columns[table.column(accumulatorField(Measure(m), cell))].type;
    return h;
}

void addToCell(ClassQualitySums& sums, const AccumulatorHoldings& holdings, int cell, double volume,
               double basalArea, double count) {
    const double added[measureCount] = {volume, basalArea, count};
    for (int m = 0; m < measureCount; ++m) {
        double& field = sums.value[m][cell];
        // hold is applied to the running sum at each tree, not once at the end; moving it out of
        // the loop could change the totals.
        field = hold(holdings.field[m][cell], field + added[m]);
    }
}

// The order is a contract: examine reads these values by position, from the code at 0 to the name
// at 6.
const QStringList& accumulationFields() {
    static const QStringList fields{QStringLiteral("Código"),     QStringLiteral("US"),
                                    QStringLiteral("QL"),         QStringLiteral("C_CAP"),
                                    QStringLiteral("Volume"),     QStringLiteral("Area_Basal"),
                                    QStringLiteral("Nome_Vulgar")};
    return fields;
}

namespace {

template <typename Value>
TreeExamination examine(const Value* values, TextCache& texts, int subUnits) {
    const Value& code = values[0];
    const Value& us = values[1];
    const Value& ql = values[2];
    const Value& cCap = values[3];
    TreeExamination e;
    double dapClass = 0;
    e.hasDapClass = !isNull(cCap) && numberOf(cCap, dapClass) && dapClass > 0;
    const QString text = isNull(code) ? QString() : textOf(code, texts);
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty()) return leftOut(e, LeftOut::NoCode);
    if (trimmed == u"Z00") return leftOut(e, LeftOut::CodeZ00);
    if (isNull(ql)) return leftOut(e, LeftOut::NoQuality);
    if (isNull(cCap)) return leftOut(e, LeftOut::NoDapClass);
    if (!numberOf(cCap, dapClass)) return gap(TreeGap::DapClass, cCap);
    // A tree without a DAP class is not accumulated.
    if (!(dapClass > 0)) return leftOut(e, LeftOut::NoDapClass);
    long long whole = 0;
    if (!wholeNumberOf(cCap, whole) || whole > dapClassCount) return gap(TreeGap::DapClass, cCap);
    long long quality = 0;
    if (!wholeNumberOf(ql, quality) || quality < 1 || quality > qualityCount)
        return gap(TreeGap::Quality, ql);
    long long subUnit = 0;
    if (!wholeNumberOf(us, subUnit)) return gap(TreeGap::SubUnit, us);
    if (subUnits > 0 && (subUnit < 1 || subUnit > subUnits)) return gap(TreeGap::SubUnitRange, us);
    double volume = 0, basalArea = 0;
    if (!numberOf(values[4], volume) || !numberOf(values[5], basalArea))
        return gap(TreeGap::Measures);
    e.accumulated = true;
    // One code rule: the code without its blanks ("CED " and "CED" are one species); the shared
    // text is kept when it has none.
    e.tree.code = trimmed.size() == text.size() ? text : trimmed.toString();
    e.tree.us = int(subUnit);
    e.tree.cell = cellIndex(int(whole), int(quality));
    e.tree.volume = static_cast<float>(volume);
    e.tree.basalArea = static_cast<float>(basalArea);
    e.tree.name = isNull(values[6]) ? QStringLiteral("") : textOf(values[6], texts);
    return e;
}

}  // namespace

// The vector must hold the seven values of accumulationFields. The cache just completes the call,
// as the QVariant textOf ignores it.
TreeExamination examineTree(const std::vector<QVariant>& values, int subUnits) {
    TextCache unused;
    return examine(values.data(), unused, subUnits);
}

TreeExamination examineTree(const store::FieldValue* values, TextCache& texts, int subUnits) {
    return examine(values, texts, subUnits);
}

QString treeGapLine(const TreeExamination& examination, const QString& sampleNumber,
                    const QVariant& treeNumber, int subUnits) {
    const QString tree = isNull(treeNumber)
                             ? QStringLiteral("A árvore sem número")
                             : QStringLiteral("A árvore nº %1").arg(treeNumber.toString());
    const QString value = isNull(examination.value) ? QString() : examination.value.toString();
    QString what;
    switch (examination.gap) {
        case TreeGap::Quality:
            what = QStringLiteral("tem qualidade (QL) %1, fora de 1 a 4").arg(value);
            break;
        case TreeGap::DapClass:
            what = QStringLiteral("tem classe de DAP (C_CAP) %1, acima de 12").arg(value);
            break;
        case TreeGap::SubUnit:
            what = value.isEmpty() ? QStringLiteral("não tem unidade secundária (US)")
                                   : QStringLiteral(
                                         "tem unidade secundária (US) \"%1\", que não "
                                         "é um número inteiro")
                                         .arg(value);
            break;
        case TreeGap::SubUnitRange:
            what = QStringLiteral("tem unidade secundária (US) %1, fora de 1 a %2")
                       .arg(value)
                       .arg(subUnits);
            break;
        case TreeGap::Measures:
            what =
                QStringLiteral("não tem volume ou área basal calculados (recalcule a população)");
            break;
        case TreeGap::None:
            break;
    }
    // One arg call fills the three places together, so a percent sign inside a value is not taken
    // for a marker.
    return QStringLiteral("%1 da unidade amostral %2 %3").arg(tree, sampleNumber, what);
}

// The text states that no result was written, so it holds just where processing stops before
// writing.
QString treeGapMessage(const TreeExamination& examination, const QString& sampleNumber,
                       const QVariant& treeNumber, int subUnits) {
    return treeGapLine(examination, sampleNumber, treeNumber, subUnits) +
           QStringLiteral(". Corrija-a e processe de novo; nenhum resultado foi gravado.");
}

// The index maps hold positions in the two species lists, so maps and lists must be emptied
// together; a stale position would point past the end or at another species.
void clearUnit(UnitAccumulation& unit) {
    unit.speciesSubUnits.clear();
    unit.hasTrees = false;
    unit.unitName.clear();
    unit.unitSums = {};
    unit.unitPerHectare = {};
    unit.speciesPerHectare.clear();
    unit.speciesIndex.clear();
    unit.subUnitIndex.clear();
}

// Expects a tree that examineTree marked as accumulated, since its cell indexes the sums
// unchecked. rules.sampledArea is a divisor and must be above zero.
void accumulateTree(UnitAccumulation& unit, const AccumulatedTree& tree,
                    const AccumulationRules& rules) {
    const double volume = tree.volume, basalArea = tree.basalArea;
    const double area = rules.sampledArea;
    // The per-hectare values: each quotient in single precision before it is added.
    const double volumeHa = static_cast<float>(volume / area);
    const double basalAreaHa = static_cast<float>(basalArea / area);
    // With a sampledArea of 0.25, one tree counts as 4.
    const double countHa = static_cast<float>(1.0 / area);

    // The species of the unit (calc_fis "0"), then its secondary unit (calc "0").
    auto sp = unit.speciesIndex.constFind(tree.code);
    if (sp == unit.speciesIndex.constEnd()) {
        // The size before push_back is the position of the new entry. Later trees of the species
        // reuse it, so the first tree's name stays.
        sp = unit.speciesIndex.insert(tree.code, int(unit.speciesPerHectare.size()));
        unit.speciesPerHectare.push_back({tree.code, tree.name, {}});
    }
    // Packs the species position into the high 32 bits and the US into the low ones: position 2
    // and US 3 give 8589934595. The cast to quint32 stops a negative US from overwriting the high
    // half.
    const qint64 subUnitKey = (qint64(*sp) << 32) | quint32(tree.us);
    auto at = unit.subUnitIndex.constFind(subUnitKey);
    if (at == unit.subUnitIndex.constEnd()) {
        at = unit.subUnitIndex.insert(subUnitKey, int(unit.speciesSubUnits.size()));
        unit.speciesSubUnits.push_back({tree.code, tree.us, tree.name, {}, {}});
    }
    if (!unit.hasTrees) {
        unit.hasTrees = true;
        unit.unitName = tree.name;  // calc_am "0" is named after the unit's first tree
    }
    // The reference is taken after push_back, which may move the records.
    SpeciesSubUnitSums& record = unit.speciesSubUnits[*at];
    addToCell(record.sums, rules.speciesSubUnit, tree.cell, volume, basalArea, 1);
    // The class counts from 0 here: with four qualities, cell 6 falls in tally slot 1, the second
    // class. The tally sums do not pass through hold.
    const int dapClass = tree.cell / qualityCount;
    ++record.tally.count[dapClass];
    record.tally.basalArea[dapClass] += basalArea;
    record.tally.volume[dapClass] += volume;
    addToCell(unit.unitSums, rules.unit, tree.cell, volume, basalArea, 1);
    addToCell(unit.unitPerHectare, rules.unitPerHectare, tree.cell, volumeHa, basalAreaHa, countHa);
    addToCell(unit.speciesPerHectare[*sp].sums, rules.speciesPerHectare, tree.cell, volumeHa,
              basalAreaHa, countHa);
}

QString speciesSubUnitKey(const QString& code, const QString& sampleNumber, int us) {
    return code + u'_' + sampleNumber + u'_' + QString::number(us);
}

QString unitKey(const QString& populationName, const QString& sampleNumber) {
    return populationName + u'\\' + sampleNumber;
}

// Extends a key made by unitKey: population "Pop", unit "12" and code "A1" give "Pop\12_A1".
QString unitSpeciesKey(const QString& unitKey, const QString& code) {
    return unitKey + u'_' + code;
}

QString populationName(const store::Population& population) {
    return QFileInfo(QDir::cleanPath(population.folder())).fileName();
}

}  // namespace measures
