#include "store/population.h"

#include <QDir>
#include <mutex>

#include "store/link_guard.h"
#include "store/population_db.h"

namespace store {

struct Population::Listing {
    explicit Listing(const QString& folder) : names(folder) {}
    std::mutex guard;  // FolderNames lists the folder on its first miss
    FolderNames names;
};

Population::Population(const QString& folder)
    : folder_(folder), listing_(std::make_shared<Listing>(folder)) {}

QFileInfo Population::fileInfo(const QString& name) const {
    const std::lock_guard lock(listing_->guard);
    return listing_->names.find(name);
}

QString Population::file(const QString& name) const {
    return fileInfo(name).filePath();
}

QString Population::fileToWrite(const QString& name) const {
    const QString path = file(name);
    refuseSymbolicLink(path);
    return path;
}

QString Population::pathOf(const QString& name) const {
    return QDir(folder_).filePath(name);
}

QFileInfo Population::unitInfo(const QString& trimmedNumber) const {
    if (!sampleNumberProblem(trimmedNumber).isEmpty()) return {};
    return fileInfo(trimmedNumber + names::unitFileSuffix);
}

QString Population::unit(const QString& trimmedNumber) const {
    if (!sampleNumberProblem(trimmedNumber).isEmpty()) return {};
    return file(trimmedNumber + names::unitFileSuffix);
}

}  // namespace store
