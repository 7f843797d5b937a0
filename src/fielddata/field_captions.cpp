#include "fielddata/field_captions.h"

#include "store/database.h"
#include "store/error.h"

namespace fielddata {

namespace {

struct Caption {
    const char* stored;
    const char* name;     // in a sentence
    const char* heading;  // over a column, with the unit
};

constexpr Caption captions[] = {
    {"Nº", "Nº", "Nº"},
    {"US", "US", "US"},
    {"Piq", "Piquete", "Piq."},
    {"Código", "Código", "Código"},
    {"CAP", "CAP", "CAP (cm)"},
    {"H_Com", "Altura comercial", "Altura comercial (m)"},
    {"QL", "Qualidade", "Qualidade"},
    {"Observações", "Observações", "Observações"},
    {"Volume", "Volume", "Volume (m³)"},
    {"Area_Basal", "Área basal", "Área basal (m²)"},
    {"C_CAP", "Classe de DAP", "Classe de DAP"},
    {"Nome_Vulgar", "Nome vulgar", "Nome vulgar"},
    {"Nome_Científico", "Nome científico", "Nome científico"},
    {"Comercial", "Comercial", "Comercial"},
    {"Densidade", "Densidade da madeira", "Densidade (g/cm³)"},
};

const Caption* find(const QString& storedName) {
    for (const Caption& c : captions)
        if (store::sameName(QString::fromUtf8(c.stored), storedName)) return &c;
    return nullptr;
}

}  // namespace

QString fieldHeading(const QString& storedName) {
    const Caption* c = find(storedName);
    return c ? QString::fromUtf8(c->heading) : storedName;
}

QString fieldName(const QString& storedName) {
    const Caption* c = find(storedName);
    return c ? QString::fromUtf8(c->name) : storedName;
}

bool isComputedTreeField(const QString& storedName) {
    for (const char* computed : {"Volume", "Area_Basal", "C_CAP", "Nome_Vulgar"})
        if (store::sameName(QString::fromUtf8(computed), storedName)) return true;
    return false;
}

QString fieldValueProblem(const store::FieldValueError& error, const QString& place) {
    using Reason = store::FieldValueError::Reason;
    const QString name = fieldName(error.field());
    QString what;
    switch (error.reason()) {
        case Reason::NotANumber:
            what = QStringLiteral("%1 deve ser um número").arg(name);
            break;
        case Reason::NotYesNo:
            what = QStringLiteral("%1 deve ser sim ou não").arg(name);
            break;
        case Reason::OutOfRange:
            what = QStringLiteral("%1 está fora da faixa %2").arg(name, error.range());
            break;
    }
    return place.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, place);
}

}  // namespace fielddata
