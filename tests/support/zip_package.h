#pragma once

// Test support: a zip package of the given files, written by libzip as another program would
// (a workbook laid out by hand, an export of ODK Central).

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace testsupport {

// Writes the package; fails the current test when it cannot.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& files);

}  // namespace testsupport
