#include "reports/processing_reports.h"

#include <QFile>

#include "report_test_support.h"
#include "store/error.h"
#include "support/population_fixture.h"

namespace {

struct OrderCase {
    const char* name;
    std::vector<int> ticked;
    QStringList expected;  // the log: refreshes, prints and the beep
};

class ProcessingReports : public testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override {
        reporttest::gui();
        pop = testsupport::createPopulation(dir.path());
    }
    testsupport::TempFolder dir;
    QString pop;
};

TEST_P(ProcessingReports, PrintTheTickedBoxesInIndexOrderThenBeep) {
    QStringList log;
    reporttest::RecordingSink sink;
    sink.log = &log;
    reports::ProcessingReportHooks hooks;
    hooks.refreshTitle = [&] { log << "título"; };
    hooks.refreshSource = [&](int n) { log << QStringLiteral("Data8(%1)").arg(n); };
    hooks.beep = [&] { log << "bip"; };
    hooks.problem = [&](const QString& m) { log << m; };
    EXPECT_EQ(
        reports::printProcessingReports(store::Population(pop), GetParam().ticked, sink, hooks), 0);
    EXPECT_EQ(log, GetParam().expected);
}

// In the case "several" the ticks arrive as 14, 1, 8, 3, 10 and print as 1, 3, 8, 10, 14. Indices
// 4 and 12 have no box: they are skipped without a problem message or a source refresh.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessingReports,
    testing::Values(
        OrderCase{"none", {}, {"título", "bip"}},
        OrderCase{"several",
                  {14, 1, 8, 3, 10},
                  {"título", "Data8(1)", "print mem00a.rpt", "Data8(3)", "print mem00c.rpt",
                   "Data8(8)", "print tab02b.rpt", "Data8(10)", "print stat_3a.rpt", "Data8(14)",
                   "print stat_6b.rpt", "bip"}},
        OrderCase{"indexWithoutBox", {4, 12, 7}, {"título", "Data8(7)", "print tab02a.rpt", "bip"}},
        OrderCase{"all",
                  {1, 2, 3, 7, 8, 9, 10, 11, 13, 14},
                  {"título",
                   "Data8(1)",
                   "print mem00a.rpt",
                   "Data8(2)",
                   "print mem00b.rpt",
                   "Data8(3)",
                   "print mem00c.rpt",
                   "Data8(7)",
                   "print tab02a.rpt",
                   "Data8(8)",
                   "print tab02b.rpt",
                   "Data8(9)",
                   "print tab02c.rpt",
                   "Data8(10)",
                   "print stat_3a.rpt",
                   "Data8(11)",
                   "print stat_3b.rpt",
                   "Data8(13)",
                   "print stat_6a.rpt",
                   "Data8(14)",
                   "print stat_6b.rpt",
                   "bip"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessingReports, AMissingOrBrokenTemplateIsReportedAndTheOthersStillPrint) {
    QFile::remove(pop + "/tab02b.rpt");
    reporttest::writeTemplate(pop, "stat_3a.rpt", "{{#registros}}");
    QFile::remove(pop + "/calc.mdb");
    QStringList problems;
    bool beeped = false;
    reporttest::RecordingSink sink;
    reports::ProcessingReportHooks hooks;
    hooks.problem = [&](const QString& m) { problems << m; };
    hooks.beep = [&] { beeped = true; };
    EXPECT_EQ(
        reports::printProcessingReports(store::Population(pop), {1, 7, 8, 10, 13}, sink, hooks), 3);
    EXPECT_EQ(sink.names(), (QStringList{"tab02a.rpt", "stat_6a.rpt"}));
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].contains("calc.mdb")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("tab02b.rpt")) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].contains("stat_3a.rpt")) << problems[2].toStdString();
    EXPECT_TRUE(beeped);

    // Printed side by side into PDF files: the same problems in the order of the boxes, the
    // files listed in that order too.
    problems.clear();
    const QString folder = pop + QStringLiteral("/pdf");
    reports::PdfFolderSink files(folder);
    ASSERT_TRUE(files.printsSideBySide());
    EXPECT_EQ(
        reports::printProcessingReports(store::Population(pop), {1, 7, 8, 10, 13}, files, hooks),
        3);
    EXPECT_EQ(files.written(), (QStringList{folder + "/tab02a.pdf", folder + "/stat_6a.pdf"}));
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].contains("calc.mdb")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("tab02b.rpt")) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].contains("stat_3a.rpt")) << problems[2].toStdString();
}

TEST_F(ProcessingReports, PrintTheResultTablesTheyStandFor) {
    reporttest::setTitle(pop, "População processada: Talhão 3");
    reporttest::addRecord(pop, "calc.mdb", "0",
                          {{"sp_amo_fisio", "MMB_0043_2"},
                           {"Nome_Vulgar", "Maçaranduba"},
                           {"gc3q2", 0.0312},
                           {"gc7q1", 1.5},
                           {"vc3q2", 12.25},
                           {"fc3q2", 3}});
    reporttest::addRecord(pop, "stat.mdb", "1",
                          {{"sp_amo_fisio", "Pop_01"}, {"x_Vol_ha", 123.456}, {"le_Vol", 9.87}});
    reporttest::RecordingSink sink;
    reports::printProcessingReports(store::Population(pop), {1, 2, 3, 14}, sink);
    ASSERT_EQ(sink.reports.size(), 4u);
    for (const auto& r : sink.reports)
        EXPECT_EQ(r.title, QStringLiteral("População processada: Talhão 3"));
    EXPECT_TRUE(sink.reports[0].html().contains("0,0312")) << sink.reports[0].html().toStdString();
    EXPECT_TRUE(sink.reports[0].html().contains("1,5312"));  // the total of the record
    EXPECT_TRUE(sink.reports[1].html().contains("12,2500"));
    EXPECT_TRUE(sink.reports[2].html().contains(">3<"));
    EXPECT_TRUE(sink.reports[3].html().contains("123,4560"));
    EXPECT_TRUE(sink.reports[3].html().contains("9,87"));
}

struct ListCase {
    const char* text;
    std::vector<int> expected;  // empty: an error
};

class ReportList : public testing::TestWithParam<ListCase> {};

TEST_P(ReportList, ReadsIndicesOrTodos) {
    const ListCase& c = GetParam();
    // An empty expected list can safely mean an error because the parser rejects a text that names
    // no box, the empty text included.
    if (c.expected.empty()) {
        EXPECT_THROW(reports::parseReportList(QString::fromUtf8(c.text)), store::Error);
    } else {
        EXPECT_EQ(reports::parseReportList(QString::fromUtf8(c.text)), c.expected);
    }
}

// "13,1, 7" keeps the order typed and drops the blank; sorting is left to printing. "2,2"
// collapses to one entry, and 4 is an error here although printProcessingReports merely skips it.
INSTANTIATE_TEST_SUITE_P(Cases, ReportList,
                         testing::Values(ListCase{"todos", {1, 2, 3, 7, 8, 9, 10, 11, 13, 14}},
                                         ListCase{"13,1, 7", {13, 1, 7}}, ListCase{"2,2", {2}},
                                         ListCase{"4", {}}, ListCase{"", {}}, ListCase{"1,x", {}}));

// Template names beside the numbers: a box's template ticks its box, the others come after.
TEST(ReportSelection, TakesTemplateNamesBesideTheNumbers) {
    // mem00a is the template of box 1, so it joins the boxes after 13. stat_f belongs to no box
    // and gets the missing .rpt, while resumo.rpt keeps the one it has.
    const reports::ReportSelection s =
        reports::parseReportSelection("stat_f, resumo.rpt,13,mem00a");
    EXPECT_EQ(s.boxes, (std::vector<int>{13, 1}));
    EXPECT_EQ(s.templates, (QStringList{"stat_f.rpt", "resumo.rpt"}));
    EXPECT_TRUE(reports::parseReportSelection("resumo").boxes.empty());
    EXPECT_EQ(reports::parseReportSelection("todos,resumo").boxes.size(), size_t(10));
    // An index without a box, an empty text and names containing a path are refused; one bad entry
    // rejects the whole list, as "1,a/b" shows.
    for (const char* bad : {"4", "", "../x", "1,a/b"})
        EXPECT_THROW(reports::parseReportSelection(bad), store::Error) << bad;
}

}  // namespace
