#pragma once

// The arguments of a subcommand split into its positional arguments and the values of its
// options ("--saida ARQUIVO"): one place that says what a missing value or an unknown option is.

#include <QMap>
#include <QString>
#include <QStringList>

namespace lote {

struct Arguments {
    QStringList positional;
    QMap<QString, QString> options;  // option name ("--saida") to its value
    QString problem;                 // the usage message; empty when the arguments are sound
};

inline Arguments splitArguments(const QStringList& args, const QStringList& optionNames) {
    Arguments out;
    for (int i = 0; i < args.size(); ++i) {
        if (optionNames.contains(args[i])) {
            if (i + 1 >= args.size()) {
                out.problem = QStringLiteral("Falta o valor de %1.").arg(args[i]);
                return out;
            }
            out.options[args[i]] = args[i + 1];
            ++i;
        } else if (args[i].startsWith(u"--")) {
            out.problem = QStringLiteral("Opção desconhecida: %1").arg(args[i]);
            return out;
        } else {
            out.positional << args[i];
        }
    }
    return out;
}

}  // namespace lote
