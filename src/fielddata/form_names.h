#pragma once

// The names that the phone form gives its questions and choices, shared by the form's writer
// and the readers of the exports of ODK Central and KoboToolbox, so that what the form asks
// maps back to the header and tree fields.

#include <QString>

namespace fielddata::form {

// The header of a cluster.
inline const QString unit = QStringLiteral("up");
inline const QString date = QStringLiteral("data");
inline const QString crew = QStringLiteral("equipe");
inline const QString coordinates = QStringLiteral("coordenadas");  // a geopoint
inline const QString stratum = QStringLiteral("fisionomia");

// The repeat of the trees and its questions.
inline const QString tree = QStringLiteral("arvore");
inline const QString number = QStringLiteral("n");
inline const QString subPlot = QStringLiteral("us");
inline const QString stake = QStringLiteral("piq");
inline const QString code = QStringLiteral("codigo");
inline const QString otherCode = QStringLiteral("codigo_outro");
inline const QString cap = QStringLiteral("cap");
inline const QString height = QStringLiteral("altura");
inline const QString quality = QStringLiteral("ql");
inline const QString remarks = QStringLiteral("obs");

// The choice of `codigo` that opens `codigo_outro`, for a species not in the register.
inline const QString otherCodeChoice = QStringLiteral("outro_codigo");

// The choice name of a vegetation type: its name without blanks and signs (each run of them an
// "_"), as a choice list holds it; the readers match a submitted value against the register's
// names by this same form.
inline QString stratumChoice(const QString& name) {
    QString out;
    bool gap = false;
    for (const QChar c : name.trimmed()) {
        if (c.isLetterOrNumber()) {
            if (gap && !out.isEmpty()) out += u'_';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

}  // namespace fielddata::form
