#pragma once

// The sample number (Número of a header): four digits, zero-padded ("0043"). It also names the
// unit's tree database, so a number that cannot be a file name is refused before any file is
// opened or created.

#include <QString>

namespace store {
class DataSource;
}

namespace fielddata {

// The number as the header keeps it: blanks taken off; one to three characters are left-padded
// with zeros to four ("43" gives "0043"); an empty text or one of four or more characters stays
// as it is without its blanks.
QString padSampleNumber(const QString& text);

// The number of the unit after the one numbered `lastNumber`: its leading number plus one,
// rounded to a whole number (halves to the even one) and padded. A number that does not begin
// with a digit reads as 0, so the next is "0001". Computed in double precision: "32767" gives
// "32768", "9999" gives "10000".
QString nextSampleNumber(const QString& lastNumber);

// Why this number (trimmed) may not name a unit's database file; empty when it may.
QString sampleNumberRefusal(const QString& number);
// Throws a store::Error with the reason when the number may not name a file.
void requireFileSampleNumber(const QString& number);

// A new sample unit in the header table of `headers` (Data1 over Cab_Amostra): numbered on
// from the last header in table order ("0001" when there is none), stored at once with every
// other field empty, and made the current header. Returns its number.
QString addSampleUnit(store::DataSource& headers);

}  // namespace fielddata
