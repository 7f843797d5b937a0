#pragma once

// Population folders under the application folder: their names, the scan that lists them and
// the creation of a new one from the templates.

#include <QString>
#include <QStringList>

namespace workspace {

constexpr int maxPopulations = 99;

// "Pop_01" … "Pop_99".
QString populationFolderName(int number);
// The parent folder, "/", the folder name.
QString populationFolderPath(const QString& parent, int number);

// Pop_01, Pop_02, … under `parent`, stopping at the first number that does not exist: folders
// after a gap are not listed.
QStringList scanPopulations(const QString& parent);

// Creates the first free population folder under `parent` with a copy of every template of
// `appFolder`'s Ori/ and Rel/, in the order of the copy list, and returns its path; an empty
// string when all 99 exist (nothing is created). The folder is built under a temporary name
// and renamed at the end (see NewPopulation): a creation that fails halfway (a missing
// template, a full disk, the process killed) leaves no Pop_NN behind, and a failure throws an
// Error naming the file.
QString createPopulation(const QString& appFolder, const QString& parent);

}  // namespace workspace
