/*
 * Checks the exact bytes a store::ListingWriter leaves on disk: Latin-1 text, CR LF line ends,
 * zones 14 columns wide, and numbers with a blank after them. Most layouts are rows of one table,
 * where a lambda does the writing and a byte array gives the result; the parameterized test runs
 * the lambda on a new file and compares. The plain tests cover a second writing of the same file,
 * the column count, a folder that is absent and a long listing. Files are read back after the
 * writer is closed or destroyed, so that buffered output has reached them.
 */
#include "store/listing_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "store/error.h"
#include "support/population_fixture.h"

namespace {

// Opened without QIODevice::Text, which would turn CR LF into a bare LF on reading and hide the
// line ends under test. A file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The name becomes the last part of the GoogleTest name, so it must be unique in the table and
// made of letters, digits or underscores.
struct ListingCase {
    const char* name;
    std::function<void(store::ListingWriter&)> write;
    QByteArray expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in place of a dump of the
// struct's bytes.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

class ListingWriterTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingWriterTest, WritesTheBytes) {
    testsupport::TempFolder folder;
    const QString path = folder.file("listing.txt");
    {
        store::ListingWriter w(path);
        GetParam().write(w);
        // Closed by hand, then destroyed at the brace, so the destructor also runs on a writer
        // that is already closed.
        w.close();
    }
    EXPECT_EQ(fileBytes(path), GetParam().expected);
}

using W = store::ListingWriter;

INSTANTIATE_TEST_SUITE_P(
    Listings, ListingWriterTest,
    ::testing::Values(
        ListingCase{"Empty", [](W&) {}, QByteArray()},
        ListingCase{"TitleLinesEndInCrLf",
                    [](W& w) { w.line("ARBOREAL - Ecozonal").line("Inventário Florestal"); },
                    QByteArray("ARBOREAL - Ecozonal\r\nInvent\xE1rio Florestal\r\n")},
        ListingCase{"OutsideLatin1BecomesQuestionMark", [](W& w) { w.text(u8"a€b—c").endLine(); },
                    QByteArray("a?b?c\r\n")},
        // "Amostra 0043" fills columns 1 to 12; the message starts in column 15.
        ListingCase{"ZoneAfterTwelveColumns",
                    [](W& w) { w.text("Amostra 0043").nextZone().text("Sem Local").endLine(); },
                    QByteArray("Amostra 0043  Sem Local\r\n")},
        // A 30-character path: 12 blanks, the code in column 43.
        ListingCase{"ZoneAfterThirtyColumns",
                    [](W& w) { w.text(QString(30, u'p')).nextZone().text("X1 ").endLine(); },
                    QByteArray(30, 'p') + QByteArray(12, ' ') + "X1 \r\n"},
        // At a zone start the move goes on to the following zone.
        ListingCase{"ZoneFromAZoneStart",
                    [](W& w) { w.text(QString(14, u'a')).nextZone().text("b").endLine(); },
                    QByteArray(14, 'a') + QByteArray(14, ' ') + "b\r\n"},
        ListingCase{"ZoneFromColumnOne", [](W& w) { w.nextZone().text("b").endLine(); },
                    QByteArray(14, ' ') + "b\r\n"},
        ListingCase{"ZoneFromThirteenColumns",
                    [](W& w) { w.text(QString(13, u'a')).nextZone().text("b").endLine(); },
                    QByteArray(13, 'a') + " b\r\n"},
        ListingCase{"ZoneCountsLatin1Letters",
                    [](W& w) { w.text("Árvore").nextZone().text("x").endLine(); },
                    QByteArray("\xC1rvore") + QByteArray(8, ' ') + "x\r\n"},
        // Tree 11 without a stake: two blanks on each side of the number.
        ListingCase{"TreeNumberWithItsBlanks",
                    [](W& w) { w.text("Árvore ").number(11).text(" Sem Piquete").endLine(); },
                    QByteArray("\xC1rvore  11  Sem Piquete\r\n")},
        ListingCase{"NegativeNumber", [](W& w) { w.number(qint64(-3)).text("|").endLine(); },
                    QByteArray("-3 |\r\n")},
        ListingCase{"Zero", [](W& w) { w.number(0).text("|"); }, QByteArray(" 0 |")},
        ListingCase{"RealNumbers",
                    [](W& w) { w.number(0.5).number(-0.25).number(2.0).number(1e15).number(1e-5); },
                    QByteArray(" .5 -.25  2  1E+15  1E-05 ")},
        ListingCase{"NumberMovesTheColumn", [](W& w) { w.number(11).nextZone().text("x"); },
                    QByteArray(" 11 ") + QByteArray(10, ' ') + "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first text is the longer one, so bytes left from it would show after "segunda". Neither
// writer is closed by hand: the destructor has to deliver the line.
TEST(ListingWriter, CreatesTheFileAnew) {
    testsupport::TempFolder folder;
    const QString path = folder.file("cod.txt");
    {
        store::ListingWriter w(path);
        w.line("primeira execução, bem mais longa");
    }
    {
        store::ListingWriter w(path);
        w.line("segunda");
    }
    EXPECT_EQ(fileBytes(path), QByteArray("segunda\r\n"));
}

// Columns count from 1 and name the place of the next character: three letters lead to 4, the zone
// move to 15, the line end back to 1.
TEST(ListingWriter, ColumnFollowsWhatWasWritten) {
    testsupport::TempFolder folder;
    store::ListingWriter w(folder.file("c.txt"));
    EXPECT_EQ(w.column(), 1);
    w.text("abc");
    EXPECT_EQ(w.column(), 4);
    w.nextZone();
    EXPECT_EQ(w.column(), 15);
    w.endLine();
    EXPECT_EQ(w.column(), 1);
}

TEST(ListingWriter, FolderThatDoesNotExistIsAnErrorNamingTheFile) {
    testsupport::TempFolder folder;
    const QString path = folder.file("falta/cod.txt");
    try {
        store::ListingWriter w(path);
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

// About 449,000 bytes in all, so the listing goes out in many pieces if the writer buffers.
// "linha" and nine blanks fill the 14 columns of the first zone.
TEST(ListingWriter, LongListingIsWrittenWhole) {
    testsupport::TempFolder folder;
    const QString path = folder.file("long.txt");
    QByteArray expected;
    {
        store::ListingWriter w(path);
        for (int i = 0; i < 20000; ++i) {
            w.text("linha").nextZone().number(i).endLine();
            expected += "linha" + QByteArray(9, ' ') + ' ' + QByteArray::number(i) + " \r\n";
        }
    }
    EXPECT_EQ(fileBytes(path), expected);
}

}  // namespace
