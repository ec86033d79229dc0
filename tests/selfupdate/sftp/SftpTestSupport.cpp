/*
 * Gives the SFTP tests recorded status reports, settings aimed at the local test server, a client
 * that routes a session's callbacks into its own fields, and a download routine. Fetch opens the
 * file through the client's session and streams it block by block into a temporary file. Only a
 * read that finishes with at least one block moves that file over the target; in every other case
 * the temporary file is deleted. A Client must stay at one address once built, because its
 * callbacks capture this.
 */
#include "SftpTestSupport.h"

#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/transport/UrlText.h"

#include <QFile>

#include <algorithm>

namespace sftptest {

using selfupdate::SftpOpen;
using selfupdate::SftpRead;

// Lets googletest print a Report in failure messages as [id "argument" (errorCode, statusCode)].
void PrintTo(const Report& report, std::ostream* out) {
    *out << "[" << report.id << " \"" << report.argument.toStdString() << "\" (" << report.errorCode
         << ", " << report.statusCode << ")]";
}

// Ids in recorded order, for checking the sequence of statuses without their arguments.
std::vector<int> Reports::ids() const {
    std::vector<int> ids;
    for (const Report& report : all_)
        ids.push_back(report.id);
    return ids;
}

bool Reports::has(const Report& report) const {
    // Needs an exact match on all four fields through the defaulted operator==; position and
    // repeats don't matter.
    return std::find(all_.begin(), all_.end(), report) != all_.end();
}

selfupdate::SftpSettings SettingsFor(const testing_support::SshServer& server) {
    selfupdate::SftpSettings settings;
    // The host is fixed to loopback; port, user and password come from the server object.
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.user = server.user();
    settings.password = server.password();
    settings.connectTimeoutMs = 10000;
    return settings;
}

Client::Client(selfupdate::SftpSettings settings) {
    selfupdate::SftpCallbacks callbacks;
    // Every status the session reports is kept in order, so tests can check both ids and
    // arguments.
    callbacks.report = [this](int id, const QString& argument, int errorCode, int statusCode) {
        reports.add(id, argument, errorCode, statusCode);
    };
    // Counts every request; with no loginAnswer set the callback returns false, which the header
    // treats as cancel.
    callbacks.login = [this](QString& user, QString& password) {
        ++logins;
        return loginAnswer && loginAnswer(user, password);
    };
    // The session reads and stores the host key through hostKey's one text value, so a test can
    // preset or inspect it.
    callbacks.hostKeys = &hostKey.store;
    session = std::make_unique<selfupdate::SftpSession>(std::move(settings), std::move(callbacks));
}

Download Fetch(Client& client, const QString& folder, const QString& url,
               const QString& targetFolder, const QString& tempFolder,
               const std::function<bool(std::int64_t)>& cancelAfter) {
    selfupdate::SftpSession& session = *client.session;
    Download result;
    result.open = session.openFile(folder, selfupdate::FileNameOfUrl(url));
    // A missing folder returns without any report.
    if (result.open == SftpOpen::FolderMissing)
        return result;
    // Any other open failure records FileNotFound for the url, with error 1 and status 2.
    if (result.open != SftpOpen::Opened) {
        client.reports.add(selfupdate::StatusId::FileNotFound, url, 1, 2);
        return result;
    }
    result.total = session.fileSize();

    int fd = -1;
    // An empty path means no temporary file was made, and then nothing is read.
    const QString temporary = selfupdate::CreateDownloadTempFile(tempFolder, &fd);
    QFile file;
    // AutoCloseHandle hands fd to QFile, so file.close() also closes the descriptor.
    if (temporary.isEmpty() || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return result;
    bool cancelled = false;
    // A short write or cancelAfter returning true stops the read. For example, with 512-byte
    // blocks and a cancelAfter that returns true from 1000 bytes on, the read stops at
    // lastPosition 1024.
    result.read = session.readFile(
        [&](const char* data, std::size_t size) {
            if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
                return false;
            ++result.blocks;
            result.largestBlock = std::max(result.largestBlock, size);
            result.lastPosition += static_cast<std::int64_t>(size);
            cancelled = cancelAfter && cancelAfter(result.lastPosition);
            return !cancelled;
        },
        [&] { return cancelled; });
    file.close();
    // An empty remote file gives zero blocks and is treated like a failed read, so the target is
    // left as it was.
    if (result.read.end != SftpRead::Finished || result.blocks == 0) {
        selfupdate::DeleteFileIfPresent(temporary);
        return result;
    }
    result.ok = selfupdate::MoveIntoPlace(temporary, targetFolder + QLatin1Char('/') +
                                                         selfupdate::FileNameOfUrl(url));
    return result;
}

} // namespace sftptest
