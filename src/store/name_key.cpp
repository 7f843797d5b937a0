#include "store/name_key.h"

namespace store {

QString nameKey(const QString& name) {
    // Compatibility decomposition splits "é" into "e" and its accent and turns "º" into "o".
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        key += c;
    }
    return key.toCaseFolded();
}

}  // namespace store
