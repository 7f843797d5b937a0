#include "export/staged_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/error.h"

namespace spreadsheet {

namespace {

const QString temporarySuffix = QStringLiteral(".gravando");

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The temporary names that exports killed before their end left in the folder: plain files no
// running export holds locked.
void removeAbandonedFiles(const QString& folder) {
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*") + temporarySuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

}  // namespace

QString writeProblem(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

StagedFile::StagedFile(QString path) : path_(std::move(path)), temporary_(path_ + temporarySuffix) {
    const QFileInfo target(path_);
    if (target.isDir()) throw store::Error(writeProblem(path_, QStringLiteral("é uma pasta")));
    const QFileInfo folder(target.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (folder.exists() && !folder.isDir())
        throw store::Error(
            writeProblem(path_, QStringLiteral("%1 não é uma pasta").arg(folderName)));
    if (!folder.isDir())
        throw store::Error(
            writeProblem(path_, QStringLiteral("a pasta %1 não existe").arg(folderName)));
    removeAbandonedFiles(folder.absoluteFilePath());
#ifdef O_TMPFILE
    fd_ = ::open(QFile::encodeName(folder.absoluteFilePath()).constData(),
                 O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    // The writer opens the unnamed file again through its descriptor's entry.
    if (fd_ >= 0) {
        writing_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
        unnamed_ = QFileInfo::exists(writing_);
        if (!unnamed_) {
            ::close(fd_);
            fd_ = -1;
        }
    }
#endif
    if (!unnamed_) {
        writing_ = temporary_;
        fd_ = ::open(QFile::encodeName(temporary_).constData(),
                     O_CREAT | O_TRUNC | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) throw store::Error(writeProblem(path_, systemReason()));
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

StagedFile::~StagedFile() {
    if (!placed_ && !unnamed_) QFile::remove(temporary_);
    if (fd_ >= 0) ::close(fd_);
}

void StagedFile::putInPlace() {
    if (::fdatasync(fd_) != 0) throw store::Error(writeProblem(path_, systemReason()));
    const QByteArray temporary = QFile::encodeName(temporary_);
    if (unnamed_) {
        // The unnamed file gets the temporary name (still locked through fd_), then the final
        // one.
        ::unlink(temporary.constData());
        if (::linkat(AT_FDCWD, QFile::encodeName(writing_).constData(), AT_FDCWD,
                     temporary.constData(), AT_SYMLINK_FOLLOW) != 0)
            throw store::Error(writeProblem(path_, systemReason()));
    }
    // rename() replaces an existing file in one step; QFile::rename() would refuse it.
    if (std::rename(temporary.constData(), QFile::encodeName(path_).constData()) != 0) {
        const QString why = systemReason();
        if (unnamed_) ::unlink(temporary.constData());
        throw store::Error(writeProblem(path_, why));
    }
    placed_ = true;
}

}  // namespace spreadsheet
