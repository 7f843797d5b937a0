// The phone form's submissions imported back from the exports of ODK Central (a .zip of the main
// CSV and the repeat's CSV joined by KEY / PARENT_KEY, or its folder) and of KoboToolbox (an XLSX
// of a main sheet and the repeat's sheet joined by _index / _parent_index), laid out as each tool
// publishes them: headers with their date, crew, coordinates and vegetation type, trees with the
// other-code answer, a submission without trees, one edited twice, each submission imported
// once, and a bad tree named by its submission with nothing written.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>

#include "fielddata/form_exports.h"
#include "fielddata/form_import.h"
#include "fielddata/strata_register.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/table_scan.h"
#include "support/population_fixture.h"
#include "support/zip_package.h"

namespace {

using testsupport::TempFolder;

const QByteArray centralMain =
    "SubmissionDate,up,data,equipe,coordenadas-Latitude,coordenadas-Longitude,"
    "coordenadas-Altitude,coordenadas-Accuracy,fisionomia,meta-instanceID,KEY,SubmitterID,"
    "SubmitterName,AttachmentsPresent,AttachmentsExpected,Status,ReviewState,DeviceID,Edits,"
    "FormVersion\n"
    "2026-11-03T18:01:02.000Z,12,2026-11-03,Maria das Graças,-3.0345,-54.95125,120,4.5,"
    "Terra_firme,uuid:aaa,uuid:aaa,5,coletor,0,0,,,collect:x,0,202611010800\n"
    // Edited twice: its instanceID is the last version's, KEY the submission's own.
    "2026-11-04T12:00:00.000Z,13,2026-11-04,José Ribamar,,,,,Várzea_alta,uuid:bbb-v3,uuid:bbb,"
    "5,coletor,0,0,,edited,collect:x,2,202611010800\n"
    // Measured and found without a tree: the repeat has no row of it.
    "2026-11-04T15:00:00.000Z,14,2026-11-04,José Ribamar,-3.5,-55,,,Terra_firme,uuid:ccc,"
    "uuid:ccc,5,coletor,0,0,,,collect:x,0,202611010800\n";
const QByteArray centralTrees =
    "n,us,piq,codigo,codigo_outro,cap,altura,ql,obs,PARENT_KEY,KEY\n"
    "1,1,1,CED,,62.5,12,1,,uuid:aaa,uuid:aaa/arvore[1]\n"
    "2,2,1,outro_codigo,JAT,48,,2,\"oca, marcada\",uuid:aaa,uuid:aaa/arvore[2]\n"
    "1,1,1,AND,,101.25,15.5,1,,uuid:bbb,uuid:bbb/arvore[1]\n";

QMap<QString, QString> header(const QString& pop, const QString& number) {
    store::Database db(store::fileIn(pop, "arboreal.mdb"));
    const QStringList fields = {"Número", "Data",  "Responsável", "Fisionomia", "Lat_g",  "Lat_m",
                                "Lat_s",  "Lat_o", "Long_g",      "Long_m",     "Long_s", "Long_o"};
    QMap<QString, QString> out;
    store::scanTable(db, "Cab_Amostra", fields, [&](qint64, const std::vector<QVariant>& v) {
        if (v[0].toString() != number) return;
        for (int i = 1; i < fields.size(); ++i)
            if (!v[size_t(i)].toString().isEmpty()) out[fields[i]] = v[size_t(i)].toString();
    });
    return out;
}

QStringList trees(const QString& pop, const QString& number) {
    const QString path = store::fileIn(pop, number + ".mdb");
    if (!QFile::exists(path)) return {"(sem arquivo)"};
    store::Database db(path);
    QStringList out;
    store::scanTable(db, "0", {"Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Observações"},
                     [&](qint64, const std::vector<QVariant>& v) {
                         QStringList cells;
                         for (const QVariant& c : v) cells << c.toString();
                         out << cells.join('|');
                     });
    return out;
}

QString populationWithRegister(const TempFolder& tmp) {
    const QString pop = testsupport::createPopulation(tmp.path());
    testsupport::setVariables(pop, {{"Nro_US", 4}});
    fielddata::replaceStrata(store::Population(pop),
                             {{"Tapajós", "Terra firme", 100}, {"Tapajós", "Várzea alta", 50}});
    return pop;
}

void expectTheExportsSubmissions(const QString& pop) {
    EXPECT_EQ(header(pop, "0012"), (QMap<QString, QString>{{"Data", "03/11/2026"},
                                                           {"Responsável", "Maria das Graças"},
                                                           {"Fisionomia", "Terra firme"},
                                                           {"Lat_g", "3"},
                                                           {"Lat_m", "2"},
                                                           {"Lat_s", "4,2"},
                                                           {"Lat_o", "S"},
                                                           {"Long_g", "54"},
                                                           {"Long_m", "57"},
                                                           {"Long_s", "4,5"},
                                                           {"Long_o", "W"}}));
    EXPECT_EQ(trees(pop, "0012"),
              QStringList({"1|1|1|CED|62.5|12|1|", "2|2|1|JAT|48||2|oca, marcada"}));
    EXPECT_EQ(header(pop, "0013").value("Fisionomia"), "Várzea alta");
    EXPECT_FALSE(header(pop, "0013").contains("Lat_g"));  // no geopoint: no coordinates
    EXPECT_EQ(trees(pop, "0013"), QStringList({"1|1|1|AND|101.25|15.5|1|"}));
    EXPECT_EQ(header(pop, "0014").value("Lat_o"), "S");
    EXPECT_EQ(trees(pop, "0014"), QStringList());  // a file without trees
}

TEST(FormExportImport, OdkCentralZipAndFolderGiveHeadersAndTreesOnce) {
    TempFolder tmp;
    const QString zipPath = tmp.file("inventario_pop_01.zip");
    testsupport::writeZip(zipPath, {{"inventario_pop_01.csv", centralMain},
                                    {"inventario_pop_01-arvore.csv", centralTrees},
                                    {"media/foto.jpg", "jpeg"}});
    const QString pop = populationWithRegister(tmp);
    const fielddata::FormImportSummary first =
        fielddata::importFormExport(store::Population(pop), zipPath);
    EXPECT_EQ(first.tool, "ODK Central");
    EXPECT_EQ(first.added, 3);
    EXPECT_EQ(first.trees.trees, 3);
    expectTheExportsSubmissions(pop);

    // The same export again adds nothing.
    const fielddata::FormImportSummary again =
        fielddata::importFormExport(store::Population(pop), zipPath);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.known, 3);
    EXPECT_TRUE(again.text().contains("Nenhuma submissão nova")) << again.text().toStdString();
    EXPECT_EQ(trees(pop, "0012").size(), 2);

    // A later export, unzipped into a folder, adds only its new submission.
    const QString folder = tmp.file("exportacao");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile main(folder + "/inventario_pop_01.csv");
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write(centralMain +
               "2026-11-05T10:00:00.000Z,15,2026-11-05,Maria,,,,,Terra_firme,uuid:ddd,uuid:ddd,5,"
               "c,0,0,,,x,0,1\n");
    main.close();
    QFile repeat(folder + "/inventario_pop_01-arvore.csv");
    ASSERT_TRUE(repeat.open(QIODevice::WriteOnly));
    repeat.write(centralTrees + "7,3,2,CED,,80,,3,,uuid:ddd,uuid:ddd/arvore[1]\n");
    repeat.close();
    const fielddata::FormImportSummary later =
        fielddata::importFormExport(store::Population(pop), folder);
    EXPECT_EQ(later.added, 1);
    EXPECT_EQ(later.known, 3);
    EXPECT_EQ(trees(pop, "0012").size(), 2);
    EXPECT_EQ(trees(pop, "0015"), QStringList({"7|3|2|CED|80||3|"}));
}

TEST(FormExportImport, KoboToolboxWorkbookGivesTheSameHeadersAndTrees) {
    TempFolder tmp;
    const QString path = tmp.file("kobo.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* main = workbook_add_worksheet(wb, "Inventário florestal — Faz");
    const char* mainHeader[] = {"start",
                                "up",
                                "data",
                                "equipe",
                                "coordenadas",
                                "_coordenadas_latitude",
                                "_coordenadas_longitude",
                                "_coordenadas_altitude",
                                "_coordenadas_precision",
                                "fisionomia",
                                "meta/instanceID",
                                "meta/rootUuid",
                                "_id",
                                "_uuid",
                                "_submission_time",
                                "_validation_status",
                                "_index"};
    for (int c = 0; c < 17; ++c) worksheet_write_string(main, 0, c, mainHeader[c], nullptr);
    struct MainRow {
        double up;
        const char *date, *crew, *point, *lat, *lon, *stratum, *instance, *root, *uuid;
        double index;
    };
    const MainRow rows[] = {
        {12, "2026-11-03", "Maria das Graças", "-3.0345 -54.95125 120 4.5", "-3.0345", "-54.95125",
         "Terra_firme", "uuid:aaa", "", "aaa", 1},
        {13, "2026-11-04", "José Ribamar", "", "", "", "Várzea_alta", "uuid:bbb-v3", "uuid:bbb",
         "bbb-v3", 2},
        {14, "2026-11-04", "José Ribamar", "-3.5 -55 0 0", "-3.5", "-55", "Terra_firme", "uuid:ccc",
         "", "ccc", 3},
    };
    for (int r = 0; r < 3; ++r) {
        const MainRow& m = rows[r];
        worksheet_write_string(main, r + 1, 0, "2026-11-03T08:00:00", nullptr);
        worksheet_write_number(main, r + 1, 1, m.up, nullptr);
        worksheet_write_string(main, r + 1, 2, m.date, nullptr);
        worksheet_write_string(main, r + 1, 3, m.crew, nullptr);
        if (*m.point) worksheet_write_string(main, r + 1, 4, m.point, nullptr);
        if (*m.lat) worksheet_write_number(main, r + 1, 5, QString(m.lat).toDouble(), nullptr);
        if (*m.lon) worksheet_write_number(main, r + 1, 6, QString(m.lon).toDouble(), nullptr);
        worksheet_write_string(main, r + 1, 9, m.stratum, nullptr);
        worksheet_write_string(main, r + 1, 10, m.instance, nullptr);
        if (*m.root) worksheet_write_string(main, r + 1, 11, m.root, nullptr);
        worksheet_write_number(main, r + 1, 12, 100 + r, nullptr);
        worksheet_write_string(main, r + 1, 13, m.uuid, nullptr);
        worksheet_write_number(main, r + 1, 16, m.index, nullptr);
    }
    lxw_worksheet* rep = workbook_add_worksheet(wb, "arvore");
    const char* treeHeader[] = {"arvore/n",         "arvore/us",           "arvore/piq",
                                "arvore/codigo",    "arvore/codigo_outro", "arvore/cap",
                                "arvore/altura",    "arvore/ql",           "arvore/obs",
                                "_index",           "_parent_table_name",  "_parent_index",
                                "_submission__uuid"};
    for (int c = 0; c < 13; ++c) worksheet_write_string(rep, 0, c, treeHeader[c], nullptr);
    struct TreeRow {
        double n, us, piq;
        const char *code, *other;
        double cap, height;
        double ql;
        const char* obs;
        double parent;
    };
    const TreeRow trees_[] = {{1, 1, 1, "CED", "", 62.5, 12, 1, "", 1},
                              {2, 2, 1, "outro_codigo", "JAT", 48, -1, 2, "oca, marcada", 1},
                              {1, 1, 1, "AND", "", 101.25, 15.5, 1, "", 2}};
    for (int r = 0; r < 3; ++r) {
        const TreeRow& t = trees_[r];
        worksheet_write_number(rep, r + 1, 0, t.n, nullptr);
        worksheet_write_number(rep, r + 1, 1, t.us, nullptr);
        worksheet_write_number(rep, r + 1, 2, t.piq, nullptr);
        worksheet_write_string(rep, r + 1, 3, t.code, nullptr);
        if (*t.other) worksheet_write_string(rep, r + 1, 4, t.other, nullptr);
        worksheet_write_number(rep, r + 1, 5, t.cap, nullptr);
        if (t.height >= 0) worksheet_write_number(rep, r + 1, 6, t.height, nullptr);
        worksheet_write_number(rep, r + 1, 7, t.ql, nullptr);
        if (*t.obs) worksheet_write_string(rep, r + 1, 8, t.obs, nullptr);
        worksheet_write_number(rep, r + 1, 9, r + 1, nullptr);
        worksheet_write_string(rep, r + 1, 10, "Inventário", nullptr);
        worksheet_write_number(rep, r + 1, 11, t.parent, nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    EXPECT_TRUE(fielddata::isFormExport(path));
    const QString pop = populationWithRegister(tmp);
    const fielddata::FormImportSummary summary =
        fielddata::importFormExport(store::Population(pop), path);
    EXPECT_EQ(summary.tool, "KoboToolbox");
    EXPECT_EQ(summary.added, 3);
    expectTheExportsSubmissions(pop);
    EXPECT_EQ(fielddata::importFormExport(store::Population(pop), path).added, 0);
}

QMap<QString, QByteArray> fingerprint(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::ReadOnly);
        out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

TEST(FormExportImport, ABadTreeIsNamedByItsSubmissionAndNothingIsWritten) {
    TempFolder tmp;
    const QString zipPath = tmp.file("campo.zip");
    QByteArray bad = centralTrees;
    bad.replace("1,1,1,AND,,101.25", "1,9,1,AND,,101.25");  // sub-plot 9 of 4
    testsupport::writeZip(zipPath, {{"campo.csv", centralMain}, {"campo-arvore.csv", bad}});
    const QString pop = populationWithRegister(tmp);
    const auto before = fingerprint(pop);
    try {
        fielddata::importFormExport(store::Population(pop), zipPath);
        FAIL() << "a subparcela fora do delineamento foi importada";
    } catch (const store::Error& e) {
        EXPECT_TRUE(
            e.message().contains("campo-arvore.csv, linha 4 (submissão uuid:bbb, UP 13, "
                                 "árvore 1), coluna US"))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("nada foi gravado")) << e.message().toStdString();
    }
    EXPECT_EQ(fingerprint(pop), before);

    // A repeat row whose submission is not in the main file: not an export of this form.
    testsupport::writeZip(zipPath,
                          {{"campo.csv", centralMain},
                           {"campo-arvore.csv", centralTrees + "1,1,1,CED,,50,,1,,uuid:zzz,k\n"}});
    try {
        fielddata::readFormExport(zipPath);
        FAIL() << "uma árvore sem submissão foi aceita";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("uuid:zzz")) << e.message().toStdString();
    }

    // Nor is it taken for a tree of a rejected submission whose key merely begins like its own.
    testsupport::writeZip(
        zipPath,
        {{"campo.csv", centralMain + "2026-11-06T10:00:00.000Z,16,2026-11-06,Maria,,,,,Terra_firme,"
                                     "uuid:zzz9,uuid:zzz9,5,c,0,0,,rejected,x,0,1\n"},
         {"campo-arvore.csv", centralTrees + "1,1,1,CED,,50,,1,,uuid:zzz9,k9\n"
                                             "1,1,1,CED,,50,,1,,uuid:zzz,k\n"}});
    try {
        fielddata::readFormExport(zipPath);
        FAIL() << "uma árvore sem submissão foi deixada de fora em silêncio";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("submissão uuid:zzz,")) << e.message().toStdString();
    }
}

}  // namespace
