#include "measures/recalculation.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <map>

#include "fielddata/processing_variables.h"
#include "measures/tree_measures.h"
#include "store/file_replacement.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "support/population_fixture.h"
#include "support/worked_coefficients.h"

namespace {

using testsupport::Tree;

// The accented letters are single Latin-1 bytes. The literal breaks after the last \xF3 because a
// hex escape takes in the hex digits that follow, and the d of "digos" is one.
const QByteArray title =
    "ARBOREAL - Ecozonal\r\nInvent\xE1rio Florestal\r\n"
    "Relat\xF3rio de Debug de C\xF3"
    "digos por Unidade Amostral\r\n";

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The listing line of one unregistered code: the unit's path, the blanks up to the next zone,
// the code as stored.
QByteArray codeLine(const QString& unitPath, const QByteArray& code) {
    // next is the first multiple of 14 above the path's length: 30 bytes go on to 42 with 12
    // blanks, and 28 also go on to 42, with 14. At least one blank thus parts path and code.
    const QByteArray path = unitPath.toLatin1();
    const int next = (path.size() / 14 + 1) * 14;
    return path + QByteArray(next - path.size(), ' ') + code + "\r\n";
}

// Variants keep null apart from 0 and from an empty text. A null name is how the tests recognise a
// tree that the run has not written.
struct StoredTree {
    QVariant volume, basalArea, dapClass, name;
};

std::vector<StoredTree> storedTrees(const QString& population, const QString& number) {
    store::Database db(store::Population(population).unit(number));
    std::vector<StoredTree> trees;
    store::scanTable(db, "0", {"Volume", "Area_Basal", "C_CAP", "Nome_Vulgar"},
                     [&](qint64, const std::vector<QVariant>& v) {
                         trees.push_back({v[0], v[1], v[2], v[3]});
                     });
    return trees;
}

const auto tree = testsupport::codedTree;

class Recalculation : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    // Members are initialised in the order they are declared, so folder must stay before pop,
    // whose initialiser uses its path.
    QString pop = testsupport::createPopulation(folder.path());

    void SetUp() override {
        testsupport::setWorkedCoefficients(pop);
        testsupport::addSpecies(pop, "A01", "Angico");
        testsupport::addSpecies(pop, "B02", "Baraúna");
    }

    measures::RecalculationResult run(const measures::RecalculationProgress& p = {}) {
        return measures::recalculatePopulation(
            store::Population(pop),
            fielddata::processingVariables(fielddata::storedVariables(store::Population(pop))),
            measures::startupPi, p);
    }
    QString unitPath(const QString& number) const { return store::unitDatabasePath(pop, number); }
    QByteArray codes() const { return fileBytes(store::fileIn(pop, "cod.txt")); }
};

struct TreeCase {
    const char* name;
    QVariant code, cap, height;
    float volume, basalArea;
    int dapClass;
    QString commonName;
    QByteArray listed;  // the code as the listing shows it; empty when not listed
};

void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class RecalculatedTree : public Recalculation, public ::testing::WithParamInterface<TreeCase> {};

// The listing is compared whole, byte by byte, so a registered code must leave nothing but the
// title. The name may not be null even where the tree is not computed.
TEST_P(RecalculatedTree, StoresMeasuresNameAndListing) {
    const TreeCase& c = GetParam();
    testsupport::addHeader(pop, "0043");
    testsupport::addTrees(pop, "0043", {tree(c.code, c.cap, c.height)});
    const auto result = run();
    const auto trees = storedTrees(pop, "0043");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].volume.toFloat(), c.volume);
    EXPECT_EQ(trees[0].basalArea.toFloat(), c.basalArea);
    EXPECT_EQ(trees[0].dapClass.toInt(), c.dapClass);
    EXPECT_FALSE(trees[0].name.isNull());
    EXPECT_EQ(trees[0].name.toString(), c.commonName);
    const QByteArray expected =
        title + (c.listed.isEmpty() ? QByteArray() : codeLine(unitPath("0043"), c.listed));
    EXPECT_EQ(codes(), expected);
    EXPECT_EQ(result.unregistered, c.listed.isEmpty() ? 0 : 1);
}

const QVariant null;

INSTANTIATE_TEST_SUITE_P(
    Trees, RecalculatedTree,
    ::testing::Values(
        TreeCase{"Registered", "A01", 100, 10, 0.709248304f, 0.0795774683f, 3, "Angico", {}},
        TreeCase{"SecondBranch",
                 "B02",
                 150,
                 10,
                 2.27972674f,
                 0.179049313f,
                 5,
                 QString::fromUtf8("Baraúna"),
                 {}},
        TreeCase{"Unregistered", "X99", 100, 10, 0.709248304f, 0.0795774683f, 3, "???", "X99"},
        // The code plays no part in whether the tree is computed.
        TreeCase{"BlankCodeComputed", "   ", 100, 10, 0.709248304f, 0.0795774683f, 3, "???", "   "},
        TreeCase{"NullCodeIsOneBlank", null, 100, 10, 0.709248304f, 0.0795774683f, 3, "???", " "},
        // One code rule: " A01" is A01 of the register.
        TreeCase{"CodeWithBlanksIsTheRegistersCode",
                 " A01",
                 100,
                 10,
                 0.709248304f,
                 0.0795774683f,
                 3,
                 "Angico",
                 {}},
        TreeCase{"CapZeroNameWritten", "A01", 0, 10, 0, 0, 0, "Angico", {}},
        // Without a height: basal area and class from the CAP, volume 0.
        TreeCase{"HeightZero", "A01", 100, 0, 0, 0.0795774683f, 3, "Angico", {}},
        TreeCase{"CapNull", "A01", null, 10, 0, 0, 0, "Angico", {}},
        TreeCase{"HeightNull", "X99", 100, null, 0, 0.0795774683f, 3, "???", "X99"},
        TreeCase{"CapNegative", "A01", -100, 10, 0, 0, 0, "Angico", {}},
        TreeCase{"LatinLetterCode", QString::fromUtf8("Ç1"), 100, 10, 0.709248304f, 0.0795774683f,
                 3, "???",
                 "\xC7"
                 "1"},
        // CAP 47: DAP 14.96 cm falls in class 1 (bounds 0 to 15).
        TreeCase{"SmallTree", "A01", 47, 10, 0.15667294f, 0.0175786633f, 1, "Angico", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The headers are added as 0002, 0001 to show that the run follows the header table and does not
// sort by number. X99 is listed twice, once for each tree, and Y88 is listed although it has no
// measures to compute. Of the 5 trees counted, A01 alone is registered, which leaves 4.
TEST_F(Recalculation, ListingFollowsUnitsAndTreesInOrder) {
    testsupport::addHeader(pop, "0002");
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(
        pop, "0002",
        {tree("X99", 100, 10), tree("A01", 100, 10), tree("X99", 50, 5), tree("Y88", 0, 0)});
    testsupport::addTrees(pop, "0001", {tree("Z77", 100, 10)});
    const auto result = run();
    EXPECT_EQ(codes(), title + codeLine(unitPath("0002"), "X99") +
                           codeLine(unitPath("0002"), "X99") + codeLine(unitPath("0002"), "Y88") +
                           codeLine(unitPath("0001"), "Z77"));
    EXPECT_EQ(result.sampleNumbers, QStringList({"0002", "0001"}));
    EXPECT_EQ(result.lastUnitPath, unitPath("0001"));
    EXPECT_EQ(result.trees, 5);
    EXPECT_EQ(result.unregistered, 4);
}

TEST_F(Recalculation, EmptyHeaderTableGivesTheTitleOnly) {
    // The old listing is put there so that the final comparison fails if the file is not truncated
    // or is left alone when there are no units.
    QFile old(store::fileIn(pop, "cod.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older, longer listing that must disappear entirely\r\n");
    old.close();
    const auto result = run();
    EXPECT_EQ(codes(), title);
    EXPECT_TRUE(result.sampleNumbers.isEmpty());
    EXPECT_TRUE(result.lastUnitPath.isEmpty());
}

TEST_F(Recalculation, UnitWithoutTreesIsNoError) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {});
    testsupport::addHeader(pop, "0002");
    testsupport::addTrees(pop, "0002", {tree("A01", 100, 10)});
    std::vector<int> unitBar;
    const auto result = run({{}, [&](int p) { unitBar.push_back(p); }, {}, {}});
    EXPECT_EQ(result.trees, 1);
    EXPECT_EQ(unitBar, (std::vector<int>{0, 0, 100}));
    EXPECT_EQ(storedTrees(pop, "0002")[0].volume.toFloat(), 0.709248304f);
}

TEST_F(Recalculation, UnitFileNamedInOtherLetterCaseIsRecalculatedInPlace) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("A01", 100, 10)});
    const QString upper = testsupport::upperCaseUnitFile(pop, "0001");
    const auto result = run();
    EXPECT_EQ(result.lastUnitPath, upper);
    EXPECT_EQ(storedTrees(pop, "0001")[0].volume.toFloat(), 0.709248304f);
    // The run must neither rename the file nor create a second one under the usual name; the
    // result reports the path actually used.
    EXPECT_FALSE(QFileInfo::exists(unitPath("0001")));
}

// The first run stores measures above zero, then the circumference is cleared. The second run must
// write zeros over them: skipping a tree that cannot be computed would leave the old volume in the
// totals.
TEST_F(Recalculation, StaleMeasuresAreReset) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("A01", 100, 10)});
    run();
    {
        store::Database db(unitPath("0001"));
        store::RecordSet r(db, "0");
        r.edit();
        r.setValue("CAP", QVariant());
        r.update();
    }
    run();
    const auto trees = storedTrees(pop, "0001");
    EXPECT_EQ(trees[0].volume.toFloat(), 0.0f);
    EXPECT_EQ(trees[0].basalArea.toFloat(), 0.0f);
    EXPECT_EQ(trees[0].dapClass.toInt(), 0);
    EXPECT_EQ(trees[0].name.toString(), "Angico");
}

TEST_F(Recalculation, RegisterEntryWithoutCommonNameWritesAnEmptyName) {
    testsupport::addSpecies(pop, "N00", QString());
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("N00", 100, 10)});
    run();
    const auto trees = storedTrees(pop, "0001");
    EXPECT_FALSE(trees[0].name.isNull());
    EXPECT_EQ(trees[0].name.toString(), QString());
    EXPECT_EQ(codes(), title);
}

TEST_F(Recalculation, BoxesAsShownNotTheStoredRecord) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("A01", 100, 10)});
    fielddata::VariablesText v = fielddata::storedVariables(store::Population(pop));
    v.b1[3] = "0,35";       // FC1 typed with the decimal comma: half the stored form factor
    v.flags[2] = false;     // class 3 (25 to 35) out of the classification
    v.bounds[16] = "30,9";  // class 9 from 30 (read up to the comma)
    v.bounds[17] = "32";
    measures::recalculatePopulation(store::Population(pop), fielddata::processingVariables(v),
                                    measures::startupPi);
    const auto trees = storedTrees(pop, "0001");
    EXPECT_EQ(trees[0].volume.toFloat(),
              static_cast<float>(0.35 * (10.0 * (0.0001 * std::pow(100.0 / 3.14159265359, 2)))));
    EXPECT_EQ(trees[0].dapClass.toInt(), 9);
}

// setup is a plain function pointer, so the lambdas given for it cannot capture; they get the
// population and the variables and spoil one of the two.
struct RefusalCase {
    const char* name;
    void (*setup)(const QString& pop, fielddata::VariablesText& v);
    const char* messagePart;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRun : public Recalculation, public ::testing::WithParamInterface<RefusalCase> {};

// Nothing is touched: the first unit keeps its old values and no listing is written.
TEST_P(RefusedRun, StopsBeforeTouchingAnything) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("A01", 100, 10)});
    fielddata::VariablesText v = fielddata::storedVariables(store::Population(pop));
    GetParam().setup(pop, v);
    try {
        measures::recalculatePopulation(store::Population(pop), fielddata::processingVariables(v),
                                        measures::startupPi);
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().messagePart)))
            << e.message().toStdString();
    }
    const auto trees = storedTrees(pop, "0001");
    EXPECT_TRUE(trees[0].volume.isNull() || trees[0].volume.toFloat() == 0.0f);
    EXPECT_TRUE(trees[0].name.isNull());
    EXPECT_FALSE(QFileInfo::exists(store::fileIn(pop, "cod.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRun,
    ::testing::Values(
        RefusalCase{"CoefficientNotANumber",
                    [](const QString&, fielddata::VariablesText& v) { v.b2[1] = "dois"; }, "B21"},
        RefusalCase{"MissingUnitDatabase",
                    [](const QString& pop, fielddata::VariablesText&) {
                        testsupport::addHeader(pop, "0002");
                    },
                    "0002.mdb"},
        RefusalCase{"NumberThatCannotNameAFile",
                    [](const QString& pop, fielddata::VariablesText&) {
                        testsupport::addHeader(pop, "../0001");
                    },
                    "../0001"},
        RefusalCase{"EmptyNumber",
                    [](const QString& pop, fielddata::VariablesText&) {
                        testsupport::addHeader(pop, "   ");
                    },
                    "vazio"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file of the population folder, by name, with its bytes.
std::map<QString, QByteArray> folderFiles(const QString& folder) {
    store::waitForOldFileRemoval();
    std::map<QString, QByteArray> files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        files[f.fileName()] = fileBytes(f.filePath());
    return files;
}

// A failure in the last unit, after the others were rewritten in their copies: every file of
// the folder is as it was, byte for byte (the units, cod.txt, the estimates), and no copy stays.
TEST_F(Recalculation, FailureInTheLastUnitLeavesEveryFileAsItWas) {
    for (const char* n : {"0001", "0002", "0003"}) {
        testsupport::addHeader(pop, n);
        testsupport::addTrees(pop, n, {tree("A01", 100, 10), tree("X", 150, 10)});
    }
    run();  // a first run: cod.txt and the measures exist
    testsupport::setVariables(pop, {{"B11", 2.5}});
    {
        // A circumference that is no number, written past the storage rules.
        store::Database db(unitPath("0003"));
        db.sqlite().exec("UPDATE \"0\" SET \"CAP\" = 'abc' WHERE rowid = 2");
    }
    const auto before = folderFiles(pop);
    try {
        run();
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("O campo CAP do registro 2 da tabela de árvores de %1 não é um "
                           "número: \"abc\".")
                .arg(store::Population(pop).unit("0003"))))
            << e.message().toStdString();
        EXPECT_TRUE(
            e.message().endsWith("Nenhuma unidade foi alterada: a população ficou como estava."))
            << e.message().toStdString();
    }
    EXPECT_EQ(folderFiles(pop), before);
}

// "Cancelar": asked before each unit; pressed during the second unit, the run stops before the
// third with every file as it was.
TEST_F(Recalculation, CancelLeavesEveryFileAsItWas) {
    for (const char* n : {"0001", "0002", "0003"}) {
        testsupport::addHeader(pop, n);
        testsupport::addTrees(pop, n, {tree("A01", 100, 10)});
    }
    const auto before = folderFiles(pop);
    bool pressed = false;
    QStringList started;
    measures::RecalculationProgress p;
    p.unitStarted = [&](const QString& n) {
        started << n;
        pressed = pressed || n == "0002";
    };
    p.cancelled = [&] { return pressed; };
    EXPECT_THROW(run(p), measures::RecalculationCancelled);
    EXPECT_EQ(started, QStringList({"0001", "0002"}));
    EXPECT_EQ(folderFiles(pop), before);
}

// The statements formed for one unit serve the next only while its tree table is declared
// alike: a unit whose table lacks a field stops the run with the message every other operation
// gives, and one in an older Jet file is refused as such.
TEST_F(Recalculation, UnitDeclaredOtherwiseIsToldByItsOwnSchema) {
    for (const char* n : {"0001", "0002"}) {
        testsupport::addHeader(pop, n);
        testsupport::addTrees(pop, n, {tree("A01", 100, 10)});
    }
    {
        SQLite::Database db(unitPath("0002").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("ALTER TABLE \"0\" DROP COLUMN \"Nome_Vulgar\"");
    }
    try {
        run();
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "O recálculo parou na unidade amostral 0002: O campo \"Nome_Vulgar\" não existe na "
            "tabela \"0\". Nenhuma unidade foi alterada")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(storedTrees(pop, "0001")[0].name.isNull());

    QFile::remove(unitPath("0002"));
    QFile jet(unitPath("0002"));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
    jet.close();
    try {
        run();
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("formato antigo do Access (Jet)")))
            << e.message().toStdString();
    }
}

TEST_F(Recalculation, UnitInUseByAnotherProgramStopsTheRunSayingWhatWasDone) {
    for (const char* n : {"0001", "0002", "0003"}) {
        testsupport::addHeader(pop, n);
        testsupport::addTrees(pop, n, {tree("A01", 100, 10)});
    }
    SQLite::Database other(unitPath("0002").toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");  // another program writing 0002.mdb
    try {
        run();
        FAIL() << "no error";
    } catch (const store::Error& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.contains("unidade amostral 0002")) << m.toStdString();
        EXPECT_TRUE(m.contains(unitPath("0002") + " está em uso por outro programa"))
            << m.toStdString();
        EXPECT_TRUE(m.endsWith("Nenhuma unidade foi alterada: a população ficou como estava."))
            << m.toStdString();
    }
    other.exec("ROLLBACK");
    EXPECT_TRUE(storedTrees(pop, "0001")[0].name.isNull());
    EXPECT_TRUE(storedTrees(pop, "0002")[0].name.isNull());
    EXPECT_TRUE(storedTrees(pop, "0003")[0].name.isNull());
}

// A tree whose measures are no finite numbers stops the run at its unit, which stays as it
// was; it is never stored as "not computed", which would drop it from every total.
struct NotFiniteCase {
    const char* name;
    QVariant cap;           // of the second tree of unit 0002
    double b11;             // the exponent of DAP below 45 cm
    const char* mentioned;  // the value the message names
};

void PrintTo(const NotFiniteCase& c, std::ostream* os) {
    *os << c.name;
}

class NotFiniteTree : public Recalculation, public ::testing::WithParamInterface<NotFiniteCase> {};

TEST_P(NotFiniteTree, StopsNamingTheUnitTheTreeAndTheValues) {
    const NotFiniteCase& c = GetParam();
    testsupport::setVariables(pop, {{"B11", c.b11}});
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("A01", 150, 10)});  // second branch: always finite
    testsupport::addHeader(pop, "0002");
    Tree second = tree("A01", 150, 10);
    second.n = 7;
    testsupport::addTrees(pop, "0002", {tree("A01", 150, 10), second});
    {
        store::Database db(unitPath("0002"));
        SQLite::Statement set(db.sqlite(), "UPDATE \"0\" SET \"CAP\" = ? WHERE rowid = 2");
        if (c.cap.typeId() == QMetaType::QString)
            set.bind(1, c.cap.toString().toStdString());
        else
            set.bind(1, c.cap.toDouble());
        set.exec();
    }
    try {
        run();
        FAIL() << "no error";
    } catch (const store::Error& e) {
        const std::string m = e.message().toStdString();
        EXPECT_TRUE(e.message().contains("0002")) << m;
        EXPECT_TRUE(e.message().contains(QStringLiteral("nº 7"))) << m;
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.mentioned))) << m;
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nenhuma unidade foi alterada"))) << m;
    }
    EXPECT_TRUE(storedTrees(pop, "0001")[0].volume.isNull());
    for (const auto& t : storedTrees(pop, "0002")) {
        EXPECT_TRUE(t.name.isNull());
        EXPECT_TRUE(t.volume.isNull() || t.volume.toDouble() == 0);
    }
}

// CAP 100 is a DAP of 31.83 cm, where B11 applies, and 31.83 to the power 1e6 overflows a double.
// CAP 1e30 uses the other branch: its basal area, near 1e55, still fits a double but not the
// single-precision field, which ends near 3.4e38. The text NaN is read as a number and named
// "nan", unlike "abc" above, which is refused as no number.
INSTANTIATE_TEST_SUITE_P(
    Values, NotFiniteTree,
    ::testing::Values(NotFiniteCase{"ExponentOverflows", 100.0, 1e6, "CAP = 100"},
                      NotFiniteCase{"HugeCap", 1e30, 2, "1e+30"},
                      NotFiniteCase{"InfiniteCap", std::numeric_limits<double>::infinity(), 2,
                                    "inf"},
                      NotFiniteCase{"TextNaN", QStringLiteral("NaN"), 2, "nan"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recalculation, ProgressOfUnitsAndTrees) {
    for (const char* n : {"0001", "0002", "0003"}) testsupport::addHeader(pop, n);
    testsupport::addTrees(
        pop, "0001",
        {tree("A01", 100, 10), tree("A01", 0, 10), tree("A01", 100, 10), tree("A01", 100, 10)});
    testsupport::addTrees(pop, "0002", {});
    testsupport::addTrees(pop, "0003", {tree("A01", 100, 10)});
    QStringList started;
    std::vector<int> unitBar, treeBar;
    run({[&](const QString& n) { started << n; },
         [&](int p) { unitBar.push_back(p); },
         [&](int p) { treeBar.push_back(p); },
         {}});
    EXPECT_EQ(started, QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(unitBar, (std::vector<int>{0, 0, 50, 100}));
    // Computed trees only: 1, 3 and 4 of 4; the empty unit moves nothing; 1 of 1.
    EXPECT_EQ(treeBar, (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST_F(Recalculation, OneUnitGivesAFullUnitBar) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {tree("A01", 100, 10)});
    std::vector<int> unitBar;
    run({{}, [&](int p) { unitBar.push_back(p); }, {}, {}});
    EXPECT_EQ(unitBar, (std::vector<int>{0, 100}));
}

// More units than the old list held and more trees than a 16-bit count.
TEST_F(Recalculation, NoLimitOfUnitsOrTrees) {
    {
        store::Database db(store::fileIn(pop, "arboreal.mdb"));
        store::Transaction t(db);
        store::RecordSet r(db, "Cab_Amostra");
        for (int i = 1; i <= 1002; ++i) {
            r.addNew();
            r.setValue("Número", QString::asprintf("%04d", i));
            r.update();
        }
        t.commit();
    }
    // The units are copies of amostra.mdb, so they have a tree table but no trees of their own;
    // 1002 of them must pass without error.
    for (int i = 1; i <= 1002; ++i)
        ASSERT_TRUE(
            QFile::copy(store::fileIn(pop, "amostra.mdb"), unitPath(QString::asprintf("%04d", i))));
    {
        store::Database db(unitPath("1002"));
        store::Transaction t(db);
        const auto stLease = db.statement(
            "INSERT INTO \"0\" (\"CAP\", \"H_Com\", \"Código\") VALUES (100, 10, 'A01')");
        // The reference is good while stLease lives, so the lease must be held until the loop is
        // done.
        SQLite::Statement& st = *stLease;
        // 33000 is above 32767, the largest signed 16-bit number. The trees are in the last unit,
        // so counting them also shows that the run got to unit 1002.
        for (int i = 0; i < 33000; ++i) {
            st.exec();
            // A statement that has run must be reset before it can run again.
            st.reset();
        }
        t.commit();
    }
    const auto result = run();
    EXPECT_EQ(result.sampleNumbers.size(), 1002);
    EXPECT_EQ(result.trees, 33000);
    EXPECT_EQ(result.lastUnitPath, unitPath("1002"));
    const auto trees = storedTrees(pop, "1002");
    // The last tree is the one checked, since a count that broke off early would leave it without
    // measures and name.
    EXPECT_EQ(trees.back().volume.toFloat(), 0.709248304f);
    EXPECT_EQ(trees.back().name.toString(), "Angico");
}

}  // namespace
