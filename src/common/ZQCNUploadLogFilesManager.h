// Uploads rolled request-log files to the log-collection endpoint, at most two per check and
// only over Wi-Fi, and deletes each file once the endpoint took it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace sys {
template <class T> class Singleton;
}

class ZQCNUploadLogFilesManager : public QObject {
public:
    static constexpr const char *kUploadPath = "/logwebrequest/upload";
    static constexpr const char *kTokenField = "token";
    static constexpr const char *kFileField = "attachment";
    static constexpr const char *kFileMimeType = "text/plain";
    static constexpr int kMaxUploadsPerCheck = 2;
    // Info dictionary keys of the settings: the endpoint's base URL ("https://host" or a bare
    // host) and the upload token it expects.
    static constexpr const char *kServiceUrlInfoKey = "ZQCNLogUploadURL";
    static constexpr const char *kTokenInfoKey = "ZQCNLogUploadToken";

    // Main thread. Made on first use; from then on every network-type report of the executor
    // makes it check the folder of rolled files.
    static ZQCNUploadLogFilesManager *sharedInstance();
    ~ZQCNUploadLogFilesManager() override;

    // Settings, read from the info dictionary until set. Without both nothing is sent and the
    // files wait. The token is registered with the logger as a secret.
    QString serviceUrl() const { return _serviceUrl; }
    void setServiceUrl(const QString &url) { _serviceUrl = url; }
    QString uploadToken() const { return _uploadToken; }
    void setUploadToken(const QString &token);
    // The endpoint's URL, always https; empty when no URL is set or it names another scheme.
    QString uploadUrl() const;

    // Paths whose upload is running.
    const QStringList &uploadFiles() const { return _uploadFiles; }

    void checkAndStartUploadWithDirPath(const QString &dirPath);
    // True when the file was dealt with: its upload started, or an empty file deleted.
    bool uploadFileWithFilePath(const QString &filePath);

private:
    friend class sys::Singleton<ZQCNUploadLogFilesManager>;
    ZQCNUploadLogFilesManager();

    QString _serviceUrl;
    QString _uploadToken;
    QStringList _uploadFiles;
};
