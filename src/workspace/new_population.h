#pragma once

// A new population folder that appears complete or not at all: it is built under a temporary
// name beside the population folders (a name the scan never lists) and renamed to the first
// free "Pop_NN" only when everything is in it. Creation and migration both build through it.
// While it is built, the lock file beside it, "<temporary name>.criando" (flock, with the
// process id), tells that a running program holds it: taken before the folder is made and given
// up after its rename, so that a hidden folder is never without a held lock while its program
// runs. One left unlocked by a kill is removed by the next creation, migration or start of the
// window.

#include <QString>

namespace workspace {

class NewPopulation {
public:
    // Creates the temporary folder under `parent` with a copy of every template of
    // `appFolder`'s Ori/ and Rel/, in the order of the copy list. Throws an Error naming the
    // folder or file when that fails; nothing is left behind.
    NewPopulation(const QString& appFolder, const QString& parent);
    // Removes the temporary folder unless finish() renamed it.
    ~NewPopulation();
    NewPopulation(const NewPopulation&) = delete;
    NewPopulation& operator=(const NewPopulation&) = delete;

    // The folder being built: fill it through this path.
    const QString& path() const { return path_; }

    // Renames the folder to the first free Pop_01 … Pop_99 under the parent and returns the
    // new path; an empty string when all 99 exist (the folder is then removed on destruction).
    QString finish();

private:
    QString parent_;
    QString path_;
    int lock_ = -1;  // the folder's lock file, held while it is built
    bool finished_ = false;
};

// Removes the hidden folders of creations and migrations that were killed before they ended
// (".Pop_nova-…" under `parent`): those whose lock no running program holds (the lock beside
// the folder, or the ".criando" inside it of folders made by earlier versions), and the locks
// left without a folder. Returns how many folders were removed; a folder that cannot be removed
// is left for the next time.
int removeAbandonedNewPopulations(const QString& parent);

// The first Pop_NN under `parent` that does not exist; 0 when all 99 do.
int firstFreePopulationNumber(const QString& parent);

}  // namespace workspace
