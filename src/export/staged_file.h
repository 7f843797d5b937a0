#pragma once

// An output file written where no one sees it and put in its place only when complete, so that
// a failure never leaves half a file behind nor spoils the file of an earlier export, and a
// killed export leaves nothing: the file is made unnamed in the target folder (O_TMPFILE), given
// a name (linkat) and renamed over the target at the end. Where the file system has no unnamed
// files it is written under a temporary name beside its place ("resumo.csv.gravando"), locked
// while the export runs; the next export to the folder removes such a name that no running
// export holds.

#include <QString>

namespace spreadsheet {

class StagedFile {
public:
    // Checks that the folder of `path` exists and that a file can be created there; throws a
    // store::Error that names the path and the system's reason otherwise.
    explicit StagedFile(QString path);
    ~StagedFile();  // removes the temporary file unless it was put in place
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& path() const { return path_; }
    // The name through which the writer opens the file being built.
    const QString& temporaryPath() const { return writing_; }
    // Puts the file on disk and renames it over the final one (one step: the old file or the
    // new one, never neither).
    void putInPlace();

private:
    QString path_;
    QString temporary_;  // the name beside the target
    QString writing_;    // temporary_, or the unnamed file's /proc/self/fd entry
    int fd_ = -1;
    bool unnamed_ = false;
    bool placed_ = false;
};

// "Não foi possível gravar o arquivo X: reason."
QString writeProblem(const QString& path, const QString& reason);

}  // namespace spreadsheet
