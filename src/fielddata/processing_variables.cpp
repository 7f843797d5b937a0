#include "fielddata/processing_variables.h"

#include "fielddata/number_parse.h"
#include "store/error.h"
#include "store/population_db.h"

namespace fielddata {

namespace {
const char* const coefficientNames1[4] = {"B10", "B11", "B12", "FC1"};
const char* const coefficientNames2[4] = {"B20", "B21", "B22", "FC2"};

// Null gives an empty text, which readCoefficients later refuses but leadingNumber reads as 0.
QString textOf(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return boxText(v.toDouble());
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(v.toLongLong());
        default:
            return v.toString();
    }
}
}  // namespace

QString boundField(int classNumber, bool upper) {
    return QStringLiteral("CAP_%1%2").arg(classNumber).arg(QChar(upper ? u'b' : u'a'));
}

QString flagField(int classNumber) {
    return QStringLiteral("Flag_%1").arg(classNumber);
}

VariablesText designVariables() {
    VariablesText v;
    v.areaPop = QStringLiteral("30000");
    v.capMin = QStringLiteral("47");
    v.capMax = QStringLiteral("1000");
    v.altMin = QStringLiteral("2");
    v.altMax = QStringLiteral("50");
    for (auto& b : v.b1) b = QStringLiteral("12,12345678");
    for (auto& b : v.b2) b = QStringLiteral("12,12345678");
    v.areaUp = QStringLiteral("100");
    v.areaUs = QStringLiteral("0,25");
    v.nroUs = QStringLiteral("4");
    // Thirteen edges make twelve touching classes: k = 1 puts 15 in bounds[2] and 25 in bounds[3],
    // and 25 is again the lower bound of the next class.
    const int edges[13] = {0, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115, 200};
    for (int k = 0; k < 12; ++k) {
        v.bounds[2 * k] = QString::number(edges[k]);
        v.bounds[2 * k + 1] = QString::number(edges[k + 1]);
        v.flags[k] = true;
    }
    return v;
}

VariablesText variablesFromRecord(const store::RecordSet& r) {
    VariablesText v;
    v.areaNome = textOf(r.value("Area_Nome"));
    v.areaPop = textOf(r.value("Area_Pop"));
    v.areaUp = textOf(r.value("Area_UP"));
    v.areaUs = textOf(r.value("Area_US"));
    v.nroUs = textOf(r.value("Nro_US"));
    v.capMin = textOf(r.value("CAP_min"));
    v.capMax = textOf(r.value("CAP_max"));
    v.altMin = textOf(r.value("ALT_min"));
    v.altMax = textOf(r.value("ALT_max"));
    for (int i = 0; i < 4; ++i) {
        v.b1[i] = textOf(r.value(coefficientNames1[i]));
        v.b2[i] = textOf(r.value(coefficientNames2[i]));
    }
    // Here k counts from 1, as the field names do: k = 12 fills bounds[22], bounds[23] and
    // flags[11].
    for (int k = 1; k <= 12; ++k) {
        v.bounds[2 * k - 2] = textOf(r.value(boundField(k, false)));
        v.bounds[2 * k - 1] = textOf(r.value(boundField(k, true)));
        v.flags[k - 1] = r.value(flagField(k)).toBool();
    }
    return v;
}

VariablesText storedVariables(const store::Population& population) {
    store::Database db(population.variables());
    store::RecordSet r(db, QStringLiteral("0"));
    if (r.eof())
        throw store::Error(
            QStringLiteral("O arquivo %1 não tem o registro das variáveis do processamento.")
                .arg(db.path()));
    return variablesFromRecord(r);
}

VolumeCoefficients readCoefficients(const VariablesText& v) {
    VolumeCoefficients c;
    // Each pointer pairs with the box name at the same index, so these lists and coefficientNames1
    // and coefficientNames2 must keep one order. Otherwise a value would land in the wrong member
    // and an error would name the wrong box.
    double* first[4] = {&c.b10, &c.b11, &c.b12, &c.fc1};
    double* second[4] = {&c.b20, &c.b21, &c.b22, &c.fc2};
    for (int i = 0; i < 4; ++i) *first[i] = localeNumber(v.b1[i], coefficientNames1[i]);
    for (int i = 0; i < 4; ++i) *second[i] = localeNumber(v.b2[i], coefficientNames2[i]);
    return c;
}

DapClasses readDapClasses(const VariablesText& v) {
    DapClasses d;
    for (int k = 0; k < 12; ++k) {
        d.lower[k] = leadingDecimal(v.bounds[2 * k]);
        d.upper[k] = leadingDecimal(v.bounds[2 * k + 1]);
        d.enabled[k] = v.flags[k];
    }
    return d;
}

EntryLimits readEntryLimits(const VariablesText& v) {
    return {float(leadingDecimal(v.capMin)), float(leadingDecimal(v.capMax)),
            float(leadingDecimal(v.altMin)), float(leadingDecimal(v.altMax))};
}

double BoxNumber::number() const {
    if (!error.isEmpty()) throw store::Error(error);
    return value;
}

BoxNumber boxNumber(const QString& text, const QString& boxLabel) {
    BoxNumber n;
    n.text = text.trimmed();
    try {
        n.value = localeNumber(text, boxLabel);
    } catch (const store::Error& e) {
        n.error = e.message();
    }
    return n;
}

const VolumeCoefficients& ProcessingVariables::coefficients() const {
    if (!coefficientsError_.isEmpty()) throw store::Error(coefficientsError_);
    return coefficients_;
}

ProcessingVariables processingVariables(const VariablesText& v) {
    ProcessingVariables p;
    p.areaNome = v.areaNome;
    p.areaPop = boxNumber(v.areaPop, QStringLiteral("Área (ha)"));
    p.areaUp = boxNumber(v.areaUp, QStringLiteral("Área UP (ha)"));
    p.areaUs = boxNumber(v.areaUs, QStringLiteral("U. Secundária (ha)"));
    p.nroUs = boxNumber(v.nroUs, QStringLiteral("n US/UP"));
    p.classes = readDapClasses(v);
    p.limits = readEntryLimits(v);
    try {
        p.coefficients_ = readCoefficients(v);
    } catch (const store::Error& e) {
        p.coefficientsError_ = e.message();
    }
    return p;
}

}  // namespace fielddata
