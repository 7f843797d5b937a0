#include "workspace/new_population.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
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

// Whether a running program holds the folder's lock; a folder without a lock file counts as
// held while it is young.
bool held(const QString& folder) {
    const QString lock = QDir(folder).filePath(lockName);
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime()) < 60;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

}  // namespace

int removeAbandonedNewPopulations(const QString& parent) {
    int removed = 0;
    const QStringList names = QDir(parent).entryList({hiddenPrefix + QStringLiteral("*")},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = QDir(parent).filePath(name);
        if (held(folder)) continue;
        if (QDir(folder).removeRecursively()) ++removed;
    }
    return removed;
}

int firstFreePopulationNumber(const QString& parent) {
    for (int n = 1; n <= maxPopulations; ++n)
        if (!QFileInfo::exists(populationFolderPath(parent, n))) return n;
    return 0;
}

NewPopulation::NewPopulation(const QString& appFolder, const QString& parent) : parent_(parent) {
    if (!QFileInfo(parent).isDir())
        throw store::Error(QStringLiteral("A pasta %1 não existe.").arg(parent));
    removeAbandonedNewPopulations(parent);
    // A hidden name that no population scan lists and no other creation picks.
    path_ =
        QDir(parent).filePath(hiddenPrefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!QDir().mkdir(path_))
        throw store::Error(
            QStringLiteral("Não foi possível criar uma pasta em %1 (pasta somente para leitura?).")
                .arg(parent));
    try {
        const QByteArray lock = QFile::encodeName(QDir(path_).filePath(lockName));
        lock_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0)
            throw store::Error(
                QStringLiteral("Não foi possível criar %1.").arg(QString::fromLocal8Bit(lock)));
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::write(lock_, pid.constData(), size_t(pid.size())) != pid.size())
            throw store::Error(
                QStringLiteral("Não foi possível gravar %1.").arg(QString::fromLocal8Bit(lock)));
        const QString ori = store::fileIn(appFolder, QStringLiteral("Ori"));
        const QString rel = store::fileIn(appFolder, QStringLiteral("Rel"));
        for (const QString& name : store::populationDatabaseFiles())
            copyTemplate(store::fileIn(ori, name), QDir(path_).filePath(name));
        for (const QString& name : store::reportTemplateFiles())
            copyTemplate(store::fileIn(rel, name), QDir(path_).filePath(name));
    } catch (...) {
        QDir(path_).removeRecursively();
        if (lock_ >= 0) ::close(lock_);
        throw;
    }
}

NewPopulation::~NewPopulation() {
    if (!finished_) QDir(path_).removeRecursively();
    if (lock_ >= 0) ::close(lock_);
}

QString NewPopulation::finish() {
    // The lock file goes before the folder gets its name (the lock itself is held until the
    // end): a young folder without it is spared by any cleaning meanwhile.
    QFile::remove(QDir(path_).filePath(lockName));
    // Another creation may take a number meanwhile: the rename never replaces an existing
    // folder, so the next free number is tried.
    for (int n = firstFreePopulationNumber(parent_); n > 0;
         n = firstFreePopulationNumber(parent_)) {
        const QString target = populationFolderPath(parent_, n);
        if (QDir().rename(path_, target)) {
            finished_ = true;
            return target;
        }
        if (!QFileInfo::exists(target))
            throw store::Error(
                QStringLiteral("Não foi possível renomear %1 para %2.").arg(path_, target));
    }
    return {};
}

}  // namespace workspace
