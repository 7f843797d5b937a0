#pragma once

// The validation listings of a population's field data: "deb_cab.txt" (headers lacking a
// location field), "deb_am.txt" (tree records lacking a measure) and "deb_fai.txt" (what the
// processing would refuse or quietly drop), written into the population folder, and the
// species-code listing "cod.txt" that the recalculation writes.
//
// The caller points the header source Data1 at Cab_Amostra (and, for the field-data listing, the
// tree source Data2 at temp.mdb) before a listing is written, so that the edits pending in the
// window are stored and no unit file stays open.

#include <QDateTime>
#include <QString>
#include <functional>

#include "host/progress.h"
#include "store/population.h"

namespace reports {

// The moment printed on the time line; tests fix it.
using Clock = std::function<QDateTime()>;
QDateTime systemClock();

// "hh:mm:ss    MM-dd-yyyy" (24-hour clock).
QString listingTimeLine(const QDateTime& when);
inline const QString kRuleLine = QString(34, u'=');

QString headerListingPath(
    const store::Population& population);  // population folder + "/deb_cab.txt"
QString fieldDataListingPath(
    const store::Population& population);                      // population folder + "/deb_am.txt"
QString codeListingPath(const store::Population& population);  // population folder + "/cod.txt"
QString faultListingPath(
    const store::Population& population);  // population folder + "/deb_fai.txt"

// The line of the field-data listing for a unit whose database file is missing.
QString missingUnitLine(const QString& unitFileName);

// Writes "deb_cab.txt" anew from Cab_Amostra of the population's arboreal.mdb and returns its
// path. The headers are read before the file is created; a listing that fails is removed.
QString writeHeaderListing(const store::Population& population, const Clock& clock = systemClock);

// Writes "deb_am.txt" anew: per header, in table order, the banner of its sample unit and the
// gaps of its trees, and returns its path. A unit whose database is missing or cannot be read is
// listed as such and the listing goes on with the next one; `unreadable`, when given, receives
// the message of each unit whose database could not be read.
QString writeFieldDataListing(const store::Population& population, const Clock& clock = systemClock,
                              const host::ProgressFn& progress = {},
                              QStringList* unreadable = nullptr);

// Writes "deb_fai.txt" anew, in the style of "deb_am.txt": per header, the banner of its sample
// unit and the trees the processing would refuse or leave out although they are not missing a
// measure (a US outside 1 to Nro_US, a quality outside 1 to 4, a CAP or height outside the
// limits of the processing variables, a tree number repeated in the unit), and in place of the
// trees a unit number that cannot name a file or a missing unit file. Returns its path. The
// limits are those of the stored processing variables.
QString writeFaultListing(const store::Population& population, const Clock& clock = systemClock,
                          const host::ProgressFn& progress = {});

}  // namespace reports
