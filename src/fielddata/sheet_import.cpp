#include "fielddata/sheet_import.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "fielddata/csv_sheet.h"
#include "fielddata/field_tree.h"
#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "fielddata/sample_number.h"
#include "fielddata/sheet_columns.h"
#include "fielddata/sheet_file.h"
#include "fielddata/species_register.h"
#include "store/file_replacement.h"
#include "store/link_guard.h"
#include "store/pending_import.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "store/table_appender.h"

namespace fielddata {

namespace {

constexpr int listed = 50;  // problems and warnings listed one by one; the rest are counted

// A column of a sheet: the field it fills and the names it goes by.
using ColumnName = SheetColumn;

// Stands in the column map for the sample unit, which picks the database file and is not a field
// of the tree record.
const QString unitColumn = QStringLiteral("UP");

const std::vector<ColumnName>& treeColumns() {
    return treeSheetColumns();
}

const std::vector<ColumnName>& speciesColumns() {
    static const std::vector<ColumnName> columns = {
        {"Código", {"Código", "Cod"}},
        {"Nome_Vulgar", {"Nome vulgar", "Vulgar", "Nome comum"}},
        {"Nome_Científico", {"Nome científico", "Científico"}},
        {"Comercial", {"Comercial"}},
        {"Densidade", {"Densidade", "Densidade da madeira", "Densidade básica", "Dens"}},
    };
    return columns;
}

// The problems found in the sheets, as "file, line n, column C: why".
class Problems {
public:
    void add(const QString& file, int line, const QString& column, const QString& why) {
        if (++count_ <= listed)
            lines_ << QStringLiteral("%1, linha %2, coluna %3: %4")
                          .arg(file)
                          .arg(line)
                          .arg(column, why);
    }
    // A row that names its own place (a phone-form submission's tree) is named by it.
    void add(const QString& file, const SheetRow& row, const QString& column, const QString& why) {
        if (row.place.isEmpty()) return add(file, row.line, column, why);
        if (++count_ <= listed)
            lines_ << QStringLiteral("%1, coluna %2: %3").arg(row.place, column, why);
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
QHash<QString, int> mapColumns(const QStringList& header, const std::vector<ColumnName>& known,
                               QStringList& ignored) {
    QHash<QString, int> at;
    for (int i = 0; i < header.size(); ++i) {
        const QString key = columnKey(header[i]);
        std::optional<QString> field;
        for (const ColumnName& c : known)
            for (const QString& n : c.names)
                if (!field && columnKey(n) == key) field = c.field;
        if (field && !at.contains(*field)) {
            at[*field] = i;
        } else if (!header[i].trimmed().isEmpty()) {
            ignored << header[i].trimmed();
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

// A tree of the sheet as read, small, so that a sheet of a million trees fits in a few tens of
// megabytes: the 16-bit fields as numbers, the measures in single precision (the precision of
// their fields), the texts as places in the sheet's list of distinct texts; a flag for each
// field that may be empty.
struct SheetTree {
    float cap = 0, height = 0;
    qint32 code = -1, remarks = -1;  // -1: empty
    qint16 number = 0, us = 0, stake = 0, quality = 0;
    quint8 filled = 0;
    enum : quint8 { Number = 1, Stake = 2, Quality = 4, Cap = 8, Height = 16 };
};

// The distinct texts of the sheet's cells (species codes, remarks), each kept once.
class SheetTexts {
public:
    qint32 place(const QVariant& text) {
        if (!text.isValid()) return -1;
        const QString s = text.toString();
        const auto it = index_.constFind(s);
        if (it != index_.constEnd()) return *it;
        texts_ << s;
        return index_.insert(s, qint32(texts_.size() - 1)).value();
    }
    QVariant at(qint32 place) const { return place < 0 ? QVariant() : QVariant(texts_[place]); }

private:
    QStringList texts_;
    QHash<QString, qint32> index_;
};

struct Unit {
    QString number;  // padded
    std::vector<SheetTree> trees;
    bool hasHeader = false;
};

struct Species {
    QString code, common, scientific, commercial;
    double density = 0;  // g/cm³; 0 when the sheet gives none
};

// The largest wood density a register takes (g/cm³): the densest woods are about 1,4.
constexpr double densestWood = 1.5;

// Reads the sheet's trees into units in order of first appearance, every problem listed.
class TreeSheet {
public:
    TreeSheet(RowSource& rows, int subPlots, const EntryLimits& limits, int defaultQuality,
              Problems& problems, SheetImportSummary& summary)
        : header_(rows.header()),
          separator_(rows.separator()),
          file_(QFileInfo(rows.path()).fileName()),
          subPlots_(subPlots),
          limits_(limits),
          defaultQuality_(defaultQuality),
          problems_(problems),
          summary_(summary) {
        at_ = mapColumns(header_, treeColumns(), summary.ignoredColumns);
        for (const char* required : {"UP", "US"})
            if (!at_.contains(QString::fromUtf8(required)))
                throw store::Error(
                    QStringLiteral("A planilha %1 não tem a coluna %2 (%3). Nada foi gravado.")
                        .arg(rows.path(), QString::fromUtf8(required),
                             namesOf(QString::fromUtf8(required))));
        // Each row is parsed as it is read; only the trees stay.
        SheetRow row;
        while (rows.next(row)) read(row);
    }

    std::vector<Unit> units;
    SheetTexts texts;
    long long withoutQuality = 0;  // trees refused for an empty quality

    // The values of a tree for the unit's tree table, in the order of treeFields().
    std::vector<QVariant> values(const SheetTree& t) const {
        const auto whole = [&](quint8 flag, qint16 v) {
            return t.filled & flag ? QVariant(qlonglong(v)) : QVariant();
        };
        const auto real = [&](quint8 flag, float v) {
            return t.filled & flag ? QVariant(double(v)) : QVariant();
        };
        return {whole(SheetTree::Number, t.number),   QVariant(qlonglong(t.us)),
                whole(SheetTree::Stake, t.stake),     texts.at(t.code),
                real(SheetTree::Cap, t.cap),          real(SheetTree::Height, t.height),
                whole(SheetTree::Quality, t.quality), texts.at(t.remarks)};
    }

private:
    QStringList header_;
    QChar separator_;
    QString file_;
    int subPlots_;
    EntryLimits limits_;
    int defaultQuality_;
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

    QString header(const QString& field) const {
        const int i = at_.value(field, -1);
        return i >= 0 ? header_[i].trimmed() : field;
    }

    // A whole number of a 16-bit field, or null when the cell is empty.
    std::optional<QVariant> whole(const SheetRow& row, const QString& field) {
        const QString cell = cellOf(row, at_, field);
        if (cell.trimmed().isEmpty()) return QVariant();
        double v = 0;
        if (!sheetNumber(cell, separator_, v)) {
            problems_.add(file_, row, header(field),
                          QStringLiteral("\"%1\" não é um número.").arg(cell));
            return std::nullopt;
        }
        if (v != std::trunc(v) || v < -32768 || v > 32767) {
            problems_.add(
                file_, row, header(field),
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
        if (!sheetNumber(cell, separator_, v) || std::fabs(v) > 3.4e38) {
            problems_.add(file_, row, header(field),
                          QStringLiteral("\"%1\" não é um número.").arg(cell));
            return std::nullopt;
        }
        const float f = static_cast<float>(v);
        QString warning;
        if (f > max)
            warning = QStringLiteral("%1 acima do limite: %2").arg(what, boxText(max));
        else if (f < min)
            warning = QStringLiteral("%1 abaixo do limite: %2").arg(what, boxText(min));
        if (!warning.isEmpty() && ++summary_.warningCount <= listed)
            summary_.warnings << QStringLiteral("%1, linha %2, coluna %3: %4 (\"%5\"; importado)")
                                     .arg(file_)
                                     .arg(row.line)
                                     .arg(header(field), warning, cell.trimmed());
        return QVariant(v);
    }

    // Only a cell without any character becomes null; one that holds just blanks is kept as text.
    static QVariant text(const QString& cell) {
        return cell.isEmpty() ? QVariant() : QVariant(cell);
    }

    void read(const SheetRow& row) {
        const QString given = cellOf(row, at_, unitColumn);
        const QString number = padSampleNumber(given);
        bool sound = true;
        if (number.isEmpty()) {
            problems_.add(file_, row, header(unitColumn),
                          QStringLiteral("a unidade amostral está vazia."));
            sound = false;
        } else if (const QString why = store::sampleNumberProblem(number); !why.isEmpty()) {
            problems_.add(file_, row, header(unitColumn), why);
            sound = false;
        }
        FieldTree t;
        const auto take = [&](std::optional<QVariant> v, QVariant& into) {
            if (v)
                into = *v;
            else
                sound = false;
        };
        take(whole(row, QStringLiteral("Nº")), t.number);
        take(whole(row, QStringLiteral("US")), t.us);
        if (t.us.isValid()) {
            const qlonglong us = t.us.toLongLong();
            if (us < 1 || us > subPlots_) {
                problems_.add(file_, row, header(QStringLiteral("US")),
                              QStringLiteral("a subparcela %1 está fora de 1 a %2 (o número de "
                                             "subparcelas das Variáveis do Processamento).")
                                  .arg(us)
                                  .arg(subPlots_));
                sound = false;
            }
        } else if (!cellOf(row, at_, QStringLiteral("US")).trimmed().isEmpty()) {
            // already listed as not a number
        } else {
            problems_.add(file_, row, header(QStringLiteral("US")),
                          QStringLiteral("a subparcela está vazia."));
            sound = false;
        }
        take(whole(row, QStringLiteral("Piq")), t.stake);
        take(whole(row, QStringLiteral("QL")), t.quality);
        // A tree without quality would be left out of the processing: it takes the quality
        // given for such trees, or the sheet is refused with its line.
        if (!t.quality.isValid() && cellOf(row, at_, QStringLiteral("QL")).trimmed().isEmpty()) {
            if (defaultQuality_ > 0) {
                t.quality = qlonglong(defaultQuality_);
                ++summary_.qualityGiven;
            } else {
                problems_.add(file_, row.line, header(QStringLiteral("QL")),
                              QStringLiteral("a classe de qualidade está vazia."));
                ++withoutQuality;
                sound = false;
            }
        }
        if (t.quality.isValid() && (t.quality.toLongLong() < 1 || t.quality.toLongLong() > 4)) {
            problems_.add(file_, row, header(QStringLiteral("QL")),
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
        // Codes are kept without their blanks: "CED " is CED.
        t.code = text(cellOf(row, at_, QStringLiteral("Código")).trimmed());
        t.remarks = text(cellOf(row, at_, QStringLiteral("Observações")));
        if (!sound) return;
        auto it = unitIndex_.constFind(number);
        if (it == unitIndex_.constEnd()) {
            it = unitIndex_.insert(number, units.size());
            units.push_back({number, {}, false});
        }
        units[*it].trees.push_back(pack(t));
    }

    SheetTree pack(const FieldTree& t) {
        SheetTree p;
        const auto whole = [&](const QVariant& v, qint16& into, quint8 flag) {
            if (!v.isValid()) return;
            into = qint16(v.toLongLong());
            p.filled |= flag;
        };
        const auto real = [&](const QVariant& v, float& into, quint8 flag) {
            if (!v.isValid()) return;
            into = static_cast<float>(v.toDouble());
            p.filled |= flag;
        };
        whole(t.number, p.number, SheetTree::Number);
        p.us = qint16(t.us.toLongLong());
        whole(t.stake, p.stake, SheetTree::Stake);
        whole(t.quality, p.quality, SheetTree::Quality);
        real(t.cap, p.cap, SheetTree::Cap);
        real(t.height, p.height, SheetTree::Height);
        p.code = texts.place(t.code);
        p.remarks = texts.place(t.remarks);
        return p;
    }
};

const QStringList& treeFields() {
    static const QStringList fields{"Nº",  "US",    "Piq", "Código",
                                    "CAP", "H_Com", "QL",  "Observações"};
    return fields;
}

std::vector<Species> readSpeciesSheet(const QString& path, Problems& problems,
                                      SheetImportSummary& summary) {
    const Sheet sheet = readSheetFile(path);
    const QString file = QFileInfo(path).fileName();
    QStringList ignored;
    const QHash<QString, int> at = mapColumns(sheet.header, speciesColumns(), ignored);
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
        if (const QString d = cellOf(row, at, densityField); !d.trimmed().isEmpty()) {
            if (!sheetNumber(d, sheet.separator, s.density) || !(s.density > 0) ||
                s.density > densestWood) {
                problems.add(file, row.line, sheet.header[at.value(densityField)].trimmed(),
                             QStringLiteral("a densidade da madeira deve ser um número maior que "
                                            "0 e até 1,5 g/cm³, e é \"%1\".")
                                 .arg(d.trimmed()));
                continue;
            }
        }
        out.push_back(s);
    }
    return out;
}

QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Adds the species whose codes the register does not hold (in the caller's transaction); a code
// registered under another common name is listed and left as it is.
void addSpecies(store::Database& main, const std::vector<Species>& species,
                SheetImportSummary& summary) {
    QHash<QString, QString> registered;
    QHash<QString, QVariant> densities;  // of the registered codes, as stored
    qlonglong lastId = 0;
    store::scanTable(main, QStringLiteral("Cad_Espécies"),
                     {QStringLiteral("Código"), QStringLiteral("Nome_Vulgar"), QStringLiteral("ID"),
                      densityField},
                     [&](qint64, const std::vector<QVariant>& v) {
                         if (!registered.contains(v[0].toString())) {
                             registered.insert(v[0].toString(), v[1].toString());
                             densities.insert(v[0].toString(), v[3]);
                         }
                         lastId = std::max(lastId, v[2].toLongLong());
                     });
    store::RecordSet r(main, QStringLiteral("Cad_Espécies"));
    const QLocale locale = userLocale();
    for (const Species& s : species) {
        const auto it = registered.constFind(s.code);
        if (it != registered.constEnd()) {
            // A registered species without a density receives the sheet's; one with another
            // density keeps its own.
            const QVariant held = densities.value(s.code);
            if (s.density > 0 && held.isNull()) {
                store::RecordSet code(main, QStringLiteral("Cad_Espécies"));
                code.selectIndex(QStringLiteral("Código"));
                if (code.seek(s.code)) {
                    code.edit();
                    code.setValue(densityField, s.density);
                    code.update();
                    densities.insert(s.code, s.density);
                    ++summary.densitiesAdded;
                }
            } else if (s.density > 0 && held.toDouble() != s.density) {
                summary.speciesKept << QStringLiteral(
                                           "%1: densidade %2 g/cm³ no cadastro (a planilha diz "
                                           "%3); ficou como estava.")
                                           .arg(s.code, locale.toString(held.toDouble()),
                                                locale.toString(s.density));
            }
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
        if (s.density > 0) r.setValue(densityField, s.density);
        r.update();
        registered.insert(s.code, s.common);
        ++summary.speciesAdded;
    }
}

// A copy of `from` under the name of a file being built, writable; throws naming the file.
void copyForBuilding(const QString& from, const QString& building) {
    store::refuseSymbolicLink(building);
    // A plain copy: the file is put on disk once, by the commit that completes it (QFile::copy
    // would sync its copy first).
    std::error_code ec;
    std::filesystem::copy_file(from.toStdString(), building.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        QFile::remove(building);
        throw store::Error(QStringLiteral("Não foi possível criar %1 a partir de %2: %3.")
                               .arg(building, QFileInfo(from).fileName(),
                                    QString::fromLocal8Bit(ec.message().c_str())));
    }
    QFile::setPermissions(building, QFile::permissions(building) | QFileDevice::WriteOwner);
}

// The unit's new file, built beside its file from a copy of it (or of amostra.mdb for a new
// unit) in one unjournaled transaction synced once.
void buildUnit(const QString& path, const QString& model, const Unit& unit, const TreeSheet& sheet,
               bool replace) {
    const QString building = store::newFilePath(path);
    const bool exists = QFileInfo(path).isFile();
    // A journal that an editing session cut off left beside the file is rolled back first, so
    // that the copy holds the file as the engine sees it.
    if (exists && QFileInfo::exists(path + QStringLiteral("-journal"))) store::Database hot(path);
    copyForBuilding(exists ? path : model, building);
    store::Database db(building);
    store::buildWithoutJournal(db);
    store::Transaction t(db);
    if (replace) store::removeAllRecords(db, QStringLiteral("0"));
    store::TableAppender trees(db, QStringLiteral("0"), treeFields());
    for (const SheetTree& tree : unit.trees) trees.append(sheet.values(tree));
    t.commit();
}

// arboreal.mdb's new file: the species added, the headers of the new units, the record of the
// import.
void buildMain(const QString& path, const std::vector<Species>& species,
               const std::vector<Unit>& units, const store::ImportedSheet& record,
               const SheetImportOptions& options, SheetImportSummary& summary) {
    const QString building = store::newFilePath(path);
    copyForBuilding(path, building);
    // A register made before the wood density existed receives its field.
    if (!species.empty()) provideDensityField(building);
    store::Database db(building);
    store::buildWithoutJournal(db);
    store::Transaction t(db);
    if (!species.empty()) addSpecies(db, species, summary);
    // A new header gets the number and whatever the source gives of it (a phone-form
    // submission's date, crew, coordinates, vegetation type).
    QStringList fields{QStringLiteral("Número")};
    for (const Unit& u : units) {
        const auto it = options.headerFields.find(u.number);
        if (u.hasHeader || it == options.headerFields.end()) continue;
        for (const auto& [field, value] : it->second)
            if (!fields.contains(field)) fields << field;
    }
    store::TableAppender headers(db, QStringLiteral("Cab_Amostra"), fields);
    for (const Unit& u : units)
        if (!u.hasHeader) {
            std::vector<QVariant> values(size_t(fields.size()));
            values[0] = u.number;
            if (const auto it = options.headerFields.find(u.number);
                it != options.headerFields.end())
                for (const auto& [field, value] : it->second)
                    values[size_t(fields.indexOf(field))] = value;
            headers.append(values);
            summary.newHeaders << u.number;
        }
    store::recordImportedSheet(db, record);
    if (options.alsoRecord) options.alsoRecord(db);
    t.commit();
}

QString nowText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

SheetAlreadyImported::SheetAlreadyImported(const QString& sheetPath, store::ImportedSheet earlier)
    : store::Error(QStringLiteral("A planilha %1 já foi importada nesta população em %2 (%3 "
                                  "árvores em %4 unidades amostrais, arquivo %5 de mesmo "
                                  "conteúdo). Nada foi gravado.")
                       .arg(sheetPath, store::importDateText(earlier.date))
                       .arg(earlier.trees)
                       .arg(earlier.units)
                       .arg(earlier.file)),
      earlier_(std::move(earlier)) {}

std::optional<store::ImportedSheet> earlierSheetImport(const store::Population& population,
                                                       const QString& sheetPath) {
    return store::earlierImport(store::importedSheets(population), store::fileDigest(sheetPath));
}

QString numberRanges(QStringList numbers, int shown) {
    const auto value = [](const QString& n, bool& ok) { return n.toLongLong(&ok); };
    std::sort(numbers.begin(), numbers.end(), [&](const QString& a, const QString& b) {
        bool okA = false, okB = false;
        const qlonglong va = value(a, okA), vb = value(b, okB);
        if (okA && okB && va != vb) return va < vb;
        if (okA != okB) return okA;
        return a < b;
    });
    QStringList pieces;
    int i = 0, rest = 0;
    while (i < numbers.size()) {
        int j = i;
        bool ok = false;
        qlonglong last = value(numbers[i], ok);
        while (ok && j + 1 < numbers.size()) {
            bool okNext = false;
            const qlonglong next = value(numbers[j + 1], okNext);
            if (!okNext || next != last + 1) break;
            last = next;
            ++j;
        }
        if (pieces.size() < shown)
            pieces << (j == i ? numbers[i] : numbers[i] + QChar(u'–') + numbers[j]);
        else
            ++rest;
        i = j + 1;
    }
    if (rest > 0) pieces << QStringLiteral("… e mais %1 faixas").arg(rest);
    return pieces.join(QStringLiteral(", "));
}

QString SheetImportSummary::text() const {
    QStringList lines;
    lines << QStringLiteral("Planilha importada: %1").arg(sheet)
          << QStringLiteral("População: %1").arg(population)
          << QStringLiteral("Árvores: %1 em %2 unidades amostrais (%3).")
                 .arg(trees)
                 .arg(units.size())
                 .arg(numberRanges(units));
    if (!newHeaders.isEmpty())
        lines << QStringLiteral("Cabeçalhos novos: %1 (%2).")
                     .arg(newHeaders.size())
                     .arg(numberRanges(newHeaders));
    if (speciesAdded > 0 || !speciesKept.isEmpty())
        lines << QStringLiteral("Espécies adicionadas ao cadastro: %1.").arg(speciesAdded);
    for (const QString& k : speciesKept) lines << QStringLiteral("  - ") + k;
    if (densitiesAdded > 0)
        lines << QStringLiteral("Densidades da madeira dadas a espécies já cadastradas: %1.")
                     .arg(densitiesAdded);
    if (qualityGiven > 0)
        lines << QStringLiteral("Árvores sem qualidade que receberam a qualidade %1: %2.")
                     .arg(defaultQuality)
                     .arg(qualityGiven);
    if (!ignoredColumns.isEmpty())
        lines << QStringLiteral("Colunas ignoradas: %1.")
                     .arg(ignoredColumns.join(QStringLiteral(", ")));
    if (warningCount > 0) {
        lines << QStringLiteral("Avisos (%1):").arg(warningCount);
        for (const QString& w : warnings) lines << QStringLiteral("  - ") + w;
        if (warningCount > listed)
            lines << QStringLiteral("  … e mais %1.").arg(warningCount - listed);
    }
    lines << QStringLiteral(
                 "A planilha foi gravada inteira, com as unidades e o cadastro, de uma "
                 "só vez.")
          << QStringLiteral("Recalcule a população antes de processá-la.");
    return lines.join(u'\n');
}

SheetImportSummary importSheet(const store::Population& population, const QString& sheetPath,
                               const SheetImportOptions& options,
                               const host::ProgressFn& progress) {
    const std::unique_ptr<RowSource> rows = openSheetRows(sheetPath, options.sheetName);
    return importSheet(population, *rows, options, progress);
}

SheetImportSummary importSheet(const store::Population& population, RowSource& rows,
                               const SheetImportOptions& options,
                               const host::ProgressFn& progress) {
    SheetImportSummary summary;
    summary.population = population.folder();
    summary.sheet = rows.path();
    const VariablesText variables = storedVariables(population);
    const int subPlots = int(std::lround(leadingNumber(variables.nroUs)));
    const EntryLimits limits = readEntryLimits(variables);
    const QString mainPath = population.arboreal();
    const QString model = population.unitModel();

    store::ImportedSheet record;
    record.file = QFileInfo(rows.path()).fileName();
    record.size = QFileInfo(rows.path()).size();
    record.digest = store::fileDigest(rows.path());
    QSet<QString> headers;
    {
        store::Database main(mainPath);
        if (!options.replace && !options.again)
            if (const auto earlier =
                    store::earlierImport(store::importedSheets(main), record.digest))
                throw SheetAlreadyImported(rows.path(), *earlier);
        store::scanTable(main, store::names::headerTable, {store::names::unitNumberField},
                         [&](qint64, const std::vector<QVariant>& v) {
                             headers.insert(v[0].toString().trimmed());
                         });
    }

    // Every check before anything is written.
    Problems problems;
    if (options.defaultQuality < 0 || options.defaultQuality > 4)
        throw store::Error(QStringLiteral("A qualidade das árvores sem qualidade deve ser de 1 a "
                                          "4, e é %1. Nada foi gravado.")
                               .arg(options.defaultQuality));
    summary.defaultQuality = options.defaultQuality;
    TreeSheet trees(rows, subPlots, limits, options.defaultQuality, problems, summary);
    std::vector<Species> species;
    if (!options.speciesSheet.isEmpty())
        species = readSpeciesSheet(options.speciesSheet, problems, summary);
    if (problems.count() > 0)
        throw store::Error(
            QStringLiteral("A planilha tem %1 erro(s); nada foi gravado.\n").arg(problems.count()) +
            problems.lines().join(u'\n') +
            (trees.withoutQuality > 0
                 ? QStringLiteral("\n%1 árvore(s) sem qualidade (QL): o processamento as deixaria "
                                  "de fora. Preencha a coluna QL, ou importe dando uma qualidade "
                                  "de 1 a 4 às árvores sem ela (no lote, --qualidade N).")
                       .arg(trees.withoutQuality)
                 : QString()));
    std::vector<Unit>& units = trees.units;
    // Units that the source names without a tree (a cluster measured and found empty) still get
    // their header and their file.
    for (const QString& number : options.emptyUnits)
        if (std::none_of(units.begin(), units.end(),
                         [&](const Unit& u) { return u.number == number; }))
            units.push_back({number, {}, false});
    QStringList targets, names;
    for (Unit& u : units) {
        u.hasHeader = headers.contains(u.number);
        targets << population.unit(u.number);
        names << QFileInfo(targets.back()).fileName();
        record.trees += qint64(u.trees.size());
    }
    targets << mainPath;
    names << QFileInfo(mainPath).fileName();
    record.units = qint64(units.size());
    record.date = nowText();

    store::PendingImport pending(population, record.file, record.digest, record.date, names);
    const long long total = qint64(units.size()) + 1;
    long long done = 0;
    if (progress) progress(0);
    size_t u = 0;
    try {
        for (; u < units.size(); ++u) {
            buildUnit(targets[qsizetype(u)], model, units[u], trees, options.replace);
            std::vector<SheetTree>().swap(units[u].trees);  // written: its memory goes back
            if (progress) progress(host::progressValue(++done, total));
        }
        buildMain(mainPath, species, units, record, options, summary);
        store::replaceTogether(targets);
    } catch (const store::Error& e) {
        if (store::hasPendingReplacement(population.folder()))
            throw store::Error(
                QStringLiteral("%1\nA importação da planilha será concluída na próxima abertura "
                               "da população.")
                    .arg(e.message()));
        for (const QString& t : targets) QFile::remove(store::newFilePath(t));
        pending.finished();
        const QString where = u < units.size()
                                  ? QStringLiteral(" (ao gravar a unidade %1)").arg(units[u].number)
                                  : QString();
        throw store::Error(QStringLiteral("%1\nNada da planilha foi gravado%2: a população ficou "
                                          "como estava.")
                               .arg(e.message(), where));
    }
    pending.finished();
    for (const Unit& unit : units) summary.units << unit.number;
    summary.trees = record.trees;
    if (progress) progress(100);
    return summary;
}

}  // namespace fielddata
