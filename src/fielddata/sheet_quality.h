#pragma once

// Trees of a field sheet without quality, counted before the import so that the window can ask
// which quality they receive: the import refuses them otherwise (the processing would leave
// them out).

#include <QString>

namespace fielddata {

// The rows of the sheet with a unit and an empty quality (QL, or no quality column at all); 0
// when the sheet cannot be read (the import itself then says what is wrong with it).
// `sheetName` is the workbook's sheet (the first when empty).
long long sheetTreesWithoutQuality(const QString& sheetPath, const QString& sheetName = {});

}  // namespace fielddata
