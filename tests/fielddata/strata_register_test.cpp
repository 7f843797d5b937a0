// The register of vegetation types: sheets read as users save them, every bad row told with
// nothing taken, the register replaced all or nothing, the headers' strata.

#include "fielddata/strata_register.h"

#include <gtest/gtest.h>

#include <QFile>

#include "store/error.h"
#include "support/population_fixture.h"

namespace {

QString writeSheet(const testsupport::TempFolder& dir, const QByteArray& bytes) {
    const QString path = dir.file("estratos.csv");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const store::Error& e) {
        return e.message();
    }
    return {};
}

TEST(StrataRegister, SheetsAsSpreadsheetsSaveThem) {
    testsupport::TempFolder dir;
    struct Case {
        QByteArray bytes;
        double second;
    };
    for (const Case& c :
         {Case{"Bacia;Fisionomia;\xc3\x81rea (ha)\r\nTapaj\xc3\xb3s;Terra "
               "firme;6000\r\n;V\xc3\xa1rzea;"
               "4500,5\r\n",
               4500.5},
          Case{"AREA,fisionomia\n6000,Terra firme\n4500.25,V\xc3\xa1rzea\n", 4500.25}}) {
        const auto strata = fielddata::readStrataSheet(writeSheet(dir, c.bytes));
        ASSERT_EQ(strata.size(), 2u);
        EXPECT_EQ(strata[0].name, QStringLiteral("Terra firme"));
        EXPECT_EQ(strata[1].name, QStringLiteral("Várzea"));
        EXPECT_DOUBLE_EQ(strata[0].area, 6000);
        EXPECT_DOUBLE_EQ(strata[1].area, c.second);
    }
}

TEST(StrataRegister, EveryBadRowIsToldAndNothingTaken) {
    testsupport::TempFolder dir;
    const QString pop = testsupport::createPopulation(dir.path());
    fielddata::replaceStrata(store::Population(pop), {{"", "Densa", 10}, {"", "Aberta", 5}});
    const QString sheet = writeSheet(
        dir,
        "Fisionomia;\xc3\x81rea\r\nDensa;1\r\n DENSA ;2\r\nBaixio;0\r\n;3\r\nIgap\xc3\xb3;x\r\n");
    const QString m = messageOf([&] {
        fielddata::replaceStrata(store::Population(pop), fielddata::readStrataSheet(sheet));
    });
    for (const char* told : {"não foi importada", "linha 6: a área \"x\" não é um número",
                             "\"DENSA\" aparece duas vezes no cadastro (registros 1 e 2)",
                             "A área da fisionomia \"Baixio\" (registro 3) deve ser maior que zero",
                             "O registro 4 do cadastro de fisionomias não tem o nome"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(told))) << told << "\n" << m.toStdString();
    EXPECT_EQ(fielddata::readStrata(store::Population(pop)).size(), 2u);
    // A sheet without the columns is named as such.
    EXPECT_TRUE(messageOf([&] {
                    fielddata::readStrataSheet(writeSheet(dir, "Nome;Valor\r\na;1\r\n"));
                }).contains("não tem as colunas"));
    // A register with a fault is not written either.
    EXPECT_FALSE(messageOf([&] {
                     fielddata::replaceStrata(store::Population(pop), {{"", "X", -1}});
                 }).isEmpty());
    const auto kept = fielddata::readStrata(store::Population(pop));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].name, QStringLiteral("Aberta"));
}

TEST(StrataRegister, AreaNoteAndHeaderStrata) {
    EXPECT_TRUE(fielddata::strataAreaNote({{"", "A", 60}, {"", "B", 40.004}}, 100).isEmpty());
    EXPECT_TRUE(fielddata::strataAreaNote({{"", "A", 60}, {"", "B", 41}}, 100)
                    .contains(QStringLiteral("(101,00 ha) difere da área da população (Area_Pop, "
                                             "100,00 ha) em 1,00 ha")));
    testsupport::TempFolder dir;
    const QString pop = testsupport::createPopulation(dir.path());
    testsupport::addHeader(pop, "0001", {{"Fisionomia", " Densa "}});
    testsupport::addHeader(pop, "0002");
    EXPECT_EQ(fielddata::headerStrata(store::Population(pop), {"0002", "0001", "0009"}),
              (QStringList{"", "Densa", ""}));
}

}  // namespace
