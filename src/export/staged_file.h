#pragma once

// An output file written under a temporary name beside its place ("resumo.csv.gravando") and
// renamed over it only when complete, so that a failure never leaves half a file behind nor
// spoils the file of an earlier export.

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
    const QString& temporaryPath() const { return temporary_; }
    // Renames the temporary file over the final one (one step: the old file or the new one,
    // never neither).
    void putInPlace();

private:
    QString path_;
    QString temporary_;
    bool placed_ = false;
};

// "Não foi possível gravar o arquivo X: reason."
QString writeProblem(const QString& path, const QString& reason);

}  // namespace spreadsheet
