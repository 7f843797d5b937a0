#include "reports/empty_report_reason.h"

#include <QFileInfo>
#include <exception>

#include "reports/report_template.h"
#include "store/database.h"
#include "store/population_db.h"
#include "store/record_set.h"

namespace reports {

namespace {

// What fills the tables of a file, by the file's name.
QString filledBy(const QString& file) {
    const QString name = file.toLower();
    if (name == QStringLiteral("fisio.mdb"))
        return QStringLiteral(
            "o cadastro de fisionomias (estratos) ainda não tem registros; "
            "ele é preenchido pelo cadastro de estratos da população");
    if (name == QStringLiteral("arboreal.mdb") || name == QStringLiteral("var.mdb"))
        return QStringLiteral("o cadastro ainda não tem registros");
    return QStringLiteral(
        "a população ainda não foi processada (Relatórios › Volume, "
        "Frequência e Área Basal › Processar)");
}

}  // namespace

QString emptyReportReason(const store::Population& population, const ReportTemplate& tmpl) {
    if (tmpl.databaseFile.isEmpty() || tmpl.table.isEmpty()) return {};
    const QString path = population.file(tmpl.databaseFile);
    if (!QFileInfo(path).isFile()) return {};
    try {
        store::Database db(path);
        if (!db.hasTable(tmpl.table)) return {};
        if (store::RecordSet(db, tmpl.table).recordCount() > 0) return {};
    } catch (const std::exception&) {
        return {};  // the report says what is wrong with the file
    }
    return QStringLiteral("vazio: %1").arg(filledBy(tmpl.databaseFile));
}

}  // namespace reports
