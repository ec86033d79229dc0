// What the SFTP tests share: recorded status reports, a session aimed at the test server, and
// the engine's side of a download (temporary file, "file not found", replacing the target)
// around a session, as the engine's common download code does it.
#pragma once

#include "selfupdate/transport/HostKeyStore.h"
#include "selfupdate/transport/SftpSession.h"
#include "support/SshServer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace sftptest {

struct Report {
    int id = 0;
    QString argument;
    int errorCode = 0;
    int statusCode = 0;
    bool operator==(const Report&) const = default;
};
void PrintTo(const Report& report, std::ostream* out);

class Reports {
public:
    void add(int id, const QString& argument, int errorCode, int statusCode) {
        all_.push_back({id, argument, errorCode, statusCode});
    }
    const std::vector<Report>& all() const { return all_; }
    std::vector<int> ids() const;
    bool has(const Report& report) const;

private:
    std::vector<Report> all_;
};

// A host key store over one text value, as the engine keeps it.
struct RememberedKey {
    QString value;
    selfupdate::SingleValueHostKeyStore store{[this] { return value; },
                                              [this](const QString& text) {
                                                  value = text;
                                                  return true;
                                              }};
};

selfupdate::SftpSettings SettingsFor(const testing_support::SshServer& server);

struct Client {
    Reports reports;
    RememberedKey hostKey;
    int logins = 0; // login dialogs shown
    // The login dialog's answer: empty means cancel.
    std::function<bool(QString& user, QString& password)> loginAnswer;
    std::unique_ptr<selfupdate::SftpSession> session;

    explicit Client(selfupdate::SftpSettings settings);
};

struct Download {
    selfupdate::SftpOpen open = selfupdate::SftpOpen::NotFound;
    selfupdate::SftpRead read;
    bool ok = false;
    int blocks = 0;
    std::size_t largestBlock = 0;
    std::int64_t lastPosition = 0;
    std::int64_t total = 0;
};

// Fetches the file named by url's last segment from folder into targetFolder, writing to a
// temporary file in tempFolder first. cancelAfter (when set) asks, after each block, whether
// to cancel given the bytes so far.
Download Fetch(Client& client, const QString& folder, const QString& url,
               const QString& targetFolder, const QString& tempFolder,
               const std::function<bool(std::int64_t)>& cancelAfter = {});

} // namespace sftptest
