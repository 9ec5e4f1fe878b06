#include "platform/widgets/FileDrops.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

std::optional<std::string> LocalFileOf(const QUrl& url) {
    if (!url.isValid() || url.scheme() != QLatin1String("file")) {
        return std::nullopt;
    }
    // Qt would turn a host into an SMB-style "//host/path", which names nothing here.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    // The bytes the file system knows the file by, which need not be the text shown for it.
    return QFile::encodeName(path).toStdString();
}

}  // namespace

std::optional<std::vector<std::string>> LocalFilesOf(const QMimeData& data) {
    if (!data.hasUrls()) {
        return std::nullopt;
    }
    std::vector<std::string> files;
    for (const QUrl& url : data.urls()) {
        auto file = LocalFileOf(url);
        if (!file) {
            return std::nullopt;
        }
        files.push_back(std::move(*file));
    }
    if (files.empty()) {
        return std::nullopt;
    }
    return files;
}
