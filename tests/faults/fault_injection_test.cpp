// A disk that fails at any moment: a small import, a processing run and an export, each
// repeated with the k-th write or sync of the population's files failing, for every k up to the
// number a clean run makes — ENOSPC from the k-th on (a full disk stays full), then EIO at the
// k-th only. Each run ends with the population exactly as before or exactly as after (once the
// next opening has settled what a cut left), nothing of it left in the folder, and a failure
// reported with a message that names the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "export/population_export.h"
#include "faults/write_faults.h"
#include "fielddata/sheet_import.h"
#include "stats/processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "store/file_replacement.h"
#include "store/pending_import.h"
#include "support/population_fixture.h"

namespace {

using testsupport::TempFolder;

// What the folder holds as the next opening sees it: every table of every database record by
// record (an import's date aside: it is the clock's), and the size of every other file.
std::map<QString, QString> contents(const QString& folder) {
    std::map<QString, QString> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!name.endsWith(QStringLiteral(".mdb"))) continue;
        store::Database db(dir.filePath(name));
        QString text;
        for (const QString& table : db.tableNames()) {
            QStringList fields;
            for (const store::Column& c : db.table(table).columns)
                if (!(table == u"Planilhas_Importadas" && c.name == u"Data")) fields << c.name;
            text += table + u'\n';
            store::scanTable(db, table, fields, [&](qint64, const std::vector<QVariant>& v) {
                for (const QVariant& x : v)
                    text += x.isValid() ? x.toString() + u';' : QStringLiteral("∅;");
                text += u'\n';
            });
        }
        out[name] = text;
    }
    // Read after the databases: the opening removes what a cut-off writer left beside them.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!name.endsWith(QStringLiteral(".mdb")))
            out[name] = QString::number(QFileInfo(dir.filePath(name)).size());
    return out;
}

// The files whose contents differ between two states, for the failure messages.
std::string differing(const std::map<QString, QString>& a, const std::map<QString, QString>& b) {
    QStringList names;
    for (const auto& [name, text] : a)
        if (!b.count(name) || b.at(name) != text) names << name;
    for (const auto& [name, text] : b)
        if (!a.count(name)) names << name;
    return names.join(QStringLiteral(", ")).toStdString();
}

// A copy of the population's databases (the templates of reports are not written).
void copyDatabases(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        std::filesystem::copy_file((from + u'/' + name).toStdString(),
                                   (to + u'/' + name).toStdString());
}

// Runs `operation` on copies of `base`, first clean, then failing at every write; `operation`
// throws a store::Error on failure.
void failEveryWrite(const QString& base, const QString& scratch,
                    const std::function<void(const QString&)>& operation) {
    // Every copy has the same name, which the results' keys take.
    const QString clean = scratch + QStringLiteral("/limpa/Pop_01");
    copyDatabases(base, clean);
    const auto before = contents(clean);
    faults::arm(clean.toUtf8().constData(), 0, 0, false);
    operation(clean);
    const long writes = faults::disarm();
    const auto after = contents(clean);
    ASSERT_GT(writes, 0);
    ASSERT_NE(after, before);
    int failed = 0, copy = 0;
    for (const auto& [error, persistent] : {std::pair{ENOSPC, true}, std::pair{EIO, false}})
        for (long k = 1; k <= writes; ++k) {
            const QString work = scratch + QStringLiteral("/k%1/Pop_01").arg(++copy);
            copyDatabases(base, work);
            QString message;
            faults::arm(work.toUtf8().constData(), k, error, persistent);
            try {
                operation(work);
            } catch (const store::Error& e) {
                message = e.message();
            }
            faults::disarm();
            const std::string at = "k=" + std::to_string(k) + (persistent ? " ENOSPC" : " EIO");
            // The next opening, as every command and the window make it.
            store::completePendingReplacement(work);
            store::settleInterruptedImport(store::Population(work));
            const auto now = contents(work);
            if (message.isEmpty()) {
                EXPECT_TRUE(now == after)
                    << at << ": succeeded with another result: " << differing(now, after);
            } else {
                ++failed;
                EXPECT_TRUE(now == before || now == after)
                    << at << ": half done; against before: " << differing(now, before)
                    << "; against after: " << differing(now, after) << "\n"
                    << message.toStdString();
                EXPECT_TRUE(message.contains(work)) << at << ": " << message.toStdString();
            }
            QDir(work).removeRecursively();
        }
    EXPECT_GT(failed, 0);
}

class FaultInjection : public testing::Test {
protected:
    TempFolder temp;
};

TEST_F(FaultInjection, AnImportEndsWhollyBeforeOrAfter) {
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {testsupport::codedTree("ANG", 90, 10)});
    QFile sheet(temp.file(QStringLiteral("campo.csv")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("UP;US;Cod;CAP;Altura;QL\n1;1;CUM;120;14;1\n2;2;ANG;80;9;2\n3;1;CUM;95;11;1\n");
    sheet.close();
    QFile species(temp.file(QStringLiteral("especies.csv")));
    ASSERT_TRUE(species.open(QIODevice::WriteOnly));
    species.write("Código;Nome vulgar\nCUM;Cumaru\n");
    species.close();
    fielddata::SheetImportOptions options;
    options.speciesSheet = species.fileName();
    failEveryWrite(pop, temp.file(QStringLiteral("copias")), [&](const QString& work) {
        fielddata::importSheet(store::Population(work), sheet.fileName(), options);
    });
}

// The run as the processing screen starts it, once the screen has written its title.
TEST_F(FaultInjection, AProcessingRunEndsWhollyBeforeOrAfter) {
    const QString pop = processingtest::workedExample(temp.path());
    const QStringList numbers = stats::openProcessingScreen(
        store::Population(pop), fielddata::storedVariables(store::Population(pop)).areaNome);
    failEveryWrite(pop, temp.file(QStringLiteral("copias")), [&](const QString& work) {
        stats::processPopulation(
            store::Population(work), numbers,
            fielddata::processingVariables(fielddata::storedVariables(store::Population(work))));
    });
}

TEST_F(FaultInjection, AnExportLeavesTheWholeWorkbookOrNone) {
    const QString pop = processingtest::workedExample(temp.path());
    {
        const fielddata::VariablesText variables =
            fielddata::storedVariables(store::Population(pop));
        stats::processPopulation(
            store::Population(pop),
            stats::openProcessingScreen(store::Population(pop), variables.areaNome),
            fielddata::processingVariables(variables));
    }
    failEveryWrite(pop, temp.file(QStringLiteral("copias")), [](const QString& work) {
        spreadsheet::exportPopulation(store::Population(work), spreadsheet::Format::Xlsx,
                                      work + QStringLiteral("/resultado.xlsx"));
    });
}

}  // namespace
