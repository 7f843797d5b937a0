/*
 * Loads a tree sheet, and optionally a species sheet, into a population's databases. importSheet
 * reads the stored variables, lets TreeSheet and readSpeciesSheet check the rows into one shared
 * Problems list, and throws before writing if that list holds anything. After that it registers
 * species through addSpecies and, unit by unit, runs writeUnit and adds a missing header to
 * arboreal.mdb. Units commit one by one, so a later failure leaves the earlier ones stored. A
 * SheetImportSummary is filled along the way and rendered by its text method.
 */
#include "fielddata/sheet_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

#include "fielddata/csv_sheet.h"
#include "fielddata/field_tree.h"
#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "fielddata/sample_number.h"
#include "store/population_db.h"
#include "store/population_units.h"

namespace fielddata {

namespace {

constexpr int listed = 50;  // problems and warnings listed one by one; the rest are counted

// A column of a sheet: the field it fills and the names it goes by.
struct ColumnName {
    QString field;
    QStringList names;
};

// Stands in the column map for the sample unit, which picks the database file and is not a field
// of the tree record.
const QString unitColumn = QStringLiteral("UP");

// Names are compared through columnKey, so one spelling covers its variants of case, accents,
// blanks, underscores and points. A name listed under two fields would go to the first of them.
const std::vector<ColumnName>& treeColumns() {
    static const std::vector<ColumnName> columns = {
        {unitColumn, {"UP", "Unidade", "Número", "Conglomerado", "Unidade amostral", "UA"}},
        {"US", {"US", "Subparcela"}},
        {"Piq", {"Piq", "Piquete"}},
        {"Nº", {"Nº", "N", "Nro", "Árvore", "Num"}},
        {"Código", {"Código", "Cod", "Espécie"}},
        {"CAP", {"CAP"}},
        {"H_Com", {"H_Com", "Altura", "HC", "H"}},
        {"QL", {"QL", "Qualidade"}},
        {"Observações", {"Observações", "Obs"}},
    };
    return columns;
}

// The field texts are the keys that readSpeciesSheet looks up and are spelled again in addSpecies
// as field names of Cad_Espécies, so a change here must be made there too.
const std::vector<ColumnName>& speciesColumns() {
    static const std::vector<ColumnName> columns = {
        {"Código", {"Código", "Cod"}},
        {"Nome_Vulgar", {"Nome vulgar", "Vulgar", "Nome comum"}},
        {"Nome_Científico", {"Nome científico", "Científico"}},
        {"Comercial", {"Comercial"}},
    };
    return columns;
}

// The problems found in the sheets, as "file, line n, column C: why".
class Problems {
public:
    void add(const QString& file, int line, const QString& column, const QString& why) {
        // Counting goes on after the 50th problem while the text is dropped: 53 problems leave 50
        // lines, and lines() adds one that counts the other 3.
        if (++count_ <= listed)
            lines_ << QStringLiteral("%1, linha %2, coluna %3: %4")
                          .arg(file)
                          .arg(line)
                          .arg(column, why);
    }
    int count() const { return count_; }
    QStringList lines() const {
        QStringList out = lines_;
        if (count_ > listed) out << QStringLiteral("… e mais %1.").arg(count_ - listed);
        return out;
    }

private:
    QStringList lines_;
    int count_ = 0;
};

// Column positions of a sheet by field; the header's other columns are named in `ignored`.
QHash<QString, int> mapColumns(const Sheet& sheet, const std::vector<ColumnName>& known,
                               QStringList& ignored) {
    QHash<QString, int> at;
    for (int i = 0; i < sheet.header.size(); ++i) {
        const QString key = columnKey(sheet.header[i]);
        std::optional<QString> field;
        for (const ColumnName& c : known)
            for (const QString& n : c.names)
                if (!field && columnKey(n) == key) field = c.field;
        // The first column of a field wins: with both "CAP" and "cap" in the header, the second is
        // listed as ignored, like a heading that matches nothing. Blank headings are passed over
        // without a mention.
        if (field && !at.contains(*field)) {
            at[*field] = i;
        } else if (!sheet.header[i].trimmed().isEmpty()) {
            ignored << sheet.header[i].trimmed();
        }
    }
    return at;
}

// A column the sheet lacks and a row shorter than the header both give an empty text, so callers
// treat them just like an empty cell.
QString cellOf(const SheetRow& row, const QHash<QString, int>& at, const QString& field) {
    const int i = at.value(field, -1);
    return i >= 0 && i < row.cells.size() ? row.cells[i] : QString();
}

// The trees of one sample unit, held in memory until all checks have passed. hasHeader stays false
// until importSheet compares the number with the population's headers.
struct Unit {
    QString number;  // padded
    std::vector<FieldTree> trees;
    bool hasHeader = false;
};

// One row of the species sheet with its cells untrimmed, so a code typed with a trailing blank is
// a different code.
struct Species {
    QString code, common, scientific, commercial;
};

// Reads the sheet's trees into units in order of first appearance, every problem listed.
class TreeSheet {
public:
    // The constructor reads the whole sheet, and `units` is complete when it returns. The sheet,
    // the problems and the summary are kept by reference and must outlive the object.
    TreeSheet(const Sheet& sheet, int subPlots, const EntryLimits& limits, Problems& problems,
              SheetImportSummary& summary)
        : sheet_(sheet),
          file_(QFileInfo(sheet.path).fileName()),
          subPlots_(subPlots),
          limits_(limits),
          problems_(problems),
          summary_(summary) {
        at_ = mapColumns(sheet, treeColumns(), summary.ignoredColumns);
        // Only these two columns are required; any other may be missing and then gives null in
        // each tree.
        for (const char* required : {"UP", "US"})
            if (!at_.contains(QString::fromUtf8(required)))
                throw store::Error(
                    QStringLiteral("A planilha %1 não tem a coluna %2 (%3). Nada foi gravado.")
                        .arg(sheet.path, QString::fromUtf8(required),
                             namesOf(QString::fromUtf8(required))));
        for (const SheetRow& row : sheet.rows) read(row);
    }

    std::vector<Unit> units;

private:
    const Sheet& sheet_;
    QString file_;
    int subPlots_;
    EntryLimits limits_;
    Problems& problems_;
    SheetImportSummary& summary_;
    QHash<QString, int> at_;
    // Position in `units` by padded number. A position stays valid when push_back moves the
    // elements, which a pointer would not.
    QHash<QString, size_t> unitIndex_;

    static QString namesOf(const QString& field) {
        for (const ColumnName& c : treeColumns())
            if (c.field == field) return c.names.join(QStringLiteral(", "));
        return {};
    }

    // Messages name the column as the sheet spells it, or by its field name when the sheet has no
    // such column.
    QString header(const QString& field) const {
        const int i = at_.value(field, -1);
        return i >= 0 ? sheet_.header[i].trimmed() : field;
    }

    // A whole number of a 16-bit field, or null when the cell is empty.
    std::optional<QVariant> whole(const SheetRow& row, const QString& field) {
        const QString cell = cellOf(row, at_, field);
        // There are two kinds of nothing here: a null QVariant is an accepted empty cell, while
        // nullopt is a refused one whose problem is already listed.
        if (cell.trimmed().isEmpty()) return QVariant();
        double v = 0;
        if (!sheetNumber(cell, sheet_.separator, v)) {
            problems_.add(file_, row.line, header(field),
                          QStringLiteral("\"%1\" não é um número.").arg(cell));
            return std::nullopt;
        }
        // "12.0" passes as 12, while "12.5" and "40000" are refused. The range test also keeps the
        // cast to qlonglong below within bounds.
        if (v != std::trunc(v) || v < -32768 || v > 32767) {
            problems_.add(
                file_, row.line, header(field),
                QStringLiteral("\"%1\" não é um número inteiro de -32768 a 32767.").arg(cell));
            return std::nullopt;
        }
        return QVariant(qlonglong(v));
    }

    // A single-precision measure, null when the cell is empty; outside the limits it is only
    // a warning, as in the line entry.
    std::optional<QVariant> measure(const SheetRow& row, const QString& field, float min, float max,
                                    const QString& what) {
        const QString cell = cellOf(row, at_, field);
        if (cell.trimmed().isEmpty()) return QVariant();
        double v = 0;
        // The largest float is about 3.4028e38, so a value that passes this test can be narrowed
        // without overflow.
        if (!sheetNumber(cell, sheet_.separator, v) || std::fabs(v) > 3.4e38) {
            problems_.add(file_, row.line, header(field),
                          QStringLiteral("\"%1\" não é um número.").arg(cell));
            return std::nullopt;
        }
        // The limits are floats, so the value is narrowed before it is compared. The float nearest
        // to 0.1 is slightly above the double, and an unnarrowed 0.1 would fall below a minimum of
        // 0.1.
        const float f = static_cast<float>(v);
        QString warning;
        if (f > max)
            warning = QStringLiteral("%1 acima do limite: %2").arg(what, boxText(max));
        else if (f < min)
            warning = QStringLiteral("%1 abaixo do limite: %2").arg(what, boxText(min));
        // The counter moves only when there is a warning, and it goes on past the 50 that are kept
        // so that text() can tell how many were left out.
        if (!warning.isEmpty() && ++summary_.warningCount <= listed)
            summary_.warnings << QStringLiteral("%1, linha %2, coluna %3: %4 (\"%5\"; importado)")
                                     .arg(file_)
                                     .arg(row.line)
                                     .arg(header(field), warning, cell.trimmed());
        // The tree gets the double that was read; f serves only the comparison with the limits.
        return QVariant(v);
    }

    // Only a cell without any character becomes null; one that holds just blanks is kept as text.
    static QVariant text(const QString& cell) {
        return cell.isEmpty() ? QVariant() : QVariant(cell);
    }

    // A row is checked to its end even after a fault, which only clears `sound`, so one run can
    // report several faults of the same row. A faulty row adds no tree.
    void read(const SheetRow& row) {
        const QString given = cellOf(row, at_, unitColumn);
        // Padding comes before grouping, so rows that say "43" and "0043" land in the same unit.
        const QString number = padSampleNumber(given);
        bool sound = true;
        if (number.isEmpty()) {
            problems_.add(file_, row.line, header(unitColumn),
                          QStringLiteral("a unidade amostral está vazia."));
            sound = false;
        } else if (const QString why = store::sampleNumberProblem(number); !why.isEmpty()) {
            problems_.add(file_, row.line, header(unitColumn), why);
            sound = false;
        }
        FieldTree t;
        // Unwraps the result of whole or measure. On nullopt the target stays null and the row is
        // marked, without a second message.
        const auto take = [&](std::optional<QVariant> v, QVariant& into) {
            if (v)
                into = *v;
            else
                sound = false;
        };
        take(whole(row, QStringLiteral("Nº")), t.number);
        take(whole(row, QStringLiteral("US")), t.us);
        // t.us is invalid both for an empty cell and for one that whole refused. The branches
        // below look at the cell's text again, so that a refused one is not listed twice.
        if (t.us.isValid()) {
            const qlonglong us = t.us.toLongLong();
            if (us < 1 || us > subPlots_) {
                problems_.add(file_, row.line, header(QStringLiteral("US")),
                              QStringLiteral("a subparcela %1 está fora de 1 a %2 (Nro_US).")
                                  .arg(us)
                                  .arg(subPlots_));
                sound = false;
            }
        } else if (!cellOf(row, at_, QStringLiteral("US")).trimmed().isEmpty()) {
            // already listed as not a number
        } else {
            problems_.add(file_, row.line, header(QStringLiteral("US")),
                          QStringLiteral("a subparcela está vazia."));
            sound = false;
        }
        take(whole(row, QStringLiteral("Piq")), t.stake);
        take(whole(row, QStringLiteral("QL")), t.quality);
        // Quality is optional: an empty cell stays null and skips this test.
        if (t.quality.isValid() && (t.quality.toLongLong() < 1 || t.quality.toLongLong() > 4)) {
            problems_.add(file_, row.line, header(QStringLiteral("QL")),
                          QStringLiteral("a classe de qualidade %1 está fora de 1 a 4.")
                              .arg(t.quality.toLongLong()));
            sound = false;
        }
        take(measure(row, QStringLiteral("CAP"), limits_.capMin, limits_.capMax,
                     QStringLiteral("CAP(cm)")),
             t.cap);
        take(measure(row, QStringLiteral("H_Com"), limits_.altMin, limits_.altMax,
                     QStringLiteral("Altura(m)")),
             t.height);
        t.code = text(cellOf(row, at_, QStringLiteral("Código")));
        t.remarks = text(cellOf(row, at_, QStringLiteral("Observações")));
        if (!sound) return;
        auto it = unitIndex_.constFind(number);
        if (it == unitIndex_.constEnd()) {
            // The size is taken before push_back, so it is the index of the element about to be
            // added. Rows of units 0001, 0002 and 0001 get the indexes 0, 1 and 0, which makes two
            // units, the first with two trees.
            it = unitIndex_.insert(number, units.size());
            units.push_back({number, {}, false});
        }
        units[*it].trees.push_back(std::move(t));
    }
};

// Returns the species in row order, repeated codes included, which addSpecies sorts out. A row
// without a code becomes a problem and so stops the whole import later.
std::vector<Species> readSpeciesSheet(const QString& path, Problems& problems,
                                      SheetImportSummary& summary) {
    const Sheet sheet = readSheet(path);
    const QString file = QFileInfo(path).fileName();
    // Collected apart from the tree sheet's ignored columns, so that each can carry the file name
    // that tells the two sheets apart.
    QStringList ignored;
    const QHash<QString, int> at = mapColumns(sheet, speciesColumns(), ignored);
    for (const QString& i : ignored)
        summary.ignoredColumns << QStringLiteral("%1 (%2)").arg(i, file);
    if (!at.contains(QStringLiteral("Código")))
        throw store::Error(QStringLiteral("A planilha de espécies %1 não tem a coluna Código. "
                                          "Nada foi gravado.")
                               .arg(path));
    std::vector<Species> out;
    for (const SheetRow& row : sheet.rows) {
        Species s{cellOf(row, at, QStringLiteral("Código")),
                  cellOf(row, at, QStringLiteral("Nome_Vulgar")),
                  cellOf(row, at, QStringLiteral("Nome_Científico")),
                  cellOf(row, at, QStringLiteral("Comercial"))};
        if (s.code.trimmed().isEmpty()) {
            problems.add(file, row.line, sheet.header[at.value(QStringLiteral("Código"))].trimmed(),
                         QStringLiteral("o código da espécie está vazio."));
            continue;
        }
        out.push_back(s);
    }
    return out;
}

QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Adds the species whose codes the register does not hold, in one transaction; a code
// registered under another common name is listed and left as it is.
void addSpecies(store::Database& main, const std::vector<Species>& species,
                SheetImportSummary& summary) {
    QHash<QString, QString> registered;
    // New IDs go on from the highest one found, whatever the order of the rows; an empty register
    // starts at 1.
    qlonglong lastId = 0;
    store::scanTable(
        main, QStringLiteral("Cad_Espécies"),
        {QStringLiteral("Código"), QStringLiteral("Nome_Vulgar"), QStringLiteral("ID")},
        [&](qint64, const std::vector<QVariant>& v) {
            // When the register holds a code twice, the name of its first row is the one compared
            // below.
            if (!registered.contains(v[0].toString()))
                registered.insert(v[0].toString(), v[1].toString());
            lastId = std::max(lastId, v[2].toLongLong());
        });
    store::Transaction t(main);
    store::RecordSet r(main, QStringLiteral("Cad_Espécies"));
    for (const Species& s : species) {
        const auto it = registered.constFind(s.code);
        if (it != registered.constEnd()) {
            // Only the common name is compared, and exactly. A row that agrees with the register
            // is skipped without a mention, even if its other names differ.
            if (*it != s.common)
                summary.speciesKept << QStringLiteral(
                                           "%1: já cadastrado como \"%2\" (a planilha diz "
                                           "\"%3\"); ficou como estava.")
                                           .arg(s.code, *it, s.common);
            continue;
        }
        r.addNew();
        r.setValue(QStringLiteral("ID"), ++lastId);
        r.setValue(QStringLiteral("Código"), s.code);
        r.setValue(QStringLiteral("Nome_Vulgar"), textOrNull(s.common));
        r.setValue(QStringLiteral("Nome_Científico"), textOrNull(s.scientific));
        r.setValue(QStringLiteral("Comercial"), textOrNull(s.commercial));
        r.update();
        // A code repeated in the sheet now counts as registered: its second row is skipped, or
        // listed as kept when the common name differs.
        registered.insert(s.code, s.common);
        ++summary.speciesAdded;
    }
    t.commit();
}

// Stores all trees of one unit in a single transaction. Without `replace` they are added to those
// already in the file, with no comparison between the two.
void writeUnit(const QString& population, const Unit& unit, bool replace) {
    const QString path = store::unitFile(population, unit.number);
    // Noted before the copy, since afterwards the file exists either way. The handler below may
    // delete the file only if this call created it.
    const bool created = !QFileInfo::exists(path);
    if (created) {
        QFile model(store::fileIn(population, QStringLiteral("amostra.mdb")));
        if (!model.copy(path))
            throw store::Error(
                QStringLiteral("Não foi possível criar %1 a partir de amostra.mdb: %2")
                    .arg(path, model.errorString()));
        // QFile::copy carries the permissions over, so a read-only amostra.mdb would otherwise
        // give a unit file that cannot be written.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    try {
        store::Database db(path);
        store::Transaction t(db);
        store::RecordSet r(db, QStringLiteral("0"));
        // The old trees go in the same transaction that adds the new ones, so a failure while
        // adding does not cost the unit its former records.
        if (replace) {
            r.moveFirst();
            while (!r.eof()) {
                r.remove();
                r.moveNext();
            }
        }
        for (const FieldTree& tree : unit.trees) addFieldTree(r, tree);
        t.commit();
    } catch (...) {
        // The locals of the try block are destroyed before this handler runs, so the database
        // object is gone when its file is deleted. The exception then goes on to importSheet,
        // which names the unit.
        if (created) QFile::remove(path);
        throw;
    }
}

}  // namespace

QString SheetImportSummary::text() const {
    QStringList lines;
    lines << QStringLiteral("Planilha importada: %1").arg(sheet)
          << QStringLiteral("População: %1").arg(population)
          << QStringLiteral("Árvores: %1 em %2 unidades amostrais (%3).")
                 .arg(trees)
                 .arg(units.size())
                 .arg(units.join(QStringLiteral(", ")));
    if (!newHeaders.isEmpty())
        lines << QStringLiteral("Cabeçalhos novos: %1.").arg(newHeaders.join(QStringLiteral(", ")));
    // The line also appears with a count of 0 when species were kept, because it heads their list.
    if (speciesAdded > 0 || !speciesKept.isEmpty())
        lines << QStringLiteral("Espécies adicionadas ao cadastro: %1.").arg(speciesAdded);
    for (const QString& k : speciesKept) lines << QStringLiteral("  - ") + k;
    if (!ignoredColumns.isEmpty())
        lines << QStringLiteral("Colunas ignoradas: %1.")
                     .arg(ignoredColumns.join(QStringLiteral(", ")));
    if (warningCount > 0) {
        lines << QStringLiteral("Avisos (%1):").arg(warningCount);
        for (const QString& w : warnings) lines << QStringLiteral("  - ") + w;
        // With 60 warnings the heading says 60, 50 are listed and this line counts the other 10.
        if (warningCount > listed)
            lines << QStringLiteral("  … e mais %1.").arg(warningCount - listed);
    }
    lines << QStringLiteral("Recalcule a população antes de processá-la.");
    return lines.join(u'\n');
}

SheetImportSummary importSheet(const QString& populationFolder, const QString& sheetPath,
                               const SheetImportOptions& options,
                               const host::ProgressFn& progress) {
    SheetImportSummary summary;
    summary.population = populationFolder;
    summary.sheet = sheetPath;
    const VariablesText variables = storedVariables(populationFolder);
    // An empty Nro_US reads as 0, and then every filled US is refused as outside 1 to 0.
    const int subPlots = int(std::lround(leadingNumber(variables.nroUs)));
    const EntryLimits limits = readEntryLimits(variables);
    // This one connection serves both the species register and the new headers.
    store::Database main(store::fileIn(populationFolder, QStringLiteral("arboreal.mdb")));

    // Every check before anything is written.
    Problems problems;
    const Sheet sheet = readSheet(sheetPath);
    TreeSheet trees(sheet, subPlots, limits, problems, summary);
    std::vector<Species> species;
    if (!options.speciesSheet.isEmpty())
        species = readSpeciesSheet(options.speciesSheet, problems, summary);
    // Both sheets have been read by now, so one message covers the problems of the two. A sheet
    // that lacks a required column has already thrown on its own.
    if (problems.count() > 0)
        throw store::Error(
            QStringLiteral("A planilha tem %1 erro(s); nada foi gravado.\n").arg(problems.count()) +
            problems.lines().join(u'\n'));
    QSet<QString> headers;
    for (const store::PopulationUnit& u : store::populationUnits(populationFolder))
        headers.insert(u.trimmed);
    std::vector<Unit>& units = trees.units;
    for (Unit& u : units) u.hasHeader = headers.contains(u.number);

    // Species are committed before the first unit, so they stay registered even if a unit fails
    // below.
    if (!species.empty()) addSpecies(main, species, summary);
    const long long total = qint64(units.size());
    long long done = 0;
    if (progress) progress(0);
    for (const Unit& u : units) {
        try {
            // The trees go in before the header, so a unit whose trees cannot be written gets no
            // header.
            writeUnit(populationFolder, u, options.replace);
            if (!u.hasHeader) {
                store::RecordSet r(main, QStringLiteral("Cab_Amostra"));
                r.addNew();
                r.setValue(QStringLiteral("Número"), u.number);
                r.update();
                summary.newHeaders << u.number;
            }
        } catch (const store::Error& e) {
            const QString written = summary.units.isEmpty()
                                        ? QStringLiteral("nenhuma unidade foi gravada")
                                        : QStringLiteral("unidades já gravadas: %1")
                                              .arg(summary.units.join(QStringLiteral(", ")));
            throw store::Error(QStringLiteral("%1\nA unidade %2 ficou como estava; %3; as demais "
                                              "não foram gravadas.")
                                   .arg(e.message(), u.number, written));
        }
        // Added only once trees and header are both stored, because the error message above gives
        // this list as the units already written.
        summary.units << u.number;
        summary.trees += qint64(u.trees.size());
        // The count is raised first, so the last unit reports total of total. Without units the
        // loop does not run, and progressValue is not called with a total of 0.
        if (progress) progress(host::progressValue(++done, total));
    }
    return summary;
}

}  // namespace fielddata
