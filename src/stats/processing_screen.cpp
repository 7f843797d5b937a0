#include "stats/processing_screen.h"

#include "store/population_db.h"
#include "store/population_units.h"

namespace stats {

QStringList sampleUnitNumbers(const store::Population& population) {
    // The unit files are checked when the run starts.
    return store::headerNumbers(population);
}

QString unitListEntry(const store::Population& population, const QString& sampleNumber) {
    return population.folder() + u'/' + sampleNumber;
}

QString unitCountCaption(int count) {
    // QString::number puts no space before a non-negative number, so it is added here: 0 gives " 0
    // UP".
    return u' ' + QString::number(count) + QStringLiteral(" UP");
}

QString processingTitle(const QString& areaNome) {
    return QStringLiteral("População processada: ") + areaNome;
}

void writeProcessingTitle(const store::Population& population, const QString& areaNome) {
    store::Database db(population.title());
    store::RecordSet title(db, QStringLiteral("Tit"));
    if (title.eof())
        title.addNew();
    else
        title.edit();
    title.setValue(QStringLiteral("a"), processingTitle(areaNome));
    title.update();
}

QStringList openProcessingScreen(const store::Population& population, const QString& areaNome) {
    QStringList numbers = sampleUnitNumbers(population);
    writeProcessingTitle(population, areaNome);
    return numbers;
}

}  // namespace stats
