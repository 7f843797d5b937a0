#include "workspace/new_population.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "store/error.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"
#include "workspace/template_copy.h"

namespace workspace {

namespace {

const QString hiddenPrefix = QStringLiteral(".Pop_nova-");
const QString lockName = QStringLiteral(".criando");

// The lock of a folder being built: a file beside it, "<folder>.criando", taken (flock) before
// the folder is made and given up only after the folder has its population name, so that no
// hidden folder is ever without a held lock while its program runs.
QString siblingLock(const QString& folder) {
    return folder + lockName;
}

// Whether a running program holds the lock file (flock): a file that is absent or unlocked is
// held by nobody.
bool lockHeld(const QString& lock) {
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// Whether a running program holds the folder: its lock beside it, or the lock file ".criando"
// inside it that folders made by earlier versions of the program carry.
bool held(const QString& folder) {
    return lockHeld(siblingLock(folder)) || lockHeld(QDir(folder).filePath(lockName));
}

// Creates and takes the lock file. False when a cleaning took the new file away before the
// flock held it: such a lock guards a name nobody else sees, so the caller tries another name.
// The flock waits, since a cleaning only tries the lock for a moment.
bool takeLock(const QString& lock, int& fd) {
    const QByteArray name = QFile::encodeName(lock);
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat taken {
    }, named{};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &taken) == 0 &&
        ::lstat(name.constData(), &named) == 0 && taken.st_ino == named.st_ino &&
        taken.st_dev == named.st_dev)
        return true;
    ::close(fd);
    fd = -1;
    return false;
}

}  // namespace

int removeAbandonedNewPopulations(const QString& parent) {
    int removed = 0;
    const QDir dir(parent);
    const QStringList names = dir.entryList({hiddenPrefix + QStringLiteral("*")},
                                            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        if (held(folder)) continue;
        if (QDir(folder).removeRecursively()) ++removed;
        QFile::remove(siblingLock(folder));
    }
    // Locks whose folder was renamed or never made, left by a program stopped right then.
    const QStringList locks = dir.entryList({hiddenPrefix + QStringLiteral("*") + lockName},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : locks) {
        const QString lock = dir.filePath(name);
        const QString folder = lock.chopped(lockName.size());
        if (!QFileInfo::exists(folder) && !lockHeld(lock)) QFile::remove(lock);
    }
    return removed;
}

// Returns the lowest free number, so a gap is filled first: with 1 and 3 present it gives 2. Zero
// means that none is free.
int firstFreePopulationNumber(const QString& parent) {
    for (int n = 1; n <= maxPopulations; ++n)
        if (!QFileInfo::exists(populationFolderPath(parent, n))) return n;
    return 0;
}

NewPopulation::NewPopulation(const QString& appFolder, const QString& parent) : parent_(parent) {
    if (!QFileInfo(parent).isDir())
        throw store::Error(QStringLiteral("A pasta %1 não existe.").arg(parent));
    removeAbandonedNewPopulations(parent);
    // A hidden name that no population scan lists and no other creation picks; its lock is
    // taken before the folder exists.
    for (int attempt = 0; lock_ < 0 && attempt < 8; ++attempt) {
        path_ = QDir(parent).filePath(hiddenPrefix +
                                      QUuid::createUuid().toString(QUuid::Id128).left(12));
        takeLock(siblingLock(path_), lock_);
    }
    if (lock_ < 0)
        throw store::Error(
            QStringLiteral("Não foi possível criar uma pasta em %1 (pasta somente para leitura?).")
                .arg(parent));
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::write(lock_, pid.constData(), size_t(pid.size())) != pid.size() || !QDir().mkdir(path_)) {
        QFile::remove(siblingLock(path_));
        ::close(lock_);
        lock_ = -1;
        throw store::Error(
            QStringLiteral("Não foi possível criar uma pasta em %1 (pasta somente para leitura?).")
                .arg(parent));
    }
    try {
        const QString ori = store::fileIn(appFolder, QStringLiteral("Ori"));
        const QString rel = store::fileIn(appFolder, QStringLiteral("Rel"));
        for (const QString& name : store::populationDatabaseFiles())
            copyTemplate(store::fileIn(ori, name), QDir(path_).filePath(name));
        for (const QString& name : store::reportTemplateFiles())
            copyTemplate(store::fileIn(rel, name), QDir(path_).filePath(name));
    } catch (...) {
        QDir(path_).removeRecursively();
        QFile::remove(siblingLock(path_));
        ::close(lock_);
        lock_ = -1;
        throw;
    }
}

NewPopulation::~NewPopulation() {
    if (!finished_) QDir(path_).removeRecursively();
    // The lock goes after the folder: removed or renamed, it is never seen unlocked.
    QFile::remove(siblingLock(path_));
    if (lock_ >= 0) ::close(lock_);
}

QString NewPopulation::finish() {
    // Another creation may take a number meanwhile: the rename never replaces an existing
    // folder, so the next free number is tried.
    for (int n = firstFreePopulationNumber(parent_); n > 0;
         n = firstFreePopulationNumber(parent_)) {
        const QString target = populationFolderPath(parent_, n);
        if (QDir().rename(path_, target)) {
            finished_ = true;
            return target;
        }
        // If the target exists now, another creation took the number and the loop goes on.
        // Otherwise the rename failed for another reason, and trying the same number again could
        // loop forever.
        if (!QFileInfo::exists(target))
            throw store::Error(
                QStringLiteral("Não foi possível renomear %1 para %2.").arg(path_, target));
    }
    // No number was free. The folder keeps its hidden name and the destructor removes it.
    return {};
}

}  // namespace workspace
