// The validation listings deb_cab.txt, deb_am.txt and deb_fai.txt, byte for byte, on real
// population files.

#include "reports/validation_listings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <optional>

#include "fielddata/number_parse.h"
#include "measures/left_out_trees.h"
#include "stats/processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

using testsupport::Tree;

namespace {

// Month, day, hour, minute and second are single digits, so the expected 09:05:04 and 03-07-2024
// also prove the zero padding, and the differing 3 and 7 prove that the month comes first.
const QDateTime fixedTime(QDate(2024, 3, 7), QTime(9, 5, 4));
QDateTime fixedClock() {
    return fixedTime;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A file that does
// not open marks the test as failed and yields empty bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The listing a test expects: its lines in Latin-1, each ending in CR LF.
QByteArray bytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toLatin1() + "\r\n";
    return out;
}

const QString rule(34, u'=');
const QString banner(18, u'-');

// Only the five opening lines of the listing; the tests append the closing rule themselves. A
// listing with nothing to report is therefore six lines long. The time line is what fixedClock
// must produce.
QStringList headerFrame(const QString& population) {
    return {rule, "Erros do Cabeçalho das amostras", "População: " + population,
            "09:05:04    03-07-2024", rule};
}
QStringList treeFrame(const QString& population) {
    return {rule, "Erros dos dados de campo (UA)", "População: " + population,
            "09:05:04    03-07-2024", rule};
}

using Fields = QList<QPair<QString, QVariant>>;
// The order of the fields is also the order in which their missing lines are expected. Zona is a
// number, the others are text.
const Fields complete{{"Município", "Manaus"},
                      {"Local", "Km 23"},
                      {"Bacia", "Rio Negro"},
                      {"Zona", 2},
                      {"Fisionomia", "Densa"}};
// Keeps the field names of the complete header in order but gives the missing ones the value `as`.
// The default is an invalid QVariant; a caller passes "" or blanks to test text that is present
// but says nothing. Unlike an empty Fields list, the missing fields are still set.
Fields without(const QStringList& missing, const QVariant& as = {}) {
    Fields f;
    for (const auto& [name, value] : complete)
        f.append({name, missing.contains(name) ? as : value});
    return f;
}

// Gives each test its own population. The folder must stay declared before pop, because pop is
// initialised from its path and members are initialised in order of declaration.
class ListingTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    QString pop = testsupport::createPopulation(folder.path());
};

// --- Header listing -------------------------------------------------------------------------

struct HeaderCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    // Added to the table in this order, which the expected lines must follow.
    std::vector<std::pair<QString, Fields>> headers;
    QStringList lines;  // between the frame and the closing rule
};
// Lets GoogleTest print the case by name in failure messages. It is found through the namespace of
// its argument, so it has to stay in the same namespace as HeaderCase.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderListingTest : public ListingTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderListingTest, ListsEveryMissingLocationFieldInOrder) {
    for (const auto& [number, fields] : GetParam().headers)
        testsupport::addHeader(pop, number, fields);
    const QString path = reports::writeHeaderListing(store::Population(pop), fixedClock);
    EXPECT_EQ(path, pop + "/deb_cab.txt");
    EXPECT_EQ(readFile(path), bytes(headerFrame(pop) + GetParam().lines + QStringList{rule}));
}

// The messages line up in zones 14 columns wide. "Amostra 0001" has 12 characters and gets 2
// blanks, "Amostra 43" has 10 and gets 4, so both messages start in column 15. "Amostra 123456789"
// has 17 characters, past the first zone, and gets 11 blanks to reach column 29. A null value,
// empty text and blanks all count as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderListingTest,
    ::testing::Values(
        HeaderCase{"LocalAndZonaMissing",
                   {{"0001", without({"Local", "Zona"})}},
                   {"Amostra 0001  Sem Local", "Amostra 0001  Sem Zona"}},
        HeaderCase{"BaciaOfBlanksIsMissing",
                   {{"0043", without({"Bacia"}, "   ")}},
                   {"Amostra 0043  Sem Bacia"}},
        HeaderCase{"EmptyTextIsMissing",
                   {{"0002", without({"Município"}, "")}},
                   {"Amostra 0002  Sem Município"}},
        HeaderCase{"CompleteHeaderGivesNoLine", {{"0001", complete}}, {}},
        HeaderCase{
            "EveryFieldMissingInTheListedOrder",
            {{"0007", {}}},
            {"Amostra 0007  Sem Município", "Amostra 0007  Sem Local", "Amostra 0007  Sem Bacia",
             "Amostra 0007  Sem Zona", "Amostra 0007  Sem Fisionomia"}},
        // A short number still lets the message start in the next print zone, column 15; a
        // long one pushes it to the zone after.
        HeaderCase{"ShortAndLongNumbersMoveToTheNextZone",
                   {{"43", without({"Local"})}, {"123456789", without({"Local"})}},
                   {"Amostra 43    Sem Local", "Amostra 123456789           Sem Local"}},
        HeaderCase{"NumberIsPrintedAsStored",
                   {{" 0009", without({"Fisionomia"})}},
                   {"Amostra  0009 Sem Fisionomia"}},
        HeaderCase{"TableOrderNotNumberOrder",
                   {{"0005", without({"Zona"})}, {"0001", complete}, {"0003", without({"Bacia"})}},
                   {"Amostra 0005  Sem Zona", "Amostra 0003  Sem Bacia"}},
        HeaderCase{"EmptyTableGivesTheFrameOnly", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Field-data listing ---------------------------------------------------------------------

struct Unit {
    QString number;
    std::optional<std::vector<Tree>> trees;  // no value: the unit has no database file
};

// One listing to produce: the units go into the header table in the given order, and lines holds
// what is expected between the frame and the closing rule, banners included.
struct TreeCase {
    const char* name;
    std::vector<Unit> units;
    QStringList lines;
};
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldDataListingTest : public ListingTest, public ::testing::WithParamInterface<TreeCase> {};

// Number 11, US 1, stake 3, code ABC, CAP 31.5, commercial height 12, quality 2. Nothing is
// missing, so unchanged it gives no line in the field-data listing, and a case shows just the gaps
// it makes itself.
const Tree full{11, 1, 3, "ABC", 31.5, 12, 2, {}};
// Changes a copy, so full stays complete for the next case.
Tree with(const std::function<void(Tree&)>& change) {
    Tree t = full;
    change(t);
    return t;
}

TEST_P(FieldDataListingTest, ListsTheGapsOfEveryUnitInHeaderOrder) {
    for (const Unit& u : GetParam().units) {
        testsupport::addHeader(pop, u.number);
        if (u.trees) testsupport::addTrees(pop, u.number, *u.trees);
    }
    const QString path = reports::writeFieldDataListing(store::Population(pop), fixedClock);
    EXPECT_EQ(path, pop + "/deb_am.txt");
    EXPECT_EQ(readFile(path), bytes(treeFrame(pop) + GetParam().lines + QStringList{rule}));
}

// A unit gives a three-line banner even when it has no gaps, then its tree lines in the order US,
// Piquete, Código, CAP, Altura Comercial, Qualidade. Zero counts as missing just like an empty
// value, and so does a code of blanks. A unit whose file is missing or cannot be named gets one
// line with the reason, and the listing moves on to the next unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDataListingTest,
    ::testing::Values(
        TreeCase{"StakeZeroIsMissing",
                 {{"0001", std::vector{with([](Tree& t) { t.piq = 0; })}}},
                 {banner, "Amostra: 0001", banner, "Árvore  11  Sem Piquete"}},
        TreeCase{"CodeOfBlanksIsMissing",
                 {{"0001", std::vector{with([](Tree& t) { t.codigo = "   "; })}}},
                 {banner, "Amostra: 0001", banner, "Árvore  11  Sem Código"}},
        TreeCase{"ThreeGapsInOrderAndACompleteTreeAfter",
                 {{"0001", std::vector{with([](Tree& t) {
                                           // Mixes both kinds of gap: US and CAP are empty,
                                           // quality is zero. Tree 5 after it is complete and must
                                           // add no line.
                                           t.n = 4;
                                           t.us = {};
                                           t.cap = {};
                                           t.ql = 0;
                                       }),
                                       with([](Tree& t) { t.n = 5; })}}},
                 {banner, "Amostra: 0001", banner, "Árvore  4  Sem US", "Árvore  4  Sem CAP",
                  "Árvore  4  Sem Qualidade"}},
        TreeCase{"EveryItemMissing",
                 {{"0002", std::vector{Tree{7, {}, {}, {}, {}, {}, {}, {}}}}},
                 {banner, "Amostra: 0002", banner, "Árvore  7  Sem US", "Árvore  7  Sem Piquete",
                  "Árvore  7  Sem Código", "Árvore  7  Sem CAP", "Árvore  7  Sem Altura Comercial",
                  "Árvore  7  Sem Qualidade"}},
        // The listing does not judge the tree number nor test any limit.
        TreeCase{"NoLimitIsTested",
                 {{"0001", std::vector{with([](Tree& t) {
                       // The CAP and quality set here lie outside the limits in the fault
                       // listing's test, 47 to 1000 and 1 to 4, yet this listing must stay silent
                       // because the values are present.
                       t.n = 0;
                       t.cap = 5000;
                       t.ql = 9;
                   })}}},
                 {banner, "Amostra: 0001", banner}},
        TreeCase{"UnitWithoutTreesGivesItsBannerOnly",
                 {{"0001", std::vector<Tree>{}},
                  {"0002", std::vector{with([](Tree& t) { t.hCom = 0; })}}},
                 {banner, "Amostra: 0001", banner, banner, "Amostra: 0002", banner,
                  "Árvore  11  Sem Altura Comercial"}},
        TreeCase{"MissingUnitFileIsListedAndTheListingGoesOn",
                 {{"0001", std::nullopt}, {"0002", std::vector{with([](Tree& t) { t.us = 0; })}}},
                 {banner, "Amostra: 0001", banner, "Arquivo da amostra não encontrado: 0001.mdb",
                  banner, "Amostra: 0002", banner, "Árvore  11  Sem US"}},
        TreeCase{"UnitsNumberedFromAThousandOnAreListed",
                 {{"1000", std::vector{with([](Tree& t) { t.piq = {}; })}},
                  {"12345", std::vector{with([](Tree& t) { t.piq = 0; })}}},
                 {banner, "Amostra: 1000", banner, "Árvore  11  Sem Piquete", banner,
                  "Amostra: 12345", banner, "Árvore  11  Sem Piquete"}},
        TreeCase{"NumberThatCannotNameAFileIsSaidSo",
                 {{"../x", std::nullopt}},
                 {banner, "Amostra: ../x", banner,
                  "O número da unidade amostral \"../x\" não pode conter \"/\"."}},
        TreeCase{"EmptyHeaderTableHasNoBanner", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Fault listing --------------------------------------------------------------------------

// What the processing would refuse or leave out, with the shipped variables (4 US per UP, CAP
// 47 to 1000 cm, height 2 to 50 m); missing values are the field-data listing's and give no line.
TEST_F(ListingTest, FaultListingNamesWhatTheProcessingWouldRefuse) {
    const Tree good{1, 1, 3, "ABC", 120, 12, 2, {}};
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001",
                          {good,
                           {2, 5, 3, "ABC", 120, 12, 2, {}},
                           {3, 1, 3, "ABC", 120, 12, 7, {}},
                           {4, 2, 3, "ABC", 30.5, 60, 1, {}},
                           {2, 0, 0, {}, 0, 0, 0, {}},
                           {5, {}, 3, "ABC", {}, {}, {}, {}}});
    testsupport::addHeader(pop, "0002");
    testsupport::addHeader(pop, "../x");
    const QString path = reports::writeFaultListing(store::Population(pop), fixedClock);
    EXPECT_EQ(path, pop + "/deb_fai.txt");
    const QStringList lines{
        rule,
        "Erros que o processamento recusaria ou deixaria de fora (UA)",
        "População: " + pop,
        "09:05:04    03-07-2024",
        rule,
        banner,
        "Amostra: 0001",
        banner,
        // The trees were never recalculated (no DAP class): the processing leaves them out as
        // such, and the listing names each one with the run's reason.
        "Árvore  1  fora do processamento: não recalculadas",
        "Árvore  2  fora do processamento: não recalculadas",
        "Árvore  2  US 5 fora de 1 a 4 ",
        "Árvore  3  fora do processamento: não recalculadas",
        "Árvore  3  Qualidade 7 fora de 1 a 4 ",
        "Árvore  4  fora do processamento: não recalculadas",
        "Árvore  4  CAP 30.5 fora de 47 a 1000 ",
        "Árvore  4  Altura 60 fora de 2 a 50 ",
        "Árvore  2  fora do processamento: sem código",
        "Árvore  2  Número repetido na amostra",
        "Árvore  5  fora do processamento: sem qualidade",
        banner,
        "Amostra: 0002",
        banner,
        reports::missingUnitLine("0002.mdb"),
        banner,
        "Amostra: ../x",
        banner,
    };
    const QByteArray listing = readFile(path);
    EXPECT_TRUE(listing.startsWith(bytes(lines))) << listing.toStdString();
    // After the units, the counts of the processing.
    EXPECT_TRUE(listing.endsWith(bytes({rule,
                                        "6 árvores lidas, 0 acumuladas; 6 fora: 4 não "
                                        "recalculadas, 1 sem código, 1 sem qualidade.",
                                        rule})))
        << listing.toStdString();
    EXPECT_EQ(listing.count("\r\n"), lines.size() + 4);  // the reason for ../x, the counts
}

TEST_F(ListingTest, UnitFileNamedInOtherLetterCaseIsReadNotMissing) {
    testsupport::addHeader(pop, "0105");
    testsupport::addTrees(pop, "0105", {with([](Tree& t) { t.piq = 0; })});
    testsupport::upperCaseUnitFile(pop, "0105");
    const QString path = reports::writeFieldDataListing(store::Population(pop), fixedClock);
    EXPECT_EQ(readFile(path), bytes(treeFrame(pop) + QStringList{banner, "Amostra: 0105", banner,
                                                                 "Árvore  11  Sem Piquete", rule}));
}

TEST_F(ListingTest, BytesAreLatin1WithCrLf) {
    testsupport::addHeader(pop, "0001", without({"Município"}));
    testsupport::addTrees(pop, "0001", {with([](Tree& t) { t.codigo = {}; })});
    const QByteArray cab =
        readFile(reports::writeHeaderListing(store::Population(pop), fixedClock));
    const QByteArray am =
        readFile(reports::writeFieldDataListing(store::Population(pop), fixedClock));
    EXPECT_TRUE(cab.contains("Amostra 0001  Sem Munic\xEDpio\r\n"));
    EXPECT_TRUE(
        cab.contains("Erros do Cabe\xE7"
                     "alho das amostras\r\n"));
    EXPECT_TRUE(
        am.contains("\xC1rvore  11  Sem C\xF3"
                    "digo\r\n"));
    EXPECT_FALSE(am.contains("\n\n"));
}

TEST_F(ListingTest, RunningTwiceLeavesOnlyTheSecondResult) {
    testsupport::addHeader(pop, "0001", without({"Local"}));
    testsupport::addHeader(pop, "0002", without({"Local"}));
    testsupport::addTrees(pop, "0001",
                          {with([](Tree& t) { t.us = 0; }), with([](Tree& t) { t.us = 0; })});
    reports::writeHeaderListing(store::Population(pop), fixedClock);
    reports::writeFieldDataListing(store::Population(pop), fixedClock);

    // The second run finds less to say: nothing of the first may be left at the end.
    {
        store::Database db(store::fileIn(pop, "arboreal.mdb"));
        store::RecordSet r(db, "Cab_Amostra");
        for (; !r.eof(); r.moveNext()) {
            r.edit();
            r.setValue("Local", "ok");
            r.update();
        }
    }
    {
        store::Database unit(store::unitDatabasePath(pop, "0001"));
        store::RecordSet r(unit, "0");
        r.remove();
        r.moveNext();
    }
    EXPECT_EQ(readFile(reports::writeHeaderListing(store::Population(pop), fixedClock)),
              bytes(headerFrame(pop) + QStringList{rule}));
    EXPECT_EQ(
        readFile(reports::writeFieldDataListing(store::Population(pop), fixedClock)),
        bytes(treeFrame(pop) + QStringList{banner, "Amostra: 0001", banner, "Árvore  11  Sem US",
                                           banner, "Amostra: 0002", banner,
                                           "Arquivo da amostra não encontrado: 0002.mdb", rule}));
}

TEST_F(ListingTest, MoreThanAThousandUnitsAreAllListed) {
    {
        store::Database db(store::fileIn(pop, "arboreal.mdb"));
        store::Transaction t(db);
        store::RecordSet r(db, "Cab_Amostra");
        for (int i = 1; i <= 1005; ++i) {
            r.addNew();
            r.setValue("Número", QString::asprintf("%04d", i));
            r.update();
        }
        t.commit();
    }
    std::vector<int> progress;
    const QByteArray am = readFile(reports::writeFieldDataListing(
        store::Population(pop), fixedClock, [&](int p) { progress.push_back(p); }));
    EXPECT_EQ(am.count("Amostra: "), 1005);
    EXPECT_TRUE(am.contains("Amostra: 1005\r\n" + QByteArray(18, '-') +
                            "\r\n"
                            "Arquivo da amostra n\xE3o encontrado: 1005.mdb\r\n" +
                            QByteArray(34, '=') + "\r\n"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(ListingTest, UnreadableUnitFileIsListedWithTheReason) {
    testsupport::addHeader(pop, "0001");
    {
        QFile f(store::unitDatabasePath(pop, "0001"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just text");
    }
    const QByteArray am =
        readFile(reports::writeFieldDataListing(store::Population(pop), fixedClock));
    const QList<QByteArray> lines = am.split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_TRUE(lines[8].contains("0001.mdb")) << lines[8].toStdString();
    EXPECT_TRUE(am.endsWith(QByteArray(34, '=') + "\r\n"));
}

TEST_F(ListingTest, MissingMainDatabaseLeavesNoListing) {
    QFile::remove(store::fileIn(pop, "arboreal.mdb"));
    EXPECT_THROW(reports::writeHeaderListing(store::Population(pop), fixedClock), store::Error);
    EXPECT_THROW(reports::writeFieldDataListing(store::Population(pop), fixedClock), store::Error);
    EXPECT_FALSE(QFile::exists(pop + "/deb_cab.txt"));
    EXPECT_FALSE(QFile::exists(pop + "/deb_am.txt"));
}

TEST(ListingTimeLine, TwentyFourHourClockThenMonthDayYear) {
    // An hour of 23 rules out a twelve-hour clock, and 31 can only be a day, which settles the
    // order of the date. The second, 9, must be padded to 09.
    EXPECT_EQ(reports::listingTimeLine(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 9))),
              "23:59:09    12-31-2023");
    // Midnight is written as 00, and a year below 1000 is padded to four digits.
    EXPECT_EQ(reports::listingTimeLine(QDateTime(QDate(999, 1, 2), QTime(0, 0, 0))),
              "00:00:00    01-02-0999");
}

}  // namespace

// A processed population: the listing names every tree the run left out or accumulated without
// volume, and its counts are the run's, to the tree.
TEST(FaultListingAndRun, NameEveryTreeTheRunLeavesOutWithTheRunsCounts) {
    testsupport::TempFolder dir;
    const QString pop = processingtest::makePopulation(dir.path(), {"0001", "0002"}, 4, 0.25, 100);
    processingtest::addMeasuredTrees(
        pop, "0001",
        {{1, 1, "MMB", 1, 3, 1.0, 0.1, "A"},
         {2, 1, "MMB", QVariant(), 3, 1.0, 0.1, "A"},  // no quality
         {3, 2, " ", 1, 3, 1.0, 0.1, "A"},             // no code
         {4, 2, "Z00", 1, 3, 1.0, 0.1, "A"},           // dead
         {5, 3, "CED", 2, 4, 0.0, 0.2, "B"}});         // no height: counted, no volume
    processingtest::addMeasuredTrees(
        pop, "0002", {{1, 1, "CED ", 1, 3, 2.0, 0.1, "B"}, {2, 4, "MMB", 3, 3, 1.5, 0.1, "A"}});
    const stats::ProcessingSummary summary = stats::processPopulation(
        store::Population(pop), stats::sampleUnitNumbers(store::Population(pop)),
        fielddata::processingVariables(processingtest::variables(pop)));
    const QByteArray listing =
        readFile(reports::writeFaultListing(store::Population(pop), fixedClock));
    const QLocale locale = fielddata::userLocale();
    const QString counts =
        measures::treeCountLine(summary.trees, summary.accumulated, summary.leftOut, locale);
    EXPECT_EQ(counts.toStdString(),
              "7 árvores lidas, 4 acumuladas; 3 fora: 1 sem código, 1 com código Z00, 1 sem "
              "qualidade.");
    EXPECT_TRUE(listing.contains(counts.toLatin1())) << listing.toStdString();
    EXPECT_TRUE(listing.contains(measures::noVolumeLine(summary.leftOut, locale).toLatin1()));
    for (const char* line :
         {"Árvore  2  fora do processamento: sem qualidade",
          "Árvore  3  fora do processamento: sem código",
          "Árvore  4  fora do processamento: com código Z00", "Árvore  5  sem volume: sem altura"})
        EXPECT_TRUE(listing.contains(QString::fromUtf8(line).toLatin1())) << line;
}
