#include "support/zip_package.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>

namespace testsupport {

void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& files) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // libzip reads the buffers when the package is closed: they are kept until then.
    std::vector<QByteArray> keep;
    keep.reserve(files.size());
    for (const auto& [name, bytes] : files) {
        keep.push_back(bytes);
        zip_source_t* src = zip_source_buffer(zip, keep.back().constData(), keep.back().size(), 0);
        ASSERT_GE(zip_file_add(zip, name, src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

}  // namespace testsupport
