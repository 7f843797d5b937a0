#include "store/pending_import.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "store/error.h"
#include "store/file_replacement.h"
#include "store/imported_sheets.h"
#include "store/link_guard.h"
#include "store/population_db.h"

namespace store {

namespace {

const QString markerName = QStringLiteral("importacao.pendente");

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool plainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace

PendingImport::PendingImport(const Population& population, const QString& sheetFile,
                             const QString& digest, const QString& date,
                             const QStringList& newFiles)
    : path_(QDir(population.folder()).filePath(markerName)) {
    refuseSymbolicLink(path_);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0644);
    if (fd_ < 0)
        throw Error(QStringLiteral("Não foi possível gravar %1: %2. Nada foi gravado.")
                        .arg(path_, QString::fromLocal8Bit(strerror(errno))));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw Error(QStringLiteral("Outra importação de planilha está em andamento nesta "
                                   "população (%1). Nada foi gravado.")
                        .arg(path_));
    }
    QByteArray text = sheetFile.toUtf8() + '\n' + digest.toUtf8() + '\n' + date.toUtf8() + '\n';
    for (const QString& f : newFiles) text += f.toUtf8() + '\n';
    const bool written = ::ftruncate(fd_, 0) == 0 &&
                         ::pwrite(fd_, text.constData(), size_t(text.size()), 0) == text.size() &&
                         ::fdatasync(fd_) == 0;
    if (!written) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        ::close(fd_);
        fd_ = -1;
        QFile::remove(path_);
        throw Error(
            QStringLiteral("Não foi possível gravar %1: %2. Nada foi gravado.").arg(path_, why));
    }
    syncFolder(population.folder());
}

PendingImport::~PendingImport() {
    if (fd_ >= 0) ::close(fd_);
}

void PendingImport::finished() {
    // Removed while still locked, so that no settling sees it unlocked meanwhile.
    QFile::remove(path_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QString settleInterruptedImport(const Population& population) {
    const QString path = QDir(population.folder()).filePath(markerName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {};
    refuseSymbolicLink(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return {};  // the import is still running
    }
    // The marker an import removed just before the lock was taken is not settled again.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0 || ::lstat(QFile::encodeName(path).constData(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(fd);
        return {};
    }
    QFile f;
    QByteArray bytes;
    if (f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) bytes = f.readAll();
    f.close();
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty()) lines << QString::fromUtf8(line);

    completePendingReplacement(population.folder());
    QString notice;
    if (lines.size() >= 3) {
        const QString sheet = lines[0], digest = lines[1], date = lines[2];
        bool inPlace = false;
        for (const ImportedSheet& s : importedSheets(population))
            inPlace = inPlace || (s.digest == digest && s.date == date);
        for (int i = 3; i < lines.size(); ++i) {
            if (!plainName(lines[i])) continue;
            const QString built = newFilePath(QDir(population.folder()).filePath(lines[i]));
            const QFileInfo b(built);
            if (b.isFile() && !b.isSymLink()) QFile::remove(built);
        }
        notice = inPlace ? QStringLiteral(
                               "A importação da planilha %1, interrompida depois de "
                               "gravada, foi concluída: a população tem todas as "
                               "árvores dela.")
                               .arg(sheet)
                         : QStringLiteral(
                               "A importação da planilha %1 foi interrompida antes do "
                               "fim e foi desfeita: a população não tem nenhuma "
                               "árvore dela e ficou como estava.")
                               .arg(sheet);
    }
    QFile::remove(path);
    ::close(fd);
    syncFolder(population.folder());
    return notice;
}

}  // namespace store
