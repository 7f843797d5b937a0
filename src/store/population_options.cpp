#include "store/population_options.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "store/database.h"
#include "store/error.h"
#include "store/population_db.h"

namespace store {

namespace {

QString variablesPath(const Population& population) {
    return population.variables();
}

}  // namespace

std::optional<QString> populationOption(const Population& population, const QString& name) {
    Database db(variablesPath(population));
    if (!db.hasTable(optionsTable)) return std::nullopt;
    auto lease = db.statement("SELECT \"Valor\" FROM \"Opcoes\" WHERE \"Nome\" = ?");
    SQLite::Statement& st = *lease;
    st.bind(1, name.toStdString());
    if (!st.executeStep()) return std::nullopt;
    return QString::fromStdString(st.getColumn(0).getString());
}

QString populationOption(const Population& population, const QString& name,
                         const QString& fallback) {
    return populationOption(population, name).value_or(fallback);
}

double populationNumberOption(const Population& population, const QString& name, double fallback) {
    const auto text = populationOption(population, name);
    if (!text) return fallback;
    QString t = text->trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("A opção \"%1\" da população não é um número: \"%2\".")
                        .arg(name, *text));
    return v;
}

bool populationFlagOption(const Population& population, const QString& name, bool fallback) {
    const auto text = populationOption(population, name);
    if (!text) return fallback;
    return text->trimmed() == QLatin1String("1");
}

void setPopulationOption(const Population& population, const QString& name, const QString& value) {
    Database db(variablesPath(population));
    Transaction tx(db);
    db.sqlite().exec(
        "CREATE TABLE IF NOT EXISTS \"Opcoes\" (\"Nome\" TEXT PRIMARY KEY, \"Valor\" TEXT)");
    {
        auto lease = db.statement(
            "INSERT INTO \"Opcoes\" (\"Nome\", \"Valor\") VALUES (?, ?) "
            "ON CONFLICT(\"Nome\") DO UPDATE SET \"Valor\" = excluded.\"Valor\"");
        SQLite::Statement& st = *lease;
        st.bind(1, name.toStdString());
        st.bind(2, value.toStdString());
        st.exec();
    }
    tx.commit();
}

void removePopulationOption(const Population& population, const QString& name) {
    Database db(variablesPath(population));
    if (!db.hasTable(optionsTable)) return;
    auto lease = db.statement("DELETE FROM \"Opcoes\" WHERE \"Nome\" = ?");
    SQLite::Statement& st = *lease;
    st.bind(1, name.toStdString());
    st.exec();
}

}  // namespace store
