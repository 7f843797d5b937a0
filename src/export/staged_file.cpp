/*
 * Reserves the temporary file as soon as the object is made, so that a bad destination shows
 * before any data is written. The owner writes to temporaryPath() and then calls putInPlace(); if
 * that call is missing or fails, the destructor deletes the temporary file.
 */
#include "export/staged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/error.h"

namespace spreadsheet {

QString writeProblem(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

StagedFile::StagedFile(QString path)
    : path_(std::move(path)), temporary_(path_ + QStringLiteral(".gravando")) {
    const QFileInfo target(path_);
    if (target.isDir()) throw store::Error(writeProblem(path_, QStringLiteral("é uma pasta")));
    const QFileInfo folder(target.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    // Tells a file standing in the folder's place from a missing folder, as isDir() is false for
    // both.
    if (folder.exists() && !folder.isDir())
        throw store::Error(
            writeProblem(path_, QStringLiteral("%1 não é uma pasta").arg(folderName)));
    if (!folder.isDir())
        throw store::Error(
            writeProblem(path_, QStringLiteral("a pasta %1 não existe").arg(folderName)));
    // Opening with Truncate creates the file, or empties one left over under that name, so the
    // folder is tested by a real write access.
    QFile probe(temporary_);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw store::Error(writeProblem(path_, probe.errorString()));
    probe.close();
}

StagedFile::~StagedFile() {
    if (!placed_) QFile::remove(temporary_);
}

void StagedFile::putInPlace() {
    // rename() replaces an existing file in one step; QFile::rename() would refuse it.
    if (std::rename(QFile::encodeName(temporary_).constData(),
                    QFile::encodeName(path_).constData()) != 0)
        throw store::Error(writeProblem(path_, QString::fromLocal8Bit(std::strerror(errno))));
    placed_ = true;
}

}  // namespace spreadsheet
