// Migration of a population kept by an older installation in the Jet format: the fixture
// Pop_07 and its known values, what is left out and said so, and the refusals that leave no
// population behind and the source untouched.

#include "workspace/migration.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "store/error.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

using testsupport::TempFolder;

QString pop07() {
    return testsupport::fixturesFolder() + "/legacy/Pop_07";
}

// Names and contents of every file under a folder, to show that nothing changed there.
QMap<QString, QByteArray> fingerprint(const QString& folder) {
    // Keys are whole paths and values SHA-256 hashes, so comparing two of these maps shows a file
    // added, removed or renamed as well as one whose bytes changed. Dates and permissions are not
    // compared.
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

// Hidden entries count too, so a working folder left behind under a dotted name would make the
// comparisons with this list fail.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A writable copy of the fixture, to change before migrating it.
QString copyOfPop07(const TempFolder& temp) {
    // The copy sits one level below the temporary folder, which leaves room beside it for a
    // separate destination folder.
    const QString copy = temp.file("antiga");
    QDir().mkpath(copy);
    for (const QString& name : QDir(pop07()).entryList(QDir::Files)) {
        QFile::copy(pop07() + "/" + name, copy + "/" + name);
        // QFile::copy carries the permissions over, so a read-only fixture would give a copy that
        // the damage test below could not open for writing.
        QFile::setPermissions(copy + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    return copy;
}

// Reads a whole table into memory: row[i] holds the value of fields[i], in the order the caller
// listed them, and the number that scanTable passes first is dropped. The database is opened anew
// on each call and closed on return.
std::vector<QVariantList> rows(const QString& file, const QString& table,
                               const QStringList& fields) {
    store::Database db(file);
    std::vector<QVariantList> out;
    store::scanTable(db, table, fields, [&](qint64, const std::vector<QVariant>& v) {
        out.push_back(QVariantList(v.begin(), v.end()));
    });
    return out;
}

TEST(Migration, Pop07CarriesItsKnownValues) {
    SKIP_WITHOUT_FIXTURES();
    TempFolder temp;
    // Taken before the migration and compared after it; both readings cover the fixture itself,
    // not a copy.
    const auto before = fingerprint(pop07());
    const workspace::MigrationSummary s =
        workspace::migratePopulation(testsupport::appFolder(), pop07(), temp.path());
    EXPECT_EQ(fingerprint(pop07()), before) << "the source is never changed";
    EXPECT_EQ(s.population, temp.path() + "/Pop_01");
    EXPECT_EQ(entries(temp.path()), QStringList{"Pop_01"});
    EXPECT_EQ(s.headers, 5);
    EXPECT_EQ(s.units, 5);
    EXPECT_EQ(s.species, 8);
    EXPECT_EQ(s.trees, 76);
    EXPECT_TRUE(s.leftOut.isEmpty()) << s.text().toStdString();
    EXPECT_TRUE(s.text().contains("recalcule e processe"));
    const QString pop = s.population;

    const auto var =
        rows(pop + "/var.mdb", "0",
             {"Area_Nome", "Area_Pop", "Nro_US", "Area_US", "Flag_6", "Flag_7", "CAP_min", "B10"});
    ASSERT_EQ(var.size(), 1u);
    EXPECT_EQ(var[0][0].toString(), "Fazenda Boa Esperança - talhão 3");
    EXPECT_EQ(var[0][1].toDouble(), 2500);
    EXPECT_EQ(var[0][2].toInt(), 4);
    EXPECT_EQ(var[0][3].toDouble(), 0.25);
    // The flags are compared as integer variants: toInt() gives 0 for a null value too, so a No
    // that had been lost would look the same as a stored 0.
    EXPECT_EQ(var[0][4], QVariant(qlonglong(1)));
    EXPECT_EQ(var[0][5], QVariant(qlonglong(0))) << "a yes/no No is our flag 0";

    // Unit 0001: every tree in the source's order; the second one as the field sheet has it.
    const auto trees = rows(pop + "/0001.mdb", "0",
                            {"Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Observações",
                             "Volume", "Nome_Vulgar"});
    // An ASSERT, because trees[1] is read below and would be out of range in a shorter result.
    ASSERT_EQ(trees.size(), 19u);
    for (size_t i = 0; i < trees.size(); ++i) EXPECT_EQ(trees[i][0].toInt(), int(i) + 1);
    const QVariantList& second = trees[1];
    EXPECT_EQ(second[1].toInt(), 4);
    EXPECT_EQ(second[2].toInt(), 2);
    EXPECT_EQ(second[3].toString(), "CUM");
    // 304.6 has no exact binary form: as a float it widens to about 304.6000061, so comparing with
    // the double 304.6 would fail. 24.5 is exact in both types.
    EXPECT_EQ(second[4].toDouble(), double(304.6f)) << "the single exactly";
    EXPECT_EQ(second[5].toDouble(), double(24.5f));
    EXPECT_EQ(second[6].toInt(), 1);
    EXPECT_EQ(second[7].toString(), "bifurcada; oco");
    EXPECT_FALSE(second[8].isValid()) << "never processed: no volume";
    EXPECT_FALSE(second[9].isValid());
    // A unit without trees still gets its database, with an empty table.
    EXPECT_TRUE(rows(pop + "/0007.mdb", "0", {"Nº"}).empty());

    // Headers: a date at midnight as the day alone, a whole number as its text, the memo's
    // two lines with their CR LF.
    const auto headers =
        rows(pop + "/arboreal.mdb", "Cab_Amostra", {"Número", "Data", "Lat_g", "Histórico"});
    ASSERT_EQ(headers.size(), 5u);
    EXPECT_EQ(headers[0][0].toString(), "0001");
    // Only the form is checked: two digits, two digits, four digits, and nothing after them, so a
    // time of day left behind the date would fail.
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(headers[0][1].toString()).hasMatch())
        << headers[0][1].toString().toStdString();
    // Digits alone: a text such as "12" passes, "12.0" does not.
    EXPECT_TRUE(QRegularExpression("^\\d+$").match(headers[0][2].toString()).hasMatch());
    EXPECT_TRUE(headers[0][3].toString().contains("\r\n"));

    const auto species =
        rows(pop + "/arboreal.mdb", "Cad_Espécies", {"ID", "Código", "Nome_Vulgar", "Comercial"});
    ASSERT_EQ(species.size(), 8u);
    EXPECT_EQ(species[0][1].toString(), "MMB");
    EXPECT_EQ(species[0][2].toString(), "Maçaranduba");
    EXPECT_EQ(species[0][0].toInt(), 1);
    for (const QVariantList& sp : species)
        EXPECT_TRUE(sp[3].toString() == "Sim" || sp[3].toString() == "Não");

    // The result files are our empty templates; every report template is there.
    EXPECT_TRUE(rows(pop + "/calc.mdb", "0", {"sp_amo_fisio"}).empty());
    for (const QString& name : store::reportTemplateFiles())
        EXPECT_TRUE(QFileInfo::exists(pop + "/" + name)) << name.toStdString();
}

// Three changes to the copy: 0013 keeps its header but loses its file, 0010 gets an upper-case
// extension, and 1203 is a duplicate of 0004 for which no header exists. The unit count stays at 5
// because one file went and another came.
TEST(Migration, UnitsWithoutHeaderOrHeadersWithoutUnitAreListedAndTheRestGoesOn) {
    SKIP_WITHOUT_FIXTURES();
    TempFolder temp;
    const QString source = copyOfPop07(temp);
    ASSERT_TRUE(QFile::remove(source + "/0013.mdb"));
    ASSERT_TRUE(QFile::rename(source + "/0010.mdb", source + "/0010.MDB"));
    ASSERT_TRUE(QFile::copy(source + "/0004.mdb", source + "/1203.mdb"));
    const QString parent = temp.file("pops");
    QDir().mkpath(parent);
    const workspace::MigrationSummary s =
        workspace::migratePopulation(testsupport::appFolder(), source, parent);
    EXPECT_EQ(s.units, 5);  // 0001, 0004, 0007, 0010 (any case), 1203
    const QString all = s.leftOut.join('\n');
    // The two mismatches are treated differently: a header without a file is only reported, while
    // a file without a header is reported and its trees are migrated all the same, as the row
    // counts below show.
    EXPECT_TRUE(all.contains("0013.mdb não existe")) << all.toStdString();
    EXPECT_TRUE(all.contains("1203.mdb: não há cabeçalho")) << all.toStdString();
    EXPECT_EQ(rows(s.population + "/0010.mdb", "0", {"Nº"}).size(), 19u);
    EXPECT_EQ(rows(s.population + "/1203.mdb", "0", {"Nº"}).size(),
              rows(s.population + "/0004.mdb", "0", {"Nº"}).size());
    EXPECT_FALSE(QFileInfo::exists(s.population + "/0013.mdb"));
}

TEST(Migration, ABadSourceFileStopsItNamedAndLeavesNoPopulation) {
    SKIP_WITHOUT_FIXTURES();
    TempFolder temp;
    // The damage is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* file;
        QByteArray (*damage)(const QByteArray&);
    };
    // Four kinds of damage: text in place of a database, a file cut 7 bytes past its middle, one
    // cut after 26 · 4096 = 106496 bytes, on a 4096-byte boundary, and an empty file.
    const Case cases[] = {
        {"var.mdb", [](const QByteArray&) { return QByteArray("não é um banco"); }},
        {"0010.mdb", [](const QByteArray& b) { return b.left(b.size() / 2 + 7); }},
        {"0004.mdb", [](const QByteArray& b) { return b.left(26 * 4096); }},
        {"arboreal.mdb", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that one damaged file is present at a time and the
        // error can only be about that one.
        TempFolder work;
        const QString source = copyOfPop07(work);
        QFile f(source + "/" + c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray damaged = c.damage(f.readAll());
        // The file has to be closed before it is opened again, since open() fails on a QFile
        // already open. The content was read in full beforehand, as Truncate empties the file.
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        const QString parent = work.file("pops");
        QDir().mkpath(parent);
        try {
            workspace::migratePopulation(testsupport::appFolder(), source, parent);
            // ADD_FAILURE and not FAIL, which would return from the test and leave the remaining
            // cases untried.
            ADD_FAILURE() << c.file << " was migrated";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains(c.file)) << e.message().toStdString();
        }
        // The destination is apart from the source, so whatever appears in it was made by the
        // migration.
        EXPECT_TRUE(entries(parent).isEmpty()) << c.file;
    }
    // A folder that is no population at all.
    EXPECT_THROW(workspace::migratePopulation(testsupport::appFolder(), temp.path(), temp.path()),
                 store::Error);
    // Source and destination are the same empty folder here, so a population begun before the
    // refusal would show up in it.
    EXPECT_TRUE(entries(temp.path()).isEmpty());
}

}  // namespace
