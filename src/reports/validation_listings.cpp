#include "reports/validation_listings.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <set>
#include <vector>

#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "measures/accumulation.h"
#include "measures/left_out_trees.h"
#include "measures/tree_measures.h"
#include "store/listing_writer.h"
#include "store/population_db.h"
#include "store/population_units.h"

namespace reports {

using store::ListingWriter;

namespace {

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A location field of a header is missing when empty or blank.
bool blank(const QVariant& v) {
    return isNull(v) || v.toString().trimmed().isEmpty();
}

// A measure of a tree is missing when empty or 0.
bool noMeasure(const QVariant& v) {
    // Text that is not a number converts to 0 and therefore counts as missing too.
    return isNull(v) || v.toDouble() == 0;
}

QString storedText(const QVariant& v) {
    return isNull(v) ? QString() : v.toString();
}

void writeFrame(ListingWriter& w, const QString& title, const store::Population& population,
                const QDateTime& when) {
    w.line(kRuleLine);
    w.line(title);
    w.line(QStringLiteral("População: ") + population.folder());
    w.line(listingTimeLine(when));
    w.line(kRuleLine);
}

// Writes the listing through `body`; a listing that fails halfway is not left behind.
QString writeListing(const QString& path, const std::function<void(ListingWriter&)>& body) {
    try {
        // The writer lives inside the try block, so it is already destroyed when the handler
        // removes the file. Closing it here explicitly lets an error on close lead to the removal
        // as well.
        ListingWriter w(path);
        body(w);
        w.close();
    } catch (...) {
        if (!QFileInfo(path).isSymLink()) QFile::remove(path);  // a refused link stays
        throw;
    }
    return path;
}

// One sample-unit header with its missing fields; headers without gaps are not kept.
struct HeaderGaps {
    QString number;
    std::vector<QString> messages;
};

// A tree of a unit and the order in which its gaps are listed.
const QStringList treeFields = {
    QStringLiteral("Nº"),  QStringLiteral("US"),    QStringLiteral("Piq"), QStringLiteral("Código"),
    QStringLiteral("CAP"), QStringLiteral("H_Com"), QStringLiteral("QL")};

// The number stays a QVariant so that writeTreeNumber can still tell a null from a 0.
struct TreeLine {
    QVariant number;
    QString message;
};

// The gap lines of one unit's trees, read in full before any is written.
std::vector<TreeLine> treeGaps(const QString& unitPath) {
    // Runs parallel to missing[] below, which tests v[i + 1] because v[0] is the tree number. Each
    // text begins with a space since it follows the number on the line.
    static const char* const messages[] = {" Sem US",  " Sem Piquete",          " Sem Código",
                                           " Sem CAP", " Sem Altura Comercial", " Sem Qualidade"};
    // Collecting first means that a database failing halfway through the scan contributes no tree
    // lines, just the error line that writeUnitListing prints.
    std::vector<TreeLine> lines;
    store::Database db(unitPath);
    store::scanTable(db, QStringLiteral("0"), treeFields,
                     [&](qint64, const std::vector<QVariant>& v) {
                         // The code is tested as text, so a code of "0" is not a gap, while a 0 in
                         // the other fields is. A tree lacking both US and CAP gets two lines, in
                         // the order of this array.
                         const bool missing[] = {noMeasure(v[1]), noMeasure(v[2]), blank(v[3]),
                                                 noMeasure(v[4]), noMeasure(v[5]), noMeasure(v[6])};
                         for (int i = 0; i < 6; ++i)
                             if (missing[i])
                                 lines.push_back({v[0], QString::fromUtf8(messages[i])});
                     });
    return lines;
}

// The limits a tree of the processing must keep, and the DAP classes that tell why a tree
// without one is left out.
struct FaultLimits {
    int subUnits = 0;  // Nro_US; 0 when the box holds no whole number
    fielddata::EntryLimits entry;
    fielddata::DapClasses classes;
};

FaultLimits faultLimits(const store::Population& population) {
    const fielddata::VariablesText v = fielddata::storedVariables(population);
    FaultLimits l;
    l.entry = fielddata::readEntryLimits(v);
    l.classes = fielddata::readDapClasses(v);
    try {
        const double m = fielddata::localeNumber(v.nroUs, QStringLiteral("n US/UP"));
        if (m >= 1 && m == std::floor(m)) l.subUnits = int(m);
    } catch (const store::Error&) {
        // no whole number of sub-plots: the US are not judged
    }
    return l;
}

// True for a whole number within both bounds, ends included: with 1 to 4, 4 passes while 2.5 and 5
// do not.
bool wholeIn(const QVariant& v, double low, double high) {
    const double x = v.toDouble();
    return x == std::floor(x) && x >= low && x <= high;
}

// A line of the fault listing: the words, then the value at fault and the range it leaves.
struct FaultLine {
    QVariant number;
    QString what;
    double value = 0, low = 0, high = 0;
    // False for a fault without a value to show, such as a repeated number; the line then ends
    // after the words.
    bool range = true;
};

// The trees of the units read so far, as the processing counts them.
struct FaultCounts {
    qint64 read = 0, accumulated = 0;
    measures::LeftOutTally tally;
};

// The fault lines of one unit's trees, read in full before any is written. Missing values are
// the field-data listing's concern and are not judged here; but every tree the processing
// reads and leaves out, or accumulates without volume, is named with the reason the run counts
// it by, from the same examination of its record.
std::vector<FaultLine> treeFaults(const QString& unitPath, const FaultLimits& l,
                                  FaultCounts& counts) {
    // Nº, then the fields the accumulation reads, then CAP and H_Com.
    static const QStringList fields = QStringList{QStringLiteral("Nº")} +
                                      measures::accumulationFields() + measures::leftOutFields();
    const int us = 2, ql = 3, volume = 5, cap = 8, height = 9;
    std::vector<FaultLine> lines;
    std::set<double> seen;
    store::Database db(unitPath);
    store::scanTable(
        db, QStringLiteral("0"), fields, [&](qint64, const std::vector<QVariant>& all) {
            const QVariant& n = all[0];
            const std::vector<QVariant> values(all.begin() + 1, all.begin() + cap);
            const measures::TreeExamination e = measures::examineTree(values, l.subUnits);
            ++counts.read;
            if (e.gap == measures::TreeGap::None && e.accumulated) {
                ++counts.accumulated;
                if (!(all[volume].toDouble() != 0)) {
                    const measures::NoVolumeReason why = measures::noVolumeReason(all[height]);
                    counts.tally.addNoVolume(why);
                    lines.push_back(
                        {n, QStringLiteral(" sem volume: ") + measures::noVolumeReasonText(why), 0,
                         0, 0, false});
                }
            } else if (e.gap == measures::TreeGap::None) {
                const measures::LeftOutReason why = measures::leftOutReason(
                    e, all[cap], all[height], l.classes, measures::startupPi);
                counts.tally.add(why);
                lines.push_back(
                    {n,
                     QStringLiteral(" fora do processamento: ") + measures::leftOutReasonText(why),
                     0, 0, 0, false});
            }
            const std::vector<QVariant> v{n, all[us], all[ql], all[cap], all[height]};
            if (!noMeasure(v[1]) && l.subUnits > 0 && !wholeIn(v[1], 1, l.subUnits))
                lines.push_back({n, QStringLiteral(" US"), v[1].toDouble(), 1, double(l.subUnits)});
            if (!noMeasure(v[2]) && !wholeIn(v[2], 1, 4))
                lines.push_back({n, QStringLiteral(" Qualidade"), v[2].toDouble(), 1, 4});
            const auto outside = [](const QVariant& x, float low, float high) {
                const float f = static_cast<float>(x.toDouble());
                return f < low || f > high;
            };
            if (!noMeasure(v[3]) && outside(v[3], l.entry.capMin, l.entry.capMax))
                lines.push_back(
                    {n, QStringLiteral(" CAP"), v[3].toDouble(), l.entry.capMin, l.entry.capMax});
            if (!noMeasure(v[4]) && outside(v[4], l.entry.altMin, l.entry.altMax))
                lines.push_back({n, QStringLiteral(" Altura"), v[4].toDouble(), l.entry.altMin,
                                 l.entry.altMax});
            if (!isNull(n) && !seen.insert(n.toDouble()).second)
                lines.push_back({n, QStringLiteral(" Número repetido na amostra"), 0, 0, 0, false});
        });
    return lines;
}

void writeTreeNumber(ListingWriter& w, const QVariant& number) {
    if (isNull(number)) return;  // a tree without number: nothing between the words
    bool whole = false;
    const qint64 n = number.toLongLong(&whole);
    // Converting a fractional double to an integer rounds it and still reports success, so the
    // result is compared with the original: 12 is written as an integer, 12.5 as a double.
    if (whole && double(n) == number.toDouble())
        w.number(n);
    else
        w.number(number.toDouble());
}

// A listing of the population's sample units, in the order of their headers: the banner of each
// unit, then the lines `trees` writes for its tree database; a unit that cannot be read says so
// in its place and the listing goes on with the next one.
QString writeUnitListing(const QString& path, const QString& title,
                         const store::Population& population, const Clock& clock,
                         const host::ProgressFn& progress,
                         const std::function<void(ListingWriter&, const QString&)>& trees,
                         QStringList* unreadable = nullptr,
                         const std::function<void(ListingWriter&)>& closing = {}) {
    const std::vector<store::PopulationUnit> units = store::populationUnits(population);
    const QString banner(18, u'-');
    return writeListing(path, [&](ListingWriter& w) {
        writeFrame(w, title, population, clock());
        long long done = 0;
        for (const store::PopulationUnit& unit : units) {
            w.line(banner);
            w.line(QStringLiteral("Amostra: ") + unit.number);
            w.line(banner);
            if (unit.file.isEmpty()) {
                w.line(unit.problemText);
            } else if (!unit.exists) {
                w.line(missingUnitLine(QFileInfo(unit.file).fileName()));
            } else {
                try {
                    trees(w, unit.file);
                } catch (const store::Error& e) {
                    w.line(e.message());
                    if (unreadable)
                        *unreadable << QStringLiteral("A amostra %1 não pôde ser lida: %2")
                                           .arg(unit.trimmed, e.message());
                }
            }
            if (progress) progress(host::progressValue(++done, qint64(units.size())));
        }
        if (closing) closing(w);
        w.line(kRuleLine);
    });
}

}  // namespace

QDateTime systemClock() {
    return QDateTime::currentDateTime();
}

QString listingTimeLine(const QDateTime& when) {
    const QTime t = when.time();
    const QDate d = when.date();
    // The month comes before the day: 4 March 2024 at 09:05:07 gives "09:05:07    03-04-2024". The
    // fixed format keeps the line independent of the locale.
    return QString::asprintf("%02d:%02d:%02d    %02d-%02d-%04d", t.hour(), t.minute(), t.second(),
                             d.month(), d.day(), d.year());
}

QString headerListingPath(const store::Population& population) {
    return population.file(QStringLiteral("deb_cab.txt"));
}
QString fieldDataListingPath(const store::Population& population) {
    return population.file(QStringLiteral("deb_am.txt"));
}
QString codeListingPath(const store::Population& population) {
    return population.file(QStringLiteral("cod.txt"));
}
QString faultListingPath(const store::Population& population) {
    return population.file(QStringLiteral("deb_fai.txt"));
}

QString missingUnitLine(const QString& unitFileName) {
    return QStringLiteral("Arquivo da amostra não encontrado: ") + unitFileName;
}

QString writeHeaderListing(const store::Population& population, const Clock& clock) {
    static const char* const fields[] = {"Município", "Local", "Bacia", "Zona", "Fisionomia"};
    std::vector<HeaderGaps> headers;
    {
        store::Database db(population.arboreal());
        QStringList names{QStringLiteral("Número")};
        for (const char* f : fields) names << QString::fromUtf8(f);
        store::scanTable(db, QStringLiteral("Cab_Amostra"), names,
                         [&](qint64, const std::vector<QVariant>& v) {
                             HeaderGaps h{storedText(v[0]), {}};
                             for (int i = 0; i < 5; ++i)
                                 if (blank(v[i + 1]))
                                     h.messages.push_back(QStringLiteral("Sem ") + names[i + 1]);
                             if (!h.messages.empty()) headers.push_back(std::move(h));
                         });
    }
    return writeListing(headerListingPath(population), [&](ListingWriter& w) {
        writeFrame(w, QStringLiteral("Erros do Cabeçalho das amostras"), population, clock());
        for (const HeaderGaps& h : headers)
            for (const QString& m : h.messages)
                w.text(QStringLiteral("Amostra ")).text(h.number).nextZone().line(m);
        w.line(kRuleLine);
    });
}

QString writeFieldDataListing(const store::Population& population, const Clock& clock,
                              const host::ProgressFn& progress, QStringList* unreadable) {
    return writeUnitListing(
        fieldDataListingPath(population), QStringLiteral("Erros dos dados de campo (UA)"),
        population, clock, progress,
        [](ListingWriter& w, const QString& unitPath) {
            for (const TreeLine& t : treeGaps(unitPath)) {
                w.text(QStringLiteral("Árvore "));
                writeTreeNumber(w, t.number);
                w.line(t.message);
            }
        },
        unreadable);
}

QString writeFaultListing(const store::Population& population, const Clock& clock,
                          const host::ProgressFn& progress) {
    const FaultLimits limits = faultLimits(population);
    FaultCounts counts;
    const auto closing = [&](ListingWriter& w) {
        // The counts of the processing, to the tree: the lines above name each one.
        const QLocale locale = fielddata::userLocale();
        w.line(kRuleLine);
        w.line(measures::treeCountLine(counts.read, counts.accumulated, counts.tally, locale));
        if (const QString line = measures::noVolumeLine(counts.tally, locale); !line.isEmpty())
            w.line(line);
    };
    return writeUnitListing(
        faultListingPath(population),
        QStringLiteral("Erros que o processamento recusaria ou deixaria de fora (UA)"), population,
        clock, progress,
        [&](ListingWriter& w, const QString& unitPath) {
            for (const FaultLine& f : treeFaults(unitPath, limits, counts)) {
                w.text(QStringLiteral("Árvore "));
                writeTreeNumber(w, f.number);
                w.text(f.what);
                if (f.range)
                    w.number(f.value)
                        .text(QStringLiteral("fora de"))
                        .number(f.low)
                        .text(QStringLiteral("a"))
                        .number(f.high);
                w.endLine();
            }
        },
        nullptr, closing);
}

}  // namespace reports
