#pragma once

// What opening the processing screen does besides showing it: the list of the population's
// primary units (Num_UP), captured for the runs that follow, and the heading line of the
// printed results in the title table.

#include <QString>
#include <QStringList>

#include "store/population.h"

namespace stats {

// The processing screen's caption before and after it is opened.
inline const QString processingCaption =
    QStringLiteral(" Análise Volumétrica, de Frequência e Área Basal ");
inline const QString processingCaptionOpened = QStringLiteral(
    " Análise Volumétrica, de Frequência e Área Basal - Geral para toda a área inventariada");

// Num_UP: the Número of every header of Cab_Amostra, as stored, in the table's own order (any
// number of them; a header without a number gives an empty entry, which the run refuses).
QStringList sampleUnitNumbers(const store::Population& population);

// An entry of List1: the population folder, "/", the sample number.
QString unitListEntry(const store::Population& population, const QString& sampleNumber);
// Label4(2): the count with the sign position of a non-negative number, then " UP" (" 25 UP").
QString unitCountCaption(int count);
// The heading line: "População processada: " and the population's identification (Text11).
QString processingTitle(const QString& areaNome);

// Writes the heading line into field `a` of the first record of titulo.mdb `Tit`; a table
// without a record gets one.
void writeProcessingTitle(const store::Population& population, const QString& areaNome);

// Opening the screen: the primary units are read, then the heading line is written.
QStringList openProcessingScreen(const store::Population& population, const QString& areaNome);

}  // namespace stats
