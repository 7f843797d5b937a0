// The reader of the older Jet (Access) files, on the public sample databases: Jet 3 with a
// table name with an accent, Jet 4 with dates before 1900, and files that are cut short or
// are not Jet files at all.

#include "store/jet_reader.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "store/error.h"
#include "support/population_fixture.h"

namespace {

using testsupport::TempFolder;

QString legacy(const QString& name) {
    return testsupport::fixturesFolder() + "/legacy/" + name;
}

// Reads a whole table into memory in the order the reader delivers it. A table that is not found
// is reported as a failure and gives an empty list; EXPECT is used because ASSERT cannot return
// from a function that has a result.
std::vector<std::vector<QVariant>> recordsOf(store::JetDatabase& db, const QString& table) {
    std::vector<std::vector<QVariant>> rows;
    const store::JetTable* t = db.findTable(table);
    EXPECT_NE(t, nullptr) << table.toStdString();
    if (t) db.readRecords(*t, [&](const std::vector<QVariant>& v) { rows.push_back(v); });
    return rows;
}

TEST(JetReader, Jet3TablesFieldsAndRecords) {
    SKIP_WITHOUT_FIXTURES();
    store::JetDatabase db(legacy("jet3-northwind.mdb"));
    EXPECT_EQ(db.jetVersion(), 3);
    QStringList names;
    for (const store::JetTable& t : db.tables()) names << t.name;
    EXPECT_EQ(names, (QStringList{"Order Details", "Orders", "Products", "Shippers", "Categories",
                                  "Customers", "Employees", "Suppliers", "Umsätze"}));
    // The name with an accent, converted from the file's code page, found in any case.
    const store::JetTable* sales = db.findTable("UMSÄTZE");
    // Ends the test here when the table is missing, since the pointer is used on the next line.
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->name, "Umsätze");
    EXPECT_EQ(recordsOf(db, "Umsätze").size(), 830u);

    const store::JetTable* employees = db.findTable("Employees");
    ASSERT_NE(employees, nullptr);
    // The position of a field in this list is also its position in each record: field 5 is
    // BirthDate, and rows[0][5] below is read as that date.
    EXPECT_EQ(employees->fields[5].name, "BirthDate");
    EXPECT_EQ(employees->fields[5].type, store::JetType::DateTime);
    EXPECT_EQ(employees->fields[15].type, store::JetType::Memo);
    const auto rows = recordsOf(db, "Employees");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0][1].toString(), "Davolio");
    EXPECT_EQ(store::jetDateText(rows[0][5].toDateTime()), "08/12/1948");
    EXPECT_TRUE(rows[0][15].toString().startsWith("Education includes a BA in psychology"));
    EXPECT_TRUE(rows[0][7].toString().contains("\r\n")) << "line break of a text kept";
    EXPECT_FALSE(rows[4][9].isValid()) << "a null field stays null";
    // A null whole number must arrive as an invalid QVariant, not as 0, to stay apart from a
    // stored zero.
    EXPECT_EQ(rows[1][16], QVariant()) << "a null whole number";
    EXPECT_EQ(rows[0][16].toLongLong(), 2);

    const auto products = recordsOf(db, "Products");
    ASSERT_EQ(products.size(), 77u);
    // The type of the variant is checked, not its value, because a later conversion to text
    // depends on it: a Bool becomes "Sim" or "Não", while a number shows its digits.
    EXPECT_EQ(products[0][9].typeId(), QMetaType::Bool);
    const auto details = recordsOf(db, "Order Details");
    ASSERT_EQ(details.size(), 2155u);
    EXPECT_EQ(details[0][4].typeId(), QMetaType::Float) << "a single stays a single";
}

TEST(JetReader, Jet4DatesAndTexts) {
    SKIP_WITHOUT_FIXTURES();
    store::JetDatabase db(legacy("jet4-datetest.mdb"));
    EXPECT_EQ(db.jetVersion(), 4);
    const auto rows = recordsOf(db, "DateTest");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][4].toString(), "Hello");
    // Jet counts days from 30/12/1899, so a date in 1898 is stored as a negative number;
    // 01/01/9999 tries the far end of the range.
    EXPECT_EQ(store::jetDateText(rows[2][1].toDateTime()), "01/01/1898");
    EXPECT_EQ(store::jetDateText(rows[1][1].toDateTime()), "01/01/9999");
}

TEST(JetReader, DateTextShowsTheTimeOnlyWhenThereIsOne) {
    const auto at = [](int y, int m, int d, int h, int min) {
        // Built in UTC so that no local time zone or summer time can shift the hour or the day.
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    EXPECT_EQ(store::jetDateText(at(2019, 1, 10, 0, 0)), "10/01/2019");
    EXPECT_EQ(store::jetDateText(at(2019, 1, 10, 14, 5)), "10/01/2019 14:05");
    // Jet's day zero holds a time of day without a date.
    EXPECT_EQ(store::jetDateText(at(1899, 12, 30, 7, 30)), "07:30");
    // Midnight on day zero has no time to show, so the date is shown instead of an empty text.
    EXPECT_EQ(store::jetDateText(at(1899, 12, 30, 0, 0)), "30/12/1899");
}

TEST(JetReader, ValuesAsTextShowWhatTheFieldHolds) {
    // A single as the single it holds, not as the digits of its double.
    EXPECT_EQ(store::jetValueText(QVariant(304.6f)), QVariant("304.6"));
    // The single nearest to 0.15 is about 0.150000006 once widened to double; the text must keep
    // the short form.
    EXPECT_EQ(store::jetValueText(QVariant(0.15f)), QVariant("0.15"));
    EXPECT_EQ(store::jetValueText(QVariant(0.25)), QVariant("0.25"));
    EXPECT_EQ(store::jetValueText(QVariant(qlonglong(12))), QVariant("12"));
    EXPECT_EQ(store::jetValueText(QVariant(true)), QVariant("Sim"));
    EXPECT_EQ(store::jetValueText(QVariant(false)), QVariant("Não"));
    EXPECT_EQ(store::jetValueText(QVariant(QDateTime(QDate(2019, 1, 10), QTime(0, 0), Qt::UTC))),
              QVariant("10/01/2019"));
    // A null stays an invalid QVariant and does not become an empty text.
    EXPECT_FALSE(store::jetValueText(QVariant()).isValid());
}

// Writes each broken content to its own file and reads it through. The refusal must be a
// store::Error whose message holds the path.
TEST(JetReader, FilesThatAreNotWholeJetDatabasesAreRefusedByName) {
    SKIP_WITHOUT_FIXTURES();
    TempFolder temp;
    QFile source(legacy("jet3-northwind.mdb"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cuts are taken from a real Jet 3 file, whose pages have 2048 bytes. Dividing by 2048 and
    // multiplying again rounds down to whole pages: a quarter of 250000 bytes gives 122 pages, or
    // 249856 bytes. The 8192 bytes of the last case are exactly four pages, so its length alone
    // does not give it away.
    const Case cases[] = {
        {"texto.mdb", "Número;US\n1;2\n"},
        {"vazio.mdb", ""},
        {"meio.mdb", whole.left(whole.size() / 2 + 100)},             // not whole pages
        {"paginas.mdb", whole.left(whole.size() / 4 / 2048 * 2048)},  // whole pages, half lost
        {"inicio.mdb", whole.left(8192)},
    };
    for (const Case& c : cases) {
        const QString path = temp.file(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the bytes before the reader opens the same path.
        f.close();
        try {
            store::JetDatabase db(path);
            // Reading every table belongs to the check: a file cut at a page boundary may open and
            // fail only when a lost page is needed.
            for (const store::JetTable& t : db.tables())
                db.readRecords(t, [](const std::vector<QVariant>&) {});
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << " was read";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
    // No file of this name was written, so the constructor itself must throw.
    EXPECT_THROW(store::JetDatabase(temp.file("nenhum.mdb")), store::Error);
}

}  // namespace
