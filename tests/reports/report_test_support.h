#pragma once

// Helpers of the report tests: a sink that records what it receives, templates and result
// records written straight into a population made from the built templates.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "reports/report_engine.h"
#include "store/population_db.h"

namespace reporttest {

// The fonts of a report need a GUI application (offscreen in the tests), made once.
inline QGuiApplication& gui() {
    static int argc = 1;
    static char name[] = "test_reports";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

struct RecordingSink : reports::ReportSink {
    std::vector<reports::RenderedReport> reports;
    QStringList* log = nullptr;  // "print <template>" lines, when a shared log is wanted
    void print(const reports::RenderedReport& r) override {
        reports.push_back(r);
        if (log) *log << QStringLiteral("print ") + r.name;
    }
    QStringList names() const {
        QStringList n;
        for (const auto& r : reports) n << r.name;
        return n;
    }
};

inline void writeTemplate(const QString& population, const QString& name, const QString& text) {
    QFile f(population + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Adds a record to a table of a population database: field/value pairs.
inline void addRecord(const QString& population, const QString& file, const QString& table,
                      const QList<QPair<QString, QVariant>>& fields) {
    store::Database db(store::fileIn(population, file));
    store::RecordSet r(db, table);
    r.addNew();
    for (const auto& [field, value] : fields) r.setValue(field, value);
    r.update();
}

inline void setTitle(const QString& population, const QString& heading) {
    store::Database db(store::fileIn(population, QStringLiteral("titulo.mdb")));
    store::RecordSet r(db, QStringLiteral("Tit"));
    r.edit();
    r.setValue(QStringLiteral("a"), heading);
    r.update();
}

inline QString renderText(const QString& population, const QString& templateName,
                          const QString& dataFile0 = {}) {
    reports::ReportRequest request;
    request.population = store::Population(population);
    request.templateName = templateName;
    request.dataFile0 = dataFile0;
    return reports::renderReport(request).html();
}

}  // namespace reporttest
