#include "workspace/migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "store/error.h"
#include "store/jet_reader.h"
#include "store/name_key.h"
#include "store/population_db.h"
#include "store/record_copy.h"
#include "store/table_appender.h"
#include "workspace/new_population.h"

namespace workspace {

namespace {

// At most this many values that do not fit are listed one by one; the rest are counted.
constexpr int listedMisfits = 50;

// Looked up in Cab_Amostra alone; its stored values become the file names of the sample units.
const QString numberField = QStringLiteral("Número");

// What carrying one table gave, or the sum over the tables of a file. `records` counts the rows
// taken from the source, not those the source holds.
struct Carried {
    long long records = 0;
    std::vector<QString> numbers;  // the header numbers, when the table is Cab_Amostra
};

class Migration {
public:
    // The summary is held by reference and written to directly, so it must outlive this object.
    Migration(const QString& source, const QString& target, MigrationSummary& summary)
        : source_(source), target_(target), summary_(summary) {}

    // The source file of that name (letter case free); throws when it is missing.
    QString sourceFile(const QString& name) const {
        const QString path = store::fileIn(source_, name);
        if (!QFileInfo(path).isFile())
            throw store::Error(QStringLiteral("A pasta %1 não tem o arquivo %2: não é uma pasta "
                                              "de população.")
                                   .arg(source_, name));
        return path;
    }

    // Carries the named tables of a source file into the file of the same name of the new
    // population; every table when `tables` is empty. Tables of the source that are not
    // carried are listed.
    // A file that the population cannot do without (`required`) must hold the named tables;
    // of the others a missing table is listed and our template's kept.
    Carried carryFile(const QString& name, const QStringList& tables, bool required) {
        store::JetDatabase jet(sourceFile(name));
        store::Database ours(store::fileIn(target_, name));
        return carryTables(jet, ours, name, tables, required);
    }

    // Runs over the source's tables first, then over the wanted names to find those the source
    // lacks. `unitLabel`, when given, replaces the file label in the notes about whole tables;
    // notes about fields and records keep `fileLabel`.
    Carried carryTables(store::JetDatabase& jet, store::Database& ours, const QString& fileLabel,
                        const QStringList& tables, bool required, const QString& unitLabel = {}) {
        Carried carried;
        store::Transaction t(ours);
        for (const store::JetTable& table : jet.tables()) {
            const bool wanted = tables.isEmpty() ||
                                std::any_of(tables.begin(), tables.end(), [&](const QString& w) {
                                    return store::nameKey(w) == store::nameKey(table.name);
                                });
            // Empty in two cases, a table that was not asked for and one that our file does not
            // have; both end in the same note.
            const QString ourName = wanted ? ourTable(ours, table.name) : QString();
            if (ourName.isEmpty()) {
                note(QStringLiteral("Tabela \"%1\" de %2: não existe no formato atual; não foi "
                                    "trazida.")
                         .arg(table.name, unitLabel.isEmpty() ? fileLabel : unitLabel));
                continue;
            }
            const Carried c = carryTable(jet, table, ours, ourName, fileLabel);
            carried.records += c.records;
            // Tables other than Cab_Amostra return no numbers, so this adds nothing for them.
            carried.numbers.insert(carried.numbers.end(), c.numbers.begin(), c.numbers.end());
        }
        for (const QString& w : tables) {
            if (std::any_of(jet.tables().begin(), jet.tables().end(),
                            [&](const store::JetTable& j) { return sameKey(j.name, w); }))
                continue;
            // Leaves before the commit below, so the rows already inserted into this file are not
            // committed.
            if (required)
                throw store::Error(QStringLiteral("O arquivo %1 não tem a tabela \"%2\": não é um "
                                                  "arquivo de população ou está danificado.")
                                       .arg(jet.path(), w));
            note(QStringLiteral("Tabela \"%1\" de %2: não existe na origem; ficou como no "
                                "modelo.")
                     .arg(w, unitLabel.isEmpty() ? fileLabel : unitLabel));
        }
        t.commit();
        return carried;
    }

    // Adds a line once, at the place of its first appearance; the set serves the lookup and the
    // list keeps the order.
    void note(const QString& line) {
        if (!notes_.contains(line)) {
            notes_.insert(line);
            summary_.leftOut << line;
        }
    }

    // To be called once, after the last table is carried, since the count is final only then. With
    // 53 misfits the report has 50 lines of their own and one that says 3 more.
    void finishNotes() {
        if (misfits_ > listedMisfits)
            summary_.leftOut << QStringLiteral("… e mais %1 valores que não cabem nos campos.")
                                    .arg(misfits_ - listedMisfits);
    }

private:
    QString source_, target_;
    MigrationSummary& summary_;
    QSet<QString> notes_;
    int misfits_ = 0;

    // Returns our spelling of the name, which the SQL needs, or an empty string when no table
    // matches.
    static QString ourTable(store::Database& ours, const QString& jetName) {
        for (const QString& name : ours.tableNames())
            if (store::nameKey(name) == store::nameKey(jetName)) return name;
        return {};
    }

    Carried carryTable(store::JetDatabase& jet, const store::JetTable& table, store::Database& ours,
                       const QString& ourName, const QString& fileLabel) {
        const store::TableInfo& info = ours.table(ourName);
        // Source field → our column, matched without regard to case or accents.
        std::vector<int> target(table.fields.size(), -1);
        std::vector<bool> fed(info.columns.size(), false);
        for (size_t i = 0; i < table.fields.size(); ++i) {
            const store::JetField& f = table.fields[i];
            int column = -1;
            for (size_t c = 0; c < info.columns.size() && column < 0; ++c)
                if (sameKey(info.columns[c].name, f.name)) column = int(c);
            if (column < 0 || fed[size_t(column)]) {
                note(QStringLiteral("Campo \"%1\" da tabela \"%2\" (%3): não existe no formato "
                                    "atual; não foi trazido.")
                         .arg(f.name, table.name, fileLabel));
            } else if (f.type == store::JetType::Ole || f.type == store::JetType::Binary ||
                       f.type == store::JetType::Other) {
                note(QStringLiteral("Campo \"%1\" da tabela \"%2\" (%3): o tipo %4 não pode ser "
                                    "trazido.")
                         .arg(f.name, table.name, fileLabel, store::jetTypeName(f.type)));
            } else {
                target[i] = column;
                fed[size_t(column)] = true;
            }
        }
        // A table that the template fills (the one record of the variables, of the heading)
        // gives the fields that the source lacks their template values; elsewhere they take
        // the table's defaults, as a record added by the program does.
        std::vector<QVariant> base(info.columns.size());
        bool hasBase = false;
        hasBase = store::firstRecord(ours, ourName, base);
        store::removeAllRecords(ours, ourName);
        std::vector<int> written;  // our columns that the insert sets
        for (size_t c = 0; c < info.columns.size(); ++c)
            if (hasBase || fed[c]) written.push_back(int(c));
        store::CopiedRecordAppender insert(ours, ourName, written);
        const auto store = [&](const std::vector<QVariant>& row) { insert.append(row); };
        const int numberColumn =
            sameKey(ourName, QStringLiteral("Cab_Amostra")) ? info.findColumn(numberField) : -1;
        Carried carried;
        std::vector<QVariant> row;
        long long extra = 0;  // records beyond the one of a one-record table
        jet.readRecords(table, [&](const std::vector<QVariant>& values) {
            if (hasBase && carried.records == 1) {
                ++extra;
                return;
            }
            ++carried.records;
            row = base;
            for (size_t i = 0; i < values.size(); ++i) {
                if (target[i] < 0) continue;
                const store::Column& column = info.columns[size_t(target[i])];
                try {
                    row[size_t(target[i])] =
                        stored(values[i], table.fields[i].type, column, ourName);
                } catch (const store::Error&) {
                    row[size_t(target[i])] = QVariant();
                    misfit(QStringLiteral("Registro %1 da tabela \"%2\" (%3): o valor \"%4\" "
                                          "não cabe no campo \"%5\" (%6); o campo ficou vazio.")
                               .arg(carried.records)
                               .arg(table.name, fileLabel, shown(values[i]), column.name,
                                    store::jetTypeName(table.fields[i].type)));
                }
            }
            if (numberColumn >= 0) carried.numbers.push_back(row[size_t(numberColumn)].toString());
            store(row);
        });
        if (extra > 0)
            note(QStringLiteral("Tabela \"%1\" (%2) tem %3 registros na origem; a população guarda "
                                "um só: só o primeiro foi trazido.")
                     .arg(table.name, fileLabel)
                     .arg(extra + 1));
        if (hasBase && carried.records == 0) {
            // The one record must exist: a source without it keeps the template's.
            store(base);
            note(QStringLiteral("Tabela \"%1\" (%2) está vazia na origem; ficou como no modelo.")
                     .arg(table.name, fileLabel));
        }
        return carried;
    }

    // Counts each misfit but lists the first 50, so a badly matching field in a large table cannot
    // flood the report. finishNotes() reports the remainder.
    void misfit(const QString& line) {
        if (++misfits_ <= listedMisfits) summary_.leftOut << line;
    }

    static bool sameKey(const QString& a, const QString& b) {
        return store::nameKey(a) == store::nameKey(b);
    }

    static QString shown(const QVariant& v) { return store::jetValueText(v).toString(); }

    // A Jet value as our column stores it.
    static QVariant stored(const QVariant& value, store::JetType type, const store::Column& column,
                           const QString& table) {
        // A null in the source stays null and so replaces the template's value in a one-record
        // table; the template's value remains just for columns that no source field feeds.
        if (!value.isValid() || value.isNull()) return {};
        const bool text =
            column.type == store::FieldType::Text || column.type == store::FieldType::Memo;
        // A date/time goes in as its text even where our field is a number (and is then
        // refused there, as not fitting); into a text field every value goes as its text.
        if (text || type == store::JetType::DateTime)
            return store::toStored(store::jetValueText(value), column, table);
        return store::toStored(value, column, table);
    }
};

QString unitLabel(const QString& fileName) {
    return QStringLiteral("unidade %1").arg(fileName);
}

// The report heading and the vegetation types: a source without the file keeps our template's.
void optionalFile(Migration& m, const QString& source, const QString& name,
                  const QStringList& tables) {
    // Tested here because carryFile() goes through sourceFile(), which throws when the file is
    // missing.
    if (!QFileInfo(store::fileIn(source, name)).isFile()) {
        m.note(QStringLiteral("Arquivo %1: não existe na origem; ficou como no modelo.").arg(name));
        return;
    }
    m.carryFile(name, tables, false);
}

}  // namespace

// The number shown for what was left out is a count of report lines, not of records or values.
QString MigrationSummary::text() const {
    QStringList lines;
    lines << QStringLiteral("População migrada: %1").arg(population)
          << QStringLiteral("Origem: %1").arg(source)
          << QStringLiteral("Cabeçalhos: %1; unidades amostrais: %2; árvores: %3; espécies: %4.")
                 .arg(headers)
                 .arg(units)
                 .arg(trees)
                 .arg(species);
    if (leftOut.isEmpty()) {
        lines << QStringLiteral("Nada foi deixado de fora.");
    } else {
        lines << QStringLiteral("Deixados de fora (%1):").arg(leftOut.size());
        for (const QString& l : leftOut) lines << QStringLiteral("  - ") + l;
    }
    lines << QStringLiteral(
        "Os arquivos de resultados não foram trazidos: recalcule e processe a "
        "população antes dos relatórios.");
    return lines.join(u'\n');
}

MigrationSummary migratePopulation(const QString& appFolder, const QString& source,
                                   const QString& parent, const host::ProgressFn& progress) {
    if (!QFileInfo(source).isDir())
        throw store::Error(QStringLiteral("A pasta de origem não existe: %1").arg(source));
    // An early exit before any template is copied. The number found is not reserved, so finish()
    // looks for a free one again and may still find none.
    if (QFileInfo(parent).isDir() && firstFreePopulationNumber(parent) == 0)
        throw store::Error(
            QStringLiteral("Já existem as 99 populações em %1; nenhuma foi criada.").arg(parent));
    MigrationSummary summary;
    summary.source = source;
    // From here on an exception removes the half-built folder through the destructor. The
    // databases opened below live in inner scopes, so they are closed before that removal.
    NewPopulation population(appFolder, parent);
    Migration m(source, population.path(), summary);

    // The unit files: those the headers name, then any other file named by a number.
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+\\.mdb$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList numberedFiles;
    for (const QString& entry : QDir(source).entryList(QDir::Files, QDir::Name))
        if (numbered.match(entry).hasMatch()) numberedFiles << entry;

    // Has to come before the units are listed: the loop over the headers works on the numbers
    // returned here.
    const Carried main =
        m.carryFile(QStringLiteral("arboreal.mdb"),
                    {QStringLiteral("Cab_Amostra"), QStringLiteral("Cad_Espécies")}, true);
    summary.headers = int(main.numbers.size());
    {
        // Counts the species in the new file, after the carry. The block closes the database again
        // before the folder is renamed.
        store::Database arboreal(store::fileIn(population.path(), QStringLiteral("arboreal.mdb")));
        summary.species = store::RecordSet(arboreal, QStringLiteral("Cad_Espécies")).recordCount();
    }
    m.carryFile(QStringLiteral("var.mdb"), {QStringLiteral("0")}, true);
    // With 10 units the total is 14: the files before the units report 1 to 3, and the units 5 to
    // 14.
    const int fixedSteps = 4;
    const auto report = [&](int done, int total) {
        if (progress) progress(host::progressValue(done, total));
    };
    struct Unit {
        QString sourceFile, targetName;
    };
    std::vector<Unit> units;
    QSet<QString> taken;  // source files already carried, by their folded name
    // Repeated numbers are still counted as headers. The position given in the notes is i + 1, so
    // the first header is 1.
    for (size_t i = 0; i < main.numbers.size(); ++i) {
        const QString number = main.numbers[i].trimmed();
        const QString problem = store::sampleNumberProblem(number);
        if (!problem.isEmpty()) {
            m.note(QStringLiteral("Cabeçalho %1 de Cab_Amostra: %2 Sua unidade não foi trazida.")
                       .arg(i + 1)
                       .arg(problem));
            continue;
        }
        const QString name = number + QStringLiteral(".mdb");
        const QString file = store::fileIn(source, name);
        if (!QFileInfo(file).isFile()) {
            m.note(QStringLiteral("Cabeçalho %1 (unidade %2): o arquivo %3 não existe na origem.")
                       .arg(i + 1)
                       .arg(number, name));
            continue;
        }
        // Keyed by the name of the file found, in lower case, so that the pass over the numbered
        // files below recognises it whatever its letter case.
        const QString key = QFileInfo(file).fileName().toLower();
        if (taken.contains(key)) continue;  // a repeated header: its unit is carried once
        taken.insert(key);
        units.push_back({file, name});
    }
    for (const QString& entry : numberedFiles) {
        if (taken.contains(entry.toLower())) continue;
        taken.insert(entry.toLower());
        // Cuts the four characters of the extension and adds it in lower case: "0043.MDB" becomes
        // "0043.mdb".
        units.push_back(
            {QDir(source).filePath(entry), entry.left(entry.size() - 4) + QStringLiteral(".mdb")});
        m.note(QStringLiteral("Arquivo %1: não há cabeçalho com seu número; foi trazido sem "
                              "cabeçalho.")
                   .arg(entry));
    }
    const int total = fixedSteps + int(units.size());
    report(1, total);
    optionalFile(m, source, QStringLiteral("titulo.mdb"), {QStringLiteral("Tit")});
    report(2, total);
    optionalFile(m, source, QStringLiteral("fisio.mdb"), {});
    report(3, total);

    // The unit model comes from the new folder, where each unit starts as a copy of it and then
    // receives the source's table.
    const QString model = store::fileIn(population.path(), QStringLiteral("amostra.mdb"));
    int done = fixedSteps;
    for (const Unit& u : units) {
        store::JetDatabase jet(u.sourceFile);
        const QString path = QDir(population.path()).filePath(u.targetName);
        QFile modelFile(model);
        // QFile::copy() does not overwrite, so a target name that already exists ends the
        // migration instead of replacing a unit.
        if (!modelFile.copy(path))
            throw store::Error(
                QStringLiteral("Não foi possível criar %1: %2").arg(path, modelFile.errorString()));
        // The copy takes over the model's permissions, and the database is opened for writing
        // next.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        store::Database ours(path);
        const QString label = QFileInfo(u.sourceFile).fileName();
        summary.trees +=
            m.carryTables(jet, ours, label, {QStringLiteral("0")}, true, unitLabel(label)).records;
        ++summary.units;
        report(++done, total);
    }
    m.finishNotes();
    // Comes after the loop, when each unit's databases are closed: renaming a folder that has open
    // files fails on Windows.
    summary.population = population.finish();
    // Reached when the last free numbers were taken while the migration ran; the destructor then
    // removes the folder.
    if (summary.population.isEmpty())
        throw store::Error(
            QStringLiteral("Já existem as 99 populações em %1; nenhuma foi criada.").arg(parent));
    report(total, total);
    return summary;
}

}  // namespace workspace
