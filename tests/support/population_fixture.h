#pragma once

// Test support: temporary folders and populations made from the built templates (Ori/, Rel/
// of the build's application folder).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <vector>

namespace testsupport {

QString appFolder();       // the build's application folder (programs, Ori/, Rel/, arj/)
QString fixturesFolder();  // shared fixtures (older Jet files)
// Why the tests that read the shared fixtures cannot run: the missing folder named; empty when
// it is there. A project cloned alone has no fixtures beside it; CI always has them.
QString missingFixtures();

// A folder removed at the end of the test.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Creates the next population folder (Pop_01, Pop_02, …) under `parent` from the templates of
// the build's application folder and returns its path.
QString createPopulation(const QString& parent);

// One tree record; null fields are given as an invalid QVariant.
struct Tree {
    QVariant n, us, piq, codigo, cap, hCom, ql, observacoes;
};

// Adds headers (Cab_Amostra records with only Número set, unless more fields are given).
void addHeader(const QString& population, const QString& number,
               const QList<QPair<QString, QVariant>>& fields = {});
// Tree number 1 with a code, a circumference and a height: the trees the measures work on.
inline Tree codedTree(QVariant code, QVariant cap, QVariant height) {
    Tree t;
    t.n = 1;
    t.codigo = std::move(code);
    t.cap = std::move(cap);
    t.hCom = std::move(height);
    return t;
}

// Fields of one record, by name.
using Fields = QList<QPair<QString, QVariant>>;
// Creates (from amostra.mdb) or extends the sample unit's database with these records, in one
// transaction.
void addUnitRecords(const QString& population, const QString& number,
                    const std::vector<Fields>& records);
// Creates (from amostra.mdb) or extends the sample unit's database with these trees.
void addTrees(const QString& population, const QString& number, const std::vector<Tree>& trees);
// Renames the unit's database to the number and ".MDB", a name that differs from the usual
// one in letter case only (as files copied from other systems arrive); returns the new path.
QString upperCaseUnitFile(const QString& population, const QString& number);
// Adds species to the register.
void addSpecies(const QString& population, const QString& code, const QString& commonName,
                const QString& scientificName = {});
// Sets fields of the one processing-variables record.
void setVariables(const QString& population, const QList<QPair<QString, QVariant>>& fields);

}  // namespace testsupport

// Skips the current GoogleTest test when the shared fixtures are missing, naming the folder.
#define SKIP_WITHOUT_FIXTURES()                                                 \
    do {                                                                        \
        if (const QString why = testsupport::missingFixtures(); !why.isEmpty()) \
            GTEST_SKIP() << why.toStdString();                                  \
    } while (false)
