// Real servers for the engine's tests, on loopback only, started and stopped by each test on
// free ports: the HTTP/HTTPS and FTP scripts of tests/selfupdate/servers, and raw listeners
// that accept without answering or never complete a connection.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <QList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace enginetest {

// A server script run with /usr/bin/python3; it announces its port as "PORT <n>".
class ScriptServer {
public:
    ScriptServer() = default;
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    bool start(const QString& script, const QStringList& arguments);
    void stop();
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

// The HTTP scenarios (see http_server.py) serving files from root().
class HttpServer {
public:
    struct Options {
        bool tls = false;
        QString user;
        QString password;
        bool ipv6 = false; // listen on ::1 instead of 127.0.0.1
    };
    explicit HttpServer(Options options);
    HttpServer() : HttpServer(Options{}) {}

    bool start();
    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    // Writes a file the server serves under /files/<name> and /auth/<name>.
    void putFile(const QString& name, const QByteArray& bytes) const;
    QString url(const QString& path) const; // "http(s)://127.0.0.1:<port>" + path ([::1])
    // The self-signed certificate of a TLS server (PEM).
    QString certificate() const { return dir_.path() + QStringLiteral("/cert.pem"); }
    // Requests seen so far: "<path> <Authorization or ->".
    QStringList journal() const;

private:
    Options options_;
    QTemporaryDir dir_;
    ScriptServer server_;
};

class FtpServer {
public:
    bool start(const QString& user, const QString& password);
    QString root() const { return dir_.path(); }
    void putFile(const QString& relativePath, const QByteArray& bytes) const;
    int port() const { return server_.port(); }

private:
    QTemporaryDir dir_;
    ScriptServer server_;
};

// A loopback TCP listener that completes connections but never reads nor answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback listener whose accept queue is full: new connections are never completed.
class FullBacklogListener {
public:
    FullBacklogListener();
    ~FullBacklogListener();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A loopback HTTP server that misbehaves on purpose, where a real server library cannot: each
// connection has its request read up to the end of its headers and is then answered with a
// script of raw bytes, each part sent after its delay, and ended by a close, a reset or a stall
// (held open until the client goes away).
class ScriptedServer {
public:
    struct Part {
        QByteArray bytes;
        int delayMs = 0; // before the bytes
    };
    enum class End { Close, Reset, Stall };

    ScriptedServer(QList<Part> parts, End end);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }
    QString url(const QString& path) const;
    int connections() const { return connections_.load(); }

private:
    void serve();
    void answer(int client);
    bool pause(int ms) const;

    QList<Part> parts_;
    End end_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A loopback port that is bound but never listens: connections are refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace enginetest
