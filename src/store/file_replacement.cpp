#include "store/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <future>
#include <mutex>

#include "store/error.h"
#include "store/link_guard.h"

namespace store {

namespace {

namespace fs = std::filesystem;

const QString manifestName = QStringLiteral("substituicao.pendente");

std::function<void(int)>& faultSeam() {
    static std::function<void(int)> seam;
    return seam;
}

fs::path fsPath(const QString& path) {
    return fs::path(path.toStdString());
}

// The link that keeps an old file reachable while the files are replaced, so that a rename
// that fails halfway can put it back.
QString previousPath(const QString& path) {
    return path + QStringLiteral(".anterior");
}

QString manifestPath(const QString& folder) {
    return QDir(folder).filePath(manifestName);
}

QString temporaryManifestPath(const QString& folder) {
    return manifestPath(folder) + QStringLiteral(".novo");
}

// Writes the file's or the folder's contents to disk.
void syncPath(const QString& path, bool folder) {
    const int fd =
        ::open(path.toLocal8Bit().constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Error renameError(const QString& from, const QString& to, const std::error_code& ec) {
    return Error(
        QStringLiteral("O arquivo %1 não pôde ser substituído por %2: %3.")
            .arg(to, QFileInfo(from).fileName(), QString::fromLocal8Bit(ec.message().c_str())));
}

// The manifest, complete or not at all: written under a temporary name, put on disk, renamed.
void writeManifest(const QString& folder, const QStringList& names) {
    const QString temporary = temporaryManifestPath(folder), final = manifestPath(folder);
    refuseSymbolicLink(temporary);
    refuseSymbolicLink(final);
    QFile f(temporary);
    QByteArray text;
    for (const QString& name : names) text += name.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() ||
        !f.flush()) {
        const QString why = f.errorString();
        f.close();
        QFile::remove(temporary);
        throw Error(QStringLiteral("Não foi possível gravar %1: %2. Nenhum arquivo foi "
                                   "substituído.")
                        .arg(temporary, why));
    }
    ::fsync(f.handle());
    f.close();
    std::error_code ec;
    fs::rename(fsPath(temporary), fsPath(final), ec);
    if (ec) {
        QFile::remove(temporary);
        throw renameError(temporary, final, ec);
    }
    syncPath(folder, true);
}

void removeManifest(const QString& folder) {
    QFile::remove(manifestPath(folder));
    syncPath(folder, true);
}

void removePreviousLinks(const QStringList& targets) {
    std::error_code ignored;
    for (const QString& t : targets) fs::remove(fsPath(previousPath(t)), ignored);
}

// The old files a replacement leaves under their previous names ("calc.mdb.anterior") once the
// new ones are in place are removed on a thread of their own: giving back the blocks of large
// files takes as long as a good part of the run, and nothing needs to wait for it. The manifest
// goes only after them, so that a program stopped meanwhile leaves the manifest, and the next
// opening removes the old files instead of leaving them in the folder for good. The next
// replacement, a pending one being finished or asked for, and the end of the program wait for
// it first, so that an old file is never removed while a replacement may still need it.
class OldFileRemoval {
public:
    ~OldFileRemoval() { wait(); }
    void wait() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.valid()) pending_.get();
    }
    void start(const QString& folder, const QStringList& targets) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.valid()) pending_.get();
        pending_ = std::async(std::launch::async, [folder, targets] {
            if (faultSeam()) faultSeam()(int(targets.size()) + 1);
            removePreviousLinks(targets);
            removeManifest(folder);
        });
    }

private:
    std::mutex mutex_;
    std::future<void> pending_;
};

OldFileRemoval& oldFileRemoval() {
    static OldFileRemoval removal;
    return removal;
}

// A name of the manifest: a plain file name of the folder, nothing that leads elsewhere.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace

QString newFilePath(const QString& path) {
    return path + QStringLiteral(".processando");
}

void replaceTogether(const QStringList& targets) {
    if (targets.isEmpty()) return;
    oldFileRemoval().wait();
    const QString folder = QFileInfo(targets[0]).absolutePath();
    QStringList names;
    for (const QString& t : targets) {
        refuseSymbolicLink(t);
        refuseSymbolicLink(newFilePath(t));
        refuseSymbolicLink(previousPath(t));
        names << QFileInfo(t).fileName();
    }

    std::error_code ec;
    bool undoable = true;
    for (const QString& t : targets) {
        fs::remove(fsPath(previousPath(t)), ec);
        // A target that does not exist yet (a new unit's file) has nothing to put back: undoing
        // its rename returns the new file to its new name.
        if (!fs::exists(fs::symlink_status(fsPath(t)))) continue;
        fs::create_hard_link(fsPath(t), fsPath(previousPath(t)), ec);
        if (ec) {
            undoable = false;  // a file system without links: a failure is finished later
            break;
        }
    }
    try {
        writeManifest(folder, names);
    } catch (const Error&) {
        removePreviousLinks(targets);  // nothing was replaced: the links to the old files go
        throw;
    }

    for (int i = 0; i < targets.size(); ++i) {
        fs::rename(fsPath(newFilePath(targets[i])), fsPath(targets[i]), ec);
        if (!ec) {
            if (faultSeam()) faultSeam()(i + 1);
            continue;
        }
        const Error failed = renameError(newFilePath(targets[i]), targets[i], ec);
        if (!undoable)
            throw Error(failed.message() +
                        QStringLiteral(" A substituição será concluída na próxima abertura da "
                                       "população."));
        // Each replaced file goes back to its new name before the old one returns: a crash
        // in between leaves the manifest and new files for the next opening to finish.
        for (int j = 0; j < i; ++j) {
            fs::rename(fsPath(targets[j]), fsPath(newFilePath(targets[j])), ec);
            fs::rename(fsPath(previousPath(targets[j])), fsPath(targets[j]), ec);
        }
        syncPath(folder, true);
        removeManifest(folder);
        removePreviousLinks(targets);
        throw Error(failed.message() + QStringLiteral(" Nenhum arquivo foi substituído."));
    }
    syncPath(folder, true);
    oldFileRemoval().start(folder, targets);
}

void startWriteback(const QString& path) {
#ifdef __linux__
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
#else
    (void)path;
#endif
}

void waitForOldFileRemoval() {
    oldFileRemoval().wait();
}

void completePendingReplacement(const QString& folder) {
    oldFileRemoval().wait();
    // A manifest still under its temporary name was cut off before any rename.
    const QString temporary = temporaryManifestPath(folder);
    if (QFileInfo(temporary).isFile() && !QFileInfo(temporary).isSymLink())
        QFile::remove(temporary);
    const QString manifest = manifestPath(folder);
    const QFileInfo info(manifest);
    if (!info.exists() && !info.isSymLink()) return;
    refuseSymbolicLink(manifest);

    QFile f(manifest);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A substituição pendente de arquivos descrita em %1 não pôde "
                                   "ser concluída: %2.")
                        .arg(manifest, f.errorString()));
    QStringList targets;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (name.isEmpty()) continue;
        if (!plainName(name))
            throw Error(QStringLiteral("O arquivo %1 está danificado (\"%2\" não é um arquivo da "
                                       "pasta); a substituição pendente de arquivos não pôde ser "
                                       "concluída.")
                            .arg(manifest, name));
        targets << QDir(folder).filePath(name);
    }
    f.close();

    for (const QString& t : targets) {
        const QString replacement = newFilePath(t);
        refuseSymbolicLink(t);
        refuseSymbolicLink(replacement);
        if (!QFileInfo::exists(replacement)) continue;  // renamed before the cut
        std::error_code ec;
        fs::rename(fsPath(replacement), fsPath(t), ec);
        if (ec)
            throw Error(renameError(replacement, t, ec).message() +
                        QStringLiteral(" A substituição pendente de arquivos não pôde ser "
                                       "concluída; a população não pode ser usada assim."));
    }
    syncPath(folder, true);
    removeManifest(folder);
    removePreviousLinks(targets);
}

bool hasPendingReplacement(const QString& folder) {
    oldFileRemoval().wait();  // this program's own replacement, ended but for its old files
    const QFileInfo info(manifestPath(folder));
    return info.exists() || info.isSymLink();
}

void setReplacementFaultSeam(std::function<void(int)> seam) {
    faultSeam() = std::move(seam);
}

}  // namespace store
