#include "reports/processing_reports.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "concurrency/worker_threads.h"
#include "reports/report_template.h"
#include "store/error.h"
#include "store/population_db.h"

namespace reports {

const std::vector<ProcessingReport>& processingReports() {
    static const std::vector<ProcessingReport> list = {
        {1, "T 00 - M. cálculo - sp_UP_US", "G.", "mem00a.rpt", "calc.mdb", "0"},
        {2, "T 00 - M. cálculo - sp_UP_US", "V.", "mem00b.rpt", "calc.mdb", "0"},
        {3, "T 00 - M. cálculo - sp_UP_US", "F.", "mem00c.rpt", "calc.mdb", "0"},
        {7, "T 01 - Pop_UP_sp", "G.", "tab02a.rpt", "calc_fis.mdb", "0"},
        {8, "T 01 - Pop_UP_sp", "V.", "tab02b.rpt", "calc_fis.mdb", "0"},
        {9, "T 01 - Pop_UP_sp", "F.", "tab02c.rpt", "calc_fis.mdb", "0"},
        {10, "ST 02 - População por sp", "G.", "stat_3a.rpt", "stat.mdb", "0"},
        {11, "ST 02 - População por sp", "V.", "stat_3b.rpt", "stat.mdb", "0"},
        {13, "ST 03 - Geral da População", "G.", "stat_6a.rpt", "stat.mdb", "1"},
        {14, "ST 03 - Geral da População", "V.", "stat_6b.rpt", "stat.mdb", "1"},
    };
    return list;
}

// The pointer leads into the static list above, so it stays valid after the call and is not the
// caller's to delete.
const ProcessingReport* processingReport(int n) {
    for (const ProcessingReport& r : processingReports())
        if (r.n == n) return &r;
    return nullptr;
}

int printProcessingReports(const store::Population& population, const std::vector<int>& ticked,
                           ReportSink& sink, const ProcessingReportHooks& hooks) {
    int failed = 0;
    auto report = [&](const QString& message) {
        ++failed;
        if (hooks.problem) hooks.problem(message);
    };
    try {
        if (hooks.refreshTitle) hooks.refreshTitle();
    } catch (const store::Error& e) {
        report(e.message());
    }
    std::vector<const ProcessingReport*> chosen;
    for (const ProcessingReport& r : processingReports())
        if (std::find(ticked.begin(), ticked.end(), r.n) != ticked.end()) chosen.push_back(&r);
    // What went wrong with each report, told in the order of the boxes.
    std::vector<QString> problems(chosen.size());
    const auto print = [&](size_t i) {
        const ProcessingReport& r = *chosen[i];
        try {
            ReportRequest request;
            request.population = population;
            request.templateName = QString::fromUtf8(r.templateName);
            request.boundDatabase = population.file(QString::fromUtf8(r.databaseFile));
            request.boundTable = QString::fromUtf8(r.table);
            sink.printAt(int(i), renderReport(request));
        } catch (const store::Error& e) {
            problems[i] = e.message();
        } catch (const std::exception& e) {
            problems[i] =
                QStringLiteral("O relatório %1 não pôde ser feito: %2")
                    .arg(QString::fromUtf8(r.templateName), QString::fromLocal8Bit(e.what()));
        }
    };
    if (sink.printsSideBySide() && chosen.size() > 1) {
        // Each report reads its own table and lays out its own pages: they go side by side,
        // one thread per processor, the largest tables (the first boxes) started first.
        for (const ProcessingReport* r : chosen)
            if (hooks.refreshSource) hooks.refreshSource(r->n);
#ifdef __GLIBC__
        // What the processing run freed stays with the allocator's arenas of its threads; the
        // reports' threads take arenas of their own: it is given back first.
        malloc_trim(0);
#endif
        // QThreads: the text layout of a page starts Qt timers, which want a Qt thread.
        std::atomic<size_t> next{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int k = 0; k < concurrency::workerCount(int(chosen.size())); ++k) {
            threads.emplace_back(QThread::create([&] {
                for (size_t i; (i = next++) < chosen.size();) print(i);
            }));
            threads.back()->start();
        }
        for (const auto& t : threads) t->wait();
        for (const QString& problem : problems)
            if (!problem.isEmpty()) report(problem);
    } else {
        for (size_t i = 0; i < chosen.size(); ++i) {
            try {
                if (hooks.refreshSource) hooks.refreshSource(chosen[i]->n);
                print(i);
            } catch (const store::Error& e) {
                problems[i] = e.message();
            }
            if (!problems[i].isEmpty()) report(problems[i]);
        }
    }
    if (hooks.beep) hooks.beep();
    return failed;
}

ReportSelection parseReportSelection(const QString& list) {
    ReportSelection selection;
    QStringList numbers;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        bool number = false;
        // What counts here is whether the entry parses as an integer: 99 joins the numbers and is
        // refused later by parseReportList. An entry 13 is therefore a box, not a file 13.rpt.
        entry.toInt(&number);
        if (number || entry.compare(QStringLiteral("todos"), Qt::CaseInsensitive) == 0) {
            numbers << entry;
            continue;
        }
        QString name = entry;
        if (!name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
            name += QStringLiteral(".rpt");
        // The check runs on the completed name, before it is compared or stored, so that templates
        // holds plain file names.
        if (const QString problem = plainFileNameProblem(name); !problem.isEmpty())
            throw store::Error(QStringLiteral("Modelo de relatório inválido: %1.").arg(problem));
        const ProcessingReport* box = nullptr;
        for (const ProcessingReport& r : processingReports())
            if (name.compare(QString::fromUtf8(r.templateName), Qt::CaseInsensitive) == 0) box = &r;
        // A box's template becomes its number: "stat_3a,10" yields 10 twice here and one box in
        // the end. Other names keep the order given, and a repeat that differs in case alone is
        // dropped.
        if (box) {
            numbers << QString::number(box->n);
        } else if (!selection.templates.contains(name, Qt::CaseInsensitive)) {
            selection.templates << name;
        }
    }
    // With names alone this is skipped and boxes stays empty. With nothing at all, as for ",,",
    // parseReportList still runs on an empty text so that its error for an empty list is thrown.
    if (!numbers.isEmpty() || selection.templates.isEmpty())
        for (const int n : parseReportList(numbers.join(u',')))
            if (std::find(selection.boxes.begin(), selection.boxes.end(), n) ==
                selection.boxes.end())
                selection.boxes.push_back(n);
    return selection;
}

std::vector<int> parseReportList(const QString& list) {
    std::vector<int> out;
    if (list.trimmed().compare(QStringLiteral("todos"), Qt::CaseInsensitive) == 0) {
        for (const ProcessingReport& r : processingReports()) out.push_back(r.n);
        return out;
    }
    QStringList known;
    for (const ProcessingReport& r : processingReports()) known << QString::number(r.n);
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        if (part.trimmed().compare(QStringLiteral("todos"), Qt::CaseInsensitive) == 0) {
            for (const ProcessingReport& r : processingReports())
                if (std::find(out.begin(), out.end(), r.n) == out.end()) out.push_back(r.n);
            continue;
        }
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || !processingReport(n))
            throw store::Error(
                QStringLiteral("\"%1\" não é um relatório do processamento; use %2 ou todos.")
                    .arg(part.trimmed(), known.join(u',')));
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    if (out.empty())
        throw store::Error(QStringLiteral("A lista de relatórios está vazia; use %1 ou todos.")
                               .arg(known.join(u',')));
    return out;
}

}  // namespace reports
