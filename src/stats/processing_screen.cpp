#include "stats/processing_screen.h"

#include "store/population_db.h"
#include "store/population_units.h"

namespace stats {

QStringList sampleUnitNumbers(const QString& populationFolder) {
    // The unit files are checked when the run starts.
    return store::headerNumbers(populationFolder);
}

QString unitListEntry(const QString& populationFolder, const QString& sampleNumber) {
    return populationFolder + u'/' + sampleNumber;
}

QString unitCountCaption(int count) {
    return u' ' + QString::number(count) + QStringLiteral(" UP");
}

QString processingTitle(const QString& areaNome) {
    return QStringLiteral("População processada: ") + areaNome;
}

void writeProcessingTitle(const QString& populationFolder, const QString& areaNome) {
    store::Database db(store::fileIn(populationFolder, QStringLiteral("titulo.mdb")));
    store::RecordSet title(db, QStringLiteral("Tit"));
    if (title.eof())
        title.addNew();
    else
        title.edit();
    title.setValue(QStringLiteral("a"), processingTitle(areaNome));
    title.update();
}

QStringList openProcessingScreen(const QString& populationFolder, const QString& areaNome) {
    QStringList numbers = sampleUnitNumbers(populationFolder);
    writeProcessingTitle(populationFolder, areaNome);
    return numbers;
}

}  // namespace stats
