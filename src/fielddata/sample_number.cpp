#include "fielddata/sample_number.h"

#include <cmath>

#include "fielddata/number_parse.h"
#include "store/population_db.h"

namespace fielddata {

namespace {
const QString numberField = QStringLiteral("Número");
}

QString padSampleNumber(const QString& text) {
    const QString number = text.trimmed();
    if (number.isEmpty() || number.size() >= 4) return number;
    return QString(4 - number.size(), u'0') + number;
}

QString nextSampleNumber(const QString& lastNumber) {
    // nearbyint rounds halves to even in the default rounding mode; no integer type is involved,
    // so no number is too large.
    // Adding 0 turns a rounded -0 into 0.
    const double next = std::nearbyint(leadingNumber(lastNumber) + 1.0) + 0.0;
    return padSampleNumber(QString::number(next, 'f', 0));
}

QString sampleNumberRefusal(const QString& number) {
    return store::sampleNumberProblem(number.trimmed());
}

void requireFileSampleNumber(const QString& number) {
    const QString problem = sampleNumberRefusal(number);
    if (!problem.isEmpty()) throw store::Error(problem);
}

QString addSampleUnit(store::DataSource& headers) {
    store::RecordSet& records = headers.records();
    // The edits of the header being left are stored before the new one is numbered.
    headers.writePending();
    QString last;
    if (records.recordCount() > 0) {
        records.moveLast();
        last = records.value(numberField).toString();
    }
    const QString number = nextSampleNumber(last);
    records.addNew();
    records.setValue(numberField, number);
    records.update();
    headers.moveLast();
    return number;
}

}  // namespace fielddata
