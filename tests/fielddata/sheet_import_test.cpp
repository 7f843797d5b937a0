// Field sheets saved by spreadsheets, imported into a population: the conventions they save
// in (separator × decimal × encoding × line end), the column names, appending and replacing,
// new headers and species, and the refusals that write nothing.

#include "fielddata/sheet_import.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <tuple>

#include "fielddata/sheet_quality.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/imported_sheets.h"
#include "store/pending_import.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

using testsupport::TempFolder;

// ASSERT_TRUE returns from this helper alone: when the file cannot be opened the test is marked
// failed, but its caller goes on. The bytes are written as given, so the caller decides encoding
// and line ends.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The values come back in the order of the column list below, and the tests index them by
// position: [3] is Código, [4] is CAP. The database is closed again on return.
std::vector<QVariantList> trees(const QString& pop, const QString& number) {
    store::Database db(store::fileIn(pop, number + ".mdb"));
    std::vector<QVariantList> out;
    store::scanTable(db, "0", {"Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Observações"},
                     [&](qint64, const std::vector<QVariant>& v) {
                         out.push_back(QVariantList(v.begin(), v.end()));
                     });
    return out;
}

// The numbers keep the order of the scan, and the tests rely on it: a new header is expected after
// the existing ones, as in 0043, 0007.
QStringList headerNumbers(const QString& pop) {
    store::Database db(store::fileIn(pop, "arboreal.mdb"));
    QStringList out;
    store::scanTable(db, "Cab_Amostra", {"Número"},
                     [&](qint64, const std::vector<QVariant>& v) { out << v[0].toString(); });
    return out;
}

// Every file of the population with its content, to show that nothing was written.
QMap<QString, QByteArray> fingerprint(const QString& folder) {
    // An import's replacement removes the old files after it returns (store/file_replacement.h):
    // they are gone first, so that a listing sees the population as it stays.
    store::waitForOldFileRemoval();
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::ReadOnly);
        out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

// conventionName indexes its list of names with these values, so the order here and there must
// agree.
enum class Encoding { Utf8, Utf8Bom, Windows1252 };

using Convention = std::tuple<char /*separator*/, char /*decimal*/, Encoding, const char* /*eol*/>;

class SheetConventions : public testing::TestWithParam<Convention> {};

TEST_P(SheetConventions, GiveTheSameTrees) {
    const auto [sep, decimal, encoding, eol] = GetParam();
    const QString s(QChar::fromLatin1(sep));
    const auto number = [&](const char* n) {
        QString t = QString::fromLatin1(n);
        if (decimal == ',') t.replace('.', ',');
        return t;
    };
    // Column names in other spellings and order; a cell with the separator, one with quotes,
    // one with an accent; an empty quality, which takes the quality given for such trees.
    const QStringList lines = {
        QStringList{"Árvore", "Subparcela", "Piquete", "Espécie", "CAP", "Altura", "Qualidade",
                    "Obs", "UP"}
            .join(s),
        QStringList{"1", "4", "2", "CUM", number("304.6"), number("24.5"), "1",
                    "\"bifurcada" + s + " oco\"", "1"}
            .join(s),
        QStringList{"2", "1", "3", "MMB", number("100"), number("8.25"), "", "\"diz \"\"oca\"\"\"",
                    "1"}
            .join(s),
        QStringList{"1", "2", "1", "AND", number("55.5"), number("12"), "3", "Árvore caída", "12"}
            .join(s),
    };
    const QString text = lines.join(QString::fromLatin1(eol)) + QString::fromLatin1(eol);
    QByteArray bytes = encoding == Encoding::Windows1252 ? text.toLatin1() : text.toUtf8();
    if (encoding == Encoding::Utf8Bom) bytes.prepend("\xEF\xBB\xBF");

    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    writeFile(temp.file("campo.csv"), bytes);
    fielddata::SheetImportOptions options;
    options.defaultQuality = 2;
    const fielddata::SheetImportSummary s1 =
        fielddata::importSheet(store::Population(pop), temp.file("campo.csv"), options);
    EXPECT_EQ(s1.trees, 3);
    EXPECT_EQ(s1.qualityGiven, 1);
    EXPECT_EQ(s1.units, (QStringList{"0001", "0012"}));
    EXPECT_EQ(headerNumbers(pop), (QStringList{"0001", "0012"}));
    EXPECT_TRUE(s1.ignoredColumns.isEmpty()) << s1.ignoredColumns.join(',').toStdString();
    const auto t1 = trees(pop, "0001");
    ASSERT_EQ(t1.size(), 2u);
    EXPECT_EQ(t1[0],
              (QVariantList{1, 4, 2, "CUM", double(304.6f), 24.5, 1, "bifurcada" + s + " oco"}));
    EXPECT_EQ(t1[1], (QVariantList{2, 1, 3, "MMB", 100.0, 8.25, 2, "diz \"oca\""}));
    const auto t12 = trees(pop, "0012");
    ASSERT_EQ(t12.size(), 1u);
    EXPECT_EQ(t12[0], (QVariantList{1, 2, 1, "AND", 55.5, 12.0, 3, "Árvore caída"}));
}

// Every convention a spreadsheet saves in; a comma-separated sheet has the decimal point.
std::vector<Convention> conventions() {
    // Three separators, two decimals, three encodings and two line ends make 36 combinations.
    // Comma with comma is left out, since 304,6 would split into two cells; that removes 6 and
    // leaves 30.
    std::vector<Convention> out;
    for (const char sep : {';', ',', '\t'})
        for (const char decimal : {'.', ','})
            for (const Encoding e : {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Windows1252})
                for (const char* eol : {"\n", "\r\n"})
                    if (!(sep == ',' && decimal == ',')) out.emplace_back(sep, decimal, e, eol);
    return out;
}

// GoogleTest takes letters, digits and underscores in these names and wants them unique.
// Semicolon, decimal comma, UTF-8 with mark and CRLF give
// pontoevirgula_decimalvirgula_utf8bom_crlf.
std::string conventionName(const testing::TestParamInfo<Convention>& info) {
    const char sep = std::get<0>(info.param), decimal = std::get<1>(info.param);
    const char* encodings[] = {"utf8", "utf8bom", "cp1252"};
    return std::string(sep == ';'   ? "pontoevirgula"
                       : sep == ',' ? "virgula"
                                    : "tab") +
           (decimal == ',' ? "_decimalvirgula_" : "_decimalponto_") +
           encodings[int(std::get<2>(info.param))] +
           (std::get<3>(info.param)[0] == '\r' ? "_crlf" : "_lf");
}

INSTANTIATE_TEST_SUITE_P(Spreadsheets, SheetConventions, testing::ValuesIn(conventions()),
                         conventionName);

TEST(SheetImport, AppendsReplacesAndAddsSpecies) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addHeader(pop, "0043");
    testsupport::addTrees(pop, "0043", {testsupport::codedTree("ANG", 90, 10)});
    testsupport::addSpecies(pop, "ANG", "Angelim");
    writeFile(
        temp.file("a.csv"),
        "UP;N;US;Cod;CAP;HC;QL;Nome vulgar\n43;2;1;CUM;1200;60;1;Cumaru\n7;1;1;ANG;50;10;2;x\n");
    writeFile(temp.file("esp.csv"),
              "Código;Nome vulgar;Nome científico;Comercial\nCUM;Cumaru;Dipteryx odorata;Sim\n"
              "ANG;Angelim-pedra;;Sim\n");
    fielddata::SheetImportOptions o;
    o.speciesSheet = temp.file("esp.csv");
    const fielddata::SheetImportSummary s =
        fielddata::importSheet(store::Population(pop), temp.file("a.csv"), o);
    EXPECT_EQ(headerNumbers(pop), (QStringList{"0043", "0007"}));
    EXPECT_EQ(s.newHeaders, QStringList{"0007"});
    ASSERT_EQ(trees(pop, "0043").size(), 2u) << "added after the unit's tree";
    EXPECT_EQ(trees(pop, "0043")[1][3], "CUM");
    EXPECT_EQ(s.ignoredColumns, QStringList{"Nome vulgar"});
    // Outside the limits (CAP 1000, height 50): imported, with a warning each.
    EXPECT_EQ(s.warningCount, 2);
    EXPECT_TRUE(s.text().contains("a.csv, linha 2, coluna CAP: CAP(cm) acima do limite"))
        << s.text().toStdString();
    EXPECT_EQ(s.speciesAdded, 1);
    ASSERT_EQ(s.speciesKept.size(), 1);
    EXPECT_TRUE(s.speciesKept[0].startsWith("ANG")) << "registered under another name, kept";

    writeFile(temp.file("b.csv"), "UP;US;CAP;QL\n0043;2;70;1\n");
    o = {};
    o.replace = true;
    fielddata::importSheet(store::Population(pop), temp.file("b.csv"), o);
    const auto replaced = trees(pop, "0043");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0][4].toDouble(), 70);
    EXPECT_EQ(trees(pop, "0007").size(), 1u) << "a unit the sheet does not name is kept";
}

TEST(SheetImport, AFailureWhileWritingLeavesThePopulationAsItWas) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addHeader(pop, "0001");
    testsupport::addHeader(pop, "0002");
    // The second unit's file cannot be written: nothing of the sheet is written.
    writeFile(pop + "/0002.mdb", "não é um banco de dados");
    writeFile(temp.file("c.csv"), "UP;US;CAP;QL\n1;1;100;1\n2;1;110;1\n3;1;120;1\n");
    const auto before = fingerprint(pop);
    try {
        fielddata::importSheet(store::Population(pop), temp.file("c.csv"));
        FAIL() << "imported";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("0002.mdb")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Nada da planilha foi gravado"))
            << e.message().toStdString();
    }
    EXPECT_EQ(fingerprint(pop), before);
    EXPECT_TRUE(QDir(pop).entryList({"*.processando", "*.pendente"}, QDir::Files).isEmpty());
}

TEST(SheetImport, ASheetIsImportedOnceUnlessAskedAgain) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    writeFile(temp.file("a.csv"), "UP;US;CAP;QL\n1;1;100;1\n1;2;110;1\n2;1;120;1\n");
    fielddata::importSheet(store::Population(pop), temp.file("a.csv"));
    // The same content under another name is the same sheet.
    QFile::copy(temp.file("a.csv"), temp.file("copia.csv"));
    const auto before = fingerprint(pop);
    try {
        fielddata::importSheet(store::Population(pop), temp.file("copia.csv"));
        FAIL() << "imported twice";
    } catch (const fielddata::SheetAlreadyImported& e) {
        EXPECT_EQ(e.earlier().file, "a.csv");
        EXPECT_EQ(e.earlier().trees, 3);
        EXPECT_EQ(e.earlier().units, 2);
        EXPECT_TRUE(e.message().contains("já foi importada nesta população em"))
            << e.message().toStdString();
    }
    EXPECT_EQ(fingerprint(pop), before);
    ASSERT_TRUE(fielddata::earlierSheetImport(store::Population(pop), temp.file("copia.csv")));

    fielddata::SheetImportOptions o;
    o.replace = true;
    fielddata::importSheet(store::Population(pop), temp.file("copia.csv"), o);
    EXPECT_EQ(trees(pop, "0001").size(), 2u) << "replaced, not doubled";
    o = {};
    o.again = true;
    fielddata::importSheet(store::Population(pop), temp.file("a.csv"), o);
    EXPECT_EQ(trees(pop, "0001").size(), 4u) << "imported again on purpose";
    const auto sheets = store::importedSheets(store::Population(pop));
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[1].file, "copia.csv");
    EXPECT_EQ(sheets[0].digest, sheets[2].digest);
    EXPECT_EQ(sheets[0].size, QFileInfo(temp.file("a.csv")).size());
    EXPECT_TRUE(store::importedSheetsText(sheets).contains("a.csv: 3 árvores em 2 unidades"))
        << store::importedSheetsText(sheets).toStdString();
}

// A kill cuts the import at some point; the next opening of the population leaves all of the
// sheet or none of it.
TEST(SheetImport, AnInterruptedImportIsFinishedOrUndoneAtTheNextOpening) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {testsupport::codedTree("ANG", 90, 10)});
    writeFile(temp.file("a.csv"), "UP;US;CAP;QL\n1;1;100;1\n2;1;120;1\n3;1;130;1\n");

    // Cut during the renames: the replacement is finished, the trees are all there.
    store::setReplacementFaultSeam([](int renamed) {
        if (renamed == 2) throw std::runtime_error("morto");
    });
    EXPECT_THROW(fielddata::importSheet(store::Population(pop), temp.file("a.csv")),
                 std::runtime_error);
    store::setReplacementFaultSeam({});
    store::completePendingReplacement(pop);
    EXPECT_TRUE(store::settleInterruptedImport(store::Population(pop)).contains("foi concluída"));
    EXPECT_EQ(trees(pop, "0001").size(), 2u);
    EXPECT_EQ(trees(pop, "0003").size(), 1u);
    EXPECT_EQ(headerNumbers(pop), (QStringList{"0001", "0002", "0003"}));
    EXPECT_TRUE(store::settleInterruptedImport(store::Population(pop)).isEmpty()) << "settled once";

    // Cut while the new files were being built: they go, the population is as it was.
    const auto before = fingerprint(pop);
    {
        store::PendingImport cut(store::Population(pop), "b.csv", "abc", "2027-01-04 10:00:00",
                                 {"0009.mdb", "arboreal.mdb"});
        writeFile(pop + "/0009.mdb.processando", "meio arquivo");
        writeFile(pop + "/arboreal.mdb.processando", "meio arquivo");
    }
    EXPECT_TRUE(store::settleInterruptedImport(store::Population(pop)).contains("foi desfeita"));
    EXPECT_EQ(fingerprint(pop), before);
}

TEST(SheetImport, ALineBeyondTheBoundIsRefusedWithItsNumber) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    for (const QByteArray& tail : {QByteArray(1100000, 'x'), "\"" + QByteArray(1100000, 'y')}) {
        writeFile(temp.file("longa.csv"), "UP;US;Obs\n1;1;a\n1;2;" + tail + "\n1;3;b\n");
        try {
            fielddata::importSheet(store::Population(pop), temp.file("longa.csv"));
            FAIL() << "read";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains("a linha 3 passa de 1 MB"))
                << e.message().toStdString();
        }
    }
}

TEST(SheetImport, SummaryGivesRangesOfUnitNumbers) {
    EXPECT_EQ(fielddata::numberRanges({"0003", "0001", "0002", "0007", "0009", "0008", "A1"}),
              "0001–0003, 0007–0009, A1");
    EXPECT_EQ(fielddata::numberRanges({"0001", "0003", "0005", "0007"}, 2),
              "0001, 0003, … e mais 2 faixas");
}

// The expected fragments are looked for in one message, so a case with several bad lines also
// shows that checking goes on past the first. The name is free text, made valid where the cases
// are instantiated.
struct Refusal {
    const char* name;
    QByteArray sheet;
    QByteArray species;  // empty: no register sheet
    QStringList expected;
};

class SheetRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(SheetRefusal, ListsEveryBadLineAndWritesNothing) {
    const Refusal& r = GetParam();
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {testsupport::codedTree("ANG", 90, 10)});
    writeFile(temp.file("ruim.csv"), r.sheet);
    fielddata::SheetImportOptions o;
    if (!r.species.isEmpty()) {
        writeFile(temp.file("esp.csv"), r.species);
        o.speciesSheet = temp.file("esp.csv");
    }
    const auto before = fingerprint(pop);
    try {
        fielddata::importSheet(store::Population(pop), temp.file("ruim.csv"), o);
        FAIL() << "imported";
    } catch (const store::Error& e) {
        for (const QString& x : r.expected)
            EXPECT_TRUE(e.message().contains(x)) << x.toStdString() << "\n"
                                                 << e.message().toStdString();
    }
    EXPECT_EQ(fingerprint(pop), before);
}

QByteArray manyBadLines() {
    QByteArray s = "UP;US;QL\n";
    for (int i = 0; i < 60; ++i) s += "1;0;1\n";
    return s;
}

const Refusal refusals[] = {
    {"numbers",
     "UP;US;Piq;N;CAP;H;QL\n1;1;1;1;100;10;1\n1;x;1;1;100;10;1\n1;1;1,5;1;100;10;1\n"
     "1;1;1;1;1e;10;1\n1;1;1;1;100;inf;1\n",
     {},
     {"4 erro(s)", "ruim.csv, linha 3, coluna US", "ruim.csv, linha 4, coluna Piq",
      "ruim.csv, linha 5, coluna CAP", "ruim.csv, linha 6, coluna H"}},
    {"ranges",
     "UP;US;QL\n1;0;1\n1;5;1\n1;1;0\n1;1;5\n1;;1\n",
     {},
     {"linha 2, coluna US", "linha 3, coluna US: a subparcela 5 está fora de 1 a 4",
      "linha 4, coluna QL", "linha 5, coluna QL", "linha 6, coluna US: a subparcela está vazia"}},
    {"units", "UP;US\n../x;1\n;1\na/b;1\n", {}, {"linha 2, coluna UP", "linha 3", "linha 4"}},
    {"a quoted cell spanning lines keeps the count",
     "UP;Obs;US\n1;\"duas\nlinhas\";1\n1;x;9\n",
     {},
     {"linha 4, coluna US"}},
    {"first 50 and a count", manyBadLines(), {}, {"60 erro(s)", "linha 51", "… e mais 10."}},
    {"no unit column", "US;CAP\n1;100\n", {}, {"não tem a coluna UP"}},
    {"register sheet",
     "UP;US\n1;1\n",
     "Código;Nome vulgar\n;Sem código\n",
     {"esp.csv, linha 2, coluna Código"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SheetRefusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& i) {
                             QString n = QString::fromUtf8(i.param.name);
                             // "first 50 and a count" becomes first_50_and_a_count. Two names must
                             // not differ in replaced characters alone, or they would collide.
                             n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return n.toStdString();
                         });

}  // namespace

// A tree without quality would be left out of the processing in silence: the sheet is refused
// with its lines unless a quality is given for such trees; codes are stored without blanks.
TEST(SheetImport, TreesWithoutQualityAreRefusedUnlessGivenOne) {
    TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    writeFile(temp.file("q.csv"), "UP;US;Cod;CAP;QL\n1;1;CED ;100;\n1;2; CED;110;1\n2;1;MMB;90;\n");
    EXPECT_EQ(fielddata::sheetTreesWithoutQuality(temp.file("q.csv")), 2);
    const auto before = fingerprint(pop);
    try {
        fielddata::importSheet(store::Population(pop), temp.file("q.csv"));
        FAIL() << "imported";
    } catch (const store::Error& e) {
        for (const char* x :
             {"2 erro(s)", "q.csv, linha 2, coluna QL: a classe de qualidade está vazia",
              "q.csv, linha 4, coluna QL", "--qualidade N"})
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(x))) << x << "\n"
                                                                    << e.message().toStdString();
    }
    EXPECT_EQ(fingerprint(pop), before);

    fielddata::SheetImportOptions o;
    o.defaultQuality = 3;
    const fielddata::SheetImportSummary s =
        fielddata::importSheet(store::Population(pop), temp.file("q.csv"), o);
    EXPECT_EQ(s.qualityGiven, 2);
    EXPECT_TRUE(s.text().contains("Árvores sem qualidade que receberam a qualidade 3: 2."))
        << s.text().toStdString();
    const auto first = trees(pop, "0001");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0][3], "CED");
    EXPECT_EQ(first[0][6], 3);
    EXPECT_EQ(first[1][3], "CED");
    EXPECT_EQ(first[1][6], 1);

    // A sheet without the quality column: every tree is without quality.
    writeFile(temp.file("semql.csv"), "UP;US;CAP\n1;1;100\n1;2;110\n");
    EXPECT_EQ(fielddata::sheetTreesWithoutQuality(temp.file("semql.csv")), 2);
    EXPECT_THROW(fielddata::importSheet(store::Population(pop), temp.file("semql.csv")),
                 store::Error);
    o.defaultQuality = 5;
    EXPECT_THROW(fielddata::importSheet(store::Population(pop), temp.file("semql.csv"), o),
                 store::Error);
}
