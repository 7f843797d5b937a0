#include "export/population_export.h"

#include <QDir>
#include <memory>

#include "export/csv_output.h"
#include "export/sheets.h"
#include "export/xlsx_output.h"

namespace spreadsheet {

namespace {

// One entry ties a sheet's names to the function that writes it; adding an entry is enough to
// export it, list it and count it in the progress.
struct SheetKind {
    const char* name;      // in the workbook
    const char* fileStem;  // of its CSV file
    bool result;           // from the results of a processing run
    void (*write)(const ExportSource&, SheetOutput&);
};

// The sheets in the order of the workbook.
const std::vector<SheetKind>& sheetKinds() {
    static const std::vector<SheetKind> kinds{
        {"Resumo", "resumo", true, writeSummarySheet},
        {"Espécies", "especies", true, writeSpeciesSheet},
        {"Classes de DAP", "classes_dap", true, writeDapClassSheet},
        {"Fitossociologia", "fitossociologia", true, writePhytosociologySheet},
        {"Distribuição", "distribuicao", true, writeDistributionSheet},
        {"Suficiência", "suficiencia", true, writeSufficiencySheet},
        {"Unidades", "unidades", false, writeUnitSheet},
        {"Árvores", "arvores", false, writeTreeSheet},
        {"Cadastro", "cadastro", false, writeRegisterSheet},
        // Results, after the field data: the sheets before keep their places.
        {"Estratos", "estratos", true, writeStrataSheet},
        {"Estoque comercial", "estoque_comercial", true, writeCommercialStockSheet},
        {"Carbono", "carbono", true, writeCarbonSheet},
    };
    return kinds;
}

}  // namespace

QStringList sheetNames() {
    QStringList names;
    for (const SheetKind& k : sheetKinds()) names << QString::fromUtf8(k.name);
    return names;
}

ExportResult writeSheets(const store::Population& population, SheetOutput& out,
                         const host::ProgressFn& progress) {
    ExportSource source = readExportSource(population);
    ExportResult result;
    const auto& kinds = sheetKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const SheetKind& k = kinds[i];
        const QString name = QString::fromUtf8(k.name);
        if (k.result && !source.processed) {
            result.leftOut << name;
            continue;
        }
        source.sheetProgress = [&](long long done, long long total) {
            if (progress && total > 0)
                progress(
                    host::progressValue(qint64(i) * total + done, qint64(kinds.size()) * total));
        };
        out.begin(name, QString::fromUtf8(k.fileStem));
        k.write(source, out);
        out.end();
        result.sheets << name;
        if (progress) progress(host::progressValue(qint64(i + 1), qint64(kinds.size())));
    }
    return result;
}

ExportResult exportPopulation(const store::Population& population, Format format,
                              const QString& target, const host::ProgressFn& progress) {
    std::unique_ptr<SheetOutput> out;
    if (format == Format::Xlsx)
        out = std::make_unique<XlsxOutput>(target);
    else
        out = std::make_unique<CsvOutput>(target);
    ExportResult result = writeSheets(population, *out, progress);
    result.files = out->commit();
    return result;
}

QString exportMessage(const ExportResult& r) {
    QStringList files;
    for (const QString& f : r.files) files << QDir::toNativeSeparators(f);
    QString text =
        (r.files.size() == 1 ? QStringLiteral("Gravado: %1") : QStringLiteral("Gravados: %1"))
            .arg(files.join(QStringLiteral(", ")));
    text += QStringLiteral("\nPlanilhas: %1.").arg(r.sheets.join(QStringLiteral(", ")));
    if (!r.leftOut.isEmpty())
        text += QStringLiteral(
                    "\nA população ainda não foi processada: as planilhas de "
                    "resultados (%1) ficaram de fora. Processe a população para "
                    "incluí-las.")
                    .arg(r.leftOut.join(QStringLiteral(", ")));
    return text;
}

}  // namespace spreadsheet
