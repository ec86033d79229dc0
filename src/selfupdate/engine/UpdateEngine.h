// The update engine: reads the server's control file, decides whether a newer version exists,
// fetches files over HTTP, HTTPS, FTP or a local path (each a Transport), and announces every
// step as a status report. Its operations are synchronous for the caller, but each transfer
// runs on a worker thread while the caller's thread waits in a local event loop: windows stay
// responsive, a Cancel button can call Cancel(), and the engine's handlers and reports always
// run on the caller's thread. What a person answers or sees goes through a PersonInterface;
// the engine itself links no widgets.
#pragma once

#include "selfupdate/download/FileList.h"
#include "version/VersionRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace selfupdate {

namespace apply {
class KeptFiles;
}
class ControlFile;
class DownloadFile;
class UpdateSequence;
enum class DownloadError;
enum class UpdateResult;
struct DownloadOutcome;
struct DownloadRequest;
class PersonInterface;
class StopToken;
class Transport;
struct CallLimits;
struct ReadResult;
struct TransportError;
struct TransportTraits;

enum TUpdateType { ftpUpdate, httpUpdate, fileUpdate, sftpUpdate };
enum TVersionCheck { vcUpdateOnly, vcAlways };
enum TLastURLRoot { lurLOCALUSER, lurLOCALMACHINE };
enum TWebAuthenticate { waAlways, waAuto, waNever };
enum TCertCheck { ccEnable, ccDisable };
enum TUpdateConnect {
    wucNoConnect,
    wucConnectPrompt,
    wucConnectSilent,
    wucConnectPromptHangup,
    wucConnectSilentHangup,
    wucNone
};
enum TUpdateUpdate { wuuPromptOnce, wuuPromptAll, wuuSilent };

// Where the local update state lives (see UpdateState.h): nothing is kept unless Key and
// Section are set; writing also needs Save.
struct TLastURLEntry {
    bool Save = false;
    QString Key;
    QString Section;
    TLastURLRoot RegRoot = lurLOCALUSER;
};

// The report sent to a server after an update; off in this program.
struct TPostUpdateInfo {
    bool Enabled = false;
    QString Server;
    QString Action;
    QString Data;
    QString PostResult;
};

// Settings of the patch step; the engine only holds the reference.
struct TUpdateUtility {
    bool ShowWindow = false;
    bool ShowAnimation = false;
    QString StatusCaption;
    QString StatusMessage;
};

// A configuration fault of the engine (such as "No host specified"); it reaches the caller.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message);
};

// DoVersionCheck results.
enum TUpdateKind {
    ukDateBased = 6,
    ukNoNewVersion = 7,
    ukUnconditional = 8,
    ukSizeBased = 9,
    ukChecksumBased = 10,
    ukVersionBased = 11,
    ukCustomValidated = 12
};

class TUpdateEngine : public QObject {
    Q_OBJECT

public:
    explicit TUpdateEngine(QObject* owner = nullptr);
    ~TUpdateEngine() override;

    // ---- Published properties (described defaults) ----
    QString URL;
    TUpdateType UpdateType = httpUpdate;
    QString Host;
    int Port = 21;
    QString UserID;
    QString Password;
    TWebAuthenticate Authenticate = waNever;
    QString Proxy;
    QString ProxyUserID;
    QString ProxyPassword;
    QString Agent = QStringLiteral("Tessalune");
    int TimeOut = 0;        // connect time-out, milliseconds; 0 keeps the library's
    int ReceiveTimeOut = 0; // milliseconds without data that end a transfer; 0: none
    TCertCheck CertCheck = ccEnable;
    bool HTTPKeepAliveAuthentication = false;
    bool ExistingConnection = false;
    QString FTPDirectory;
    bool FTPPassive = false;
    TUpdateConnect UpdateConnect = wucNoConnect;
    bool UseWinTempDir = true;
    QString TempDirectory = QStringLiteral(".");
    bool ShowDownloadProgress = false;
    bool KeepIntermediateFiles = false;
    TUpdateUpdate UpdateUpdate = wuuPromptOnce;
    TVersionCheck VersionCheck = vcUpdateOnly;
    bool UseCRC32 = false;
    bool SignatureCheck = false;
    QString Signature = QStringLiteral("Tessalune");
    TLastURLEntry LastURLEntry;
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QChar DateSeparator = QLatin1Char('/');
    QString TimeFormat = QStringLiteral("hh:nn");
    QChar TimeSeparator = QLatin1Char(':');
    QString LanguageID;
    bool Logging = false;
    bool HideURLInLogFile = false;
    bool AutoRestart = true;
    bool ExtractCAB = false;
    bool ExtractZIP = false;
    bool ApplyPatch = false;
    bool ForceUpdate = false;
    TUpdateUtility* Utility = nullptr;
    TPostUpdateInfo PostUpdateInfo;
    int CodePage = 65001;
    int SocketBuffLen = 65536;
    // Milliseconds a whole NewVersionAvailable may take, whatever the server does; 0: no bound.
    int CheckTimeOut = 0;
    // The publisher's Ed25519 public keys (base64, separated by commas or blanks). When set, a
    // control file is read only with a valid detached signature ("<address>.sig") by one of
    // them, and every downloaded file must have the SHA-256 its signed section gives. Empty:
    // unsigned releases are accepted as they are.
    QString PublicKeys;

    // Setting the log name also sets the one process-wide log name.
    QString LogFileName() const { return m_logFileName; }
    void SetLogFileName(const QString& name);
    // The engine's own version, shown in the log; it takes no part in any check.
    static QString Version() { return QStringLiteral("2.6.5.1"); }
    // Whether an engine has ended the program after a hand-over. Before the program's main
    // event loop runs (an update taken at start-up) a quit request is lost, so whoever would
    // start that loop or show more windows asks this first.
    static bool ApplicationTerminated();
    // Whether the program's folder ({APP}) takes new files, as replacing the program needs.
    bool CanWriteProgramFolder();

    // ---- Results and state (read-only for the host) ----
    QString ControlFileName() const { return m_controlFileName; }
    QDateTime NewVersionDate() const { return m_newVersionDate; }
    QDateTime CurVersionDate() const { return m_curVersionDate; }
    QString NewVersionInfo() const { return m_newVersionInfo; }
    QString CurVersionInfo() const { return m_curVersionInfo; }
    QString UpdateDescription() const { return m_updateDescription; }
    bool Cancelled() const { return m_cancelled; }
    bool InProgress() const { return m_inProgress; }
    bool AppSilentRestart() const { return m_silentRestart; }
    bool AppNeedsRestart() const { return m_appClose && !m_cancelled && m_appCompsIncluded; }
    void* HintConnect() const { return m_connection; }
    TFileList& FileList() { return m_fileList; }
    const TFileList& FileList() const { return m_fileList; }
    // Values of the control file's application section, as GetControlFile read them.
    bool AppClose() const { return m_appClose; }
    QString AppName() const { return m_appName; }
    QString AppParam() const { return m_appParam; }
    QString AppComps() const { return m_appComps; }
    // The expanded update/localversion path of the last version check.
    QString LocalDateFile() const { return m_localDateFile; }

    // ---- Events (var parameters are references the handler may change) ----
    std::function<void(QObject* Sender, const QString& StatusStr, int StatusCode, int ErrCode)>
        OnStatus;
    std::function<void(QObject* Sender, const QString& Msg, const QString& Param, bool& Allow)>
        OnCustomValidate;
    std::function<void(QObject* Sender, QString& AppParams)> OnSetAppParams;
    std::function<void(QObject* Sender, QStringList& Text, int& Res)> OnDownloadedWhatsNew;
    std::function<void(QObject* Sender, QStringList& Text, int& Res)> OnDownloadedEULA;
    std::function<void(QObject* Sender, QString& Path)> OnConvertPrefix;
    std::function<void(QObject* Sender, const QString& FileName, long Pos, long Size)>
        OnFileProgress;
    std::function<void(QObject* Sender, bool& Cancel)> OnProgressCancel;
    std::function<void(QObject* Sender, const QString& FileName)> OnFileDownloaded;
    std::function<void(QObject* Sender, const QString& URL, QString& FName)> OnFileNameFromURL;
    std::function<void(void* hfile, const QString& url, const QString& tgt, bool& uncompress,
                       bool& handled, bool& success)>
        OnBeforeUrlToFile;
    std::function<void(QObject* Sender, const QString& NewVersion, const QString& LocalVersion,
                       bool& IsNew)>
        OnFileVersionCheck;
    std::function<void(QObject* Sender, QStringList& List)> OnGetFileList;
    std::function<void(QObject* Sender, int FileIdx, const QString& FileDescription, QString& URL)>
        OnBeforeFileDownload;
    std::function<void(QObject* Sender, bool& Allow)> OnAppRestart;
    std::function<void(QObject* Sender)> OnAppDoClose;
    std::function<void(QObject* Sender)> OnSuccess;
    std::function<void(QObject* Sender, const QString& Msg, const QString& Param)> OnCustomProcess;
    std::function<void(QObject* Sender, QString& AppParams)> OnSetAppParamBefore;
    std::function<void(QObject* Sender, QString& AppParams)> OnSetAppParamAfter;
    std::function<void(QObject* Sender, bool& AllowPost)> OnBeforePost;
    std::function<void(QObject* Sender, bool& AllowPostResult)> OnProcessPostResult;
    std::function<void(QObject* Sender)> OnThreadUpdateDone;

    // ---- Version check ----
    bool NewVersionAvailable(bool InitPath);
    std::optional<QStringList> NewWhatsNew(bool showdialog);
    version::tfvi GetFileVersion(const QString& FileName) const;
    QDateTime UpdateDateGet();
    void UpdateDatePut(const QDateTime& dt);
    QString URLGet() const;
    void URLPut(const QString& url);

    // ---- Transfers ----
    bool URLGetFile(void* hfile, const QString& url, const QString& tgt, bool uncompress);
    bool CopyLocalFile(const QString& source, const QString& target);
    QString URLtoFile(const QString& url);
    static QString URLToDomain(const QString& url);
    static QString MakeProxyUrl(const QString& url, const QString& proxyuser,
                                const QString& proxypwd);
    // Where the engine downloads: with UseWinTempDir the update's private folder (UpdateFolder),
    // otherwise TempDirectory as the host named it; with a trailing separator.
    QString WinTempDir() const;
    // The temporary folder as configured (the system's with UseWinTempDir, else TempDirectory):
    // the parent of the update's folder and the {TMP} of the prefixes.
    QString TemporaryFolder() const;
    // The folder this update works in: made on first use, fresh and private to the user, below
    // TemporaryFolder() (see apply/UpdateFolder.h); its control file, downloads, upd and the
    // hand-over live there. It goes when the update ends (or the engine does). When it cannot
    // be made, a folder that does not exist, so that every download fails instead of landing
    // in a shared place.
    QString UpdateFolder() const;
    // Removes the private folders that killed updates of this user left below
    // TemporaryFolder() and in the current folder (never a live one, never another user's).
    // An update does so before it places anything; a check does not, so that the answer a
    // program waits for at its start never waits for a long listing of the temporary folder.
    void RemoveWhatKilledUpdatesLeft() const;
    void Error();
    // Sets Cancelled; a running transfer stops before its next block.
    void Cancel();
    bool Connected() const;
    int ConnectionType() const;
    void HangUp();
    bool LoginDialog(const QString& caption, QString& user, QString& password);
    // Who answers questions and sees progress and error boxes; nobody (null) by default. Not
    // owned.
    void SetPersonInterface(PersonInterface* person) { m_person = person; }
    PersonInterface* Person() const { return m_person; }

    // ---- Applying updates and restart ----
    // The one-call update; 0 when every step went through, -1 when a step stopped it.
    int DoUpdate(bool InitPath = true);
    // DoUpdate on a worker thread; its end (OnThreadUpdateDone, 960, the restart) is handled
    // on the engine's thread. No window may be touched from the worker, so the person is set
    // aside while it runs: nobody is asked, files are downloaded as with wuuSilent.
    void DoThreadUpdate(bool InitPath = true);
    bool Threaded() const { return m_threaded; }
    int UpdateActions();
    void DoSuccess();
    void DoPostUpdateInfo();
    // Runs command and waits for it; true only when it ran and ended with exit code 0.
    bool ExecAndWait(const QString& command, bool showWindow, const QString& statusMessage,
                     const QString& caption, bool showAnimation);
    bool AppCompsIncluded() const { return m_appCompsIncluded; }
    // The companion updater written by the last ExtractUpdater; empty when none.
    QString UpdaterPath() const { return m_updaterPath; }

    // ---- Status reports and log ----
    void AddToLog(const QString& s) const;
    // ExpandPrefixes with the engine's hook and its ConvertPrefix.
    QString ExpandPrefixes(const QString& text);

    // ---- The engine's own virtual operations, in their slot order ----
    virtual int EULADialog(const QStringList& text);
    virtual void ReportStatus(int id, const QString& argument, int errorCode, int statusCode);
    virtual bool ExtractUpdater();
    virtual bool ExtractPatcher();
    virtual bool NeedsUpdate(QString& newVersion, QString& localName, std::int32_t newSize,
                             std::int32_t newChecksum);
    virtual void DoFileProgress(const QString& FileName, long Pos, long Size);
    virtual void DoProgressCancel(bool& cancel);
    virtual void DoSetAppParamBefore(QString& AppParams);
    virtual void DoSetAppParamAfter(QString& AppParams);
    virtual void CustomProcess(const QString& FileName);
    virtual int WhatsNewDialog(const QStringList& text);
    virtual void DoRestart();
    virtual int StartConnection();
    virtual int StopConnection();
    virtual int FTPConnect();
    virtual QString GetControlFileURL();
    virtual int GetControlFile();
    virtual int DoVersionCheck();
    virtual int HandleActions();
    virtual std::optional<QStringList> GetWhatsNew();
    virtual std::optional<QByteArray> GetWhatsNewStream();
    virtual std::optional<QStringList> GetEULA();
    virtual std::optional<QByteArray> GetEULAStream();
    virtual QString GetOSVersion();
    virtual QString GetIDE();
    virtual QString GetIEVersion();
    virtual QString GetInstalledIDEs();
    virtual int GetFileDetails();
    virtual int ProcessFileDetails();
    virtual int GetFileUpdates();
    virtual void ConvertPrefix(const QString& prefix, QString& s);

protected:
    // Whether the platform reports a usable network (a default route); a seam for tests.
    virtual bool PlatformConnected() const;
    // The process the companion updater waits for before it touches any file: this one.
    virtual qint64 UpdaterWaitsFor() const;
    // Starts the companion updater in folder without waiting for it; false when it could not
    // be started.
    virtual bool StartUpdater(const QString& program, const QStringList& arguments,
                              const QString& folder);
    // Ends the program after the hand-over (when no OnAppDoClose handler is assigned).
    virtual void TerminateApplication();

private:
    ControlFile OpenControlFile();
    // With PublicKeys set: the downloaded control file's signature and signing date; false (with
    // its report) when the release must not be read.
    bool VerifyReleaseSignature(const QString& address);
    // The release the control file announces, as one text (its version, checksum, size or
    // date), and whether the companion updater rolled that release back on this machine.
    QString AnnouncedRelease(const ControlFile& control) const;
    bool IsRefusedRelease(const QString& release) const;
    bool HasConnection() const;
    bool DialUp(bool prompt);
    bool ShowsErrorBoxes() const;
    QString LoggedUrl(const QString& url) const;
    void SetLastError(const TransportError& error);
    void CloseTransport();
    bool AskCredentials(const QString& domain);

    // The conductor runs the steps with the engine's own bounds and notes.
    friend class UpdateSequence;

    // Whether a transfer of this engine is running now (a handler called between its blocks).
    bool TransferRunning() const;
    // Runs one blocking call of a transport on the transfer thread, stoppable by Cancel().
    void RunTransportCall(const std::function<void(const CallLimits&)>& call);
    // How a read on the transfer thread ended: the transport's result, and whether the cancel
    // query (or Cancel()) stopped it.
    struct ReadOutcome;
    // Reads the opened file of transport into file on the transfer thread (at most limit bytes;
    // -1: no bound), with the per-block progress notification (named name, of size total) and
    // cancel query on this thread.
    ReadOutcome ReadWithProgress(Transport& transport, DownloadFile& file, const QString& name,
                                 std::int64_t total, std::int64_t block, std::int64_t limit);
    // One download, from its request to its outcome; a download that did not arrive is also
    // noted as the update's failure.
    DownloadOutcome Download(const DownloadRequest& request);
    DownloadOutcome Fetch(const DownloadRequest& request);
    DownloadOutcome FetchRemote(const DownloadRequest& request, const QString& address,
                                const QString& target);
    DownloadOutcome FetchWithoutHandle(const QString& url);
    DownloadOutcome FinishDownload(DownloadFile& file, const ReadOutcome& ended, std::int64_t total,
                                   const TransportTraits& traits, const QString& target,
                                   const QString& address, const DownloadRequest& request);
    DownloadOutcome CopyLocal(const QString& source, const QString& target, std::int64_t sizeLimit);
    // Keeps the first failure of the run, for the conductor to say why the update stopped.
    void NoteFailure(UpdateResult failure);
    std::optional<QByteArray> FetchTextFile(const QString& section, int reportId,
                                            bool announceDownload);
    void RunUnpacking(const QString& path, const QString& tgt, bool uncompress, bool anywhere);
    bool AskDownload(const QString& question);
    bool MatchesSignedDigest(const TFileDescription& item, const DownloadOutcome& fetched);
    // The journal shared with upd: every file the engine places is kept in it first, so a
    // failure anywhere (here or in upd) puts all of them back. See UpdateEngineTransaction.cpp.
    bool BeginTransaction();
    void UndoTransaction(const QString& reason);
    void AcceptTransaction();
    QString HandOverTransaction();
    void RemoveUpdateFolder();
    // The end of an update that hands nothing over: components that were downloaded but will
    // not be placed take the engine's files back with them; the update's folder goes.
    void EndUpdate();
    bool PlaceDownloadedFile(const TFileDescription& item, const QString& name,
                             const QString& folder, bool verified, const DownloadOutcome& fetched);
    void StartInstructedProgram(const QString& program, const QString& parameters);
    void ShowHtmlInstruction(const QString& location);
    int RunUpdateSteps();
    void ThreadedUpdateDone();

    QString m_logFileName = QStringLiteral("WUPDATE.LOG");
    // The open connection; shared with a running transfer, so that closing the connection from
    // a handler lets that transfer end first.
    std::shared_ptr<Transport> m_transport;
    // The stop of the transfer running now, and what guards it: Cancel() may come from any
    // thread, and must never reach a token whose transfer has ended.
    StopToken* m_activeStop = nullptr;
    mutable std::mutex m_stopMutex;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    PersonInterface* m_person = nullptr;
    void* m_connection = nullptr;
    bool m_sessionOpen = false;
    bool m_folderSet = false;
    QString m_sessionFolder;
    bool m_dialled = false;
    bool m_inProgress = false;
    std::atomic<bool> m_cancelled{false};
    int m_lastError = 0;
    QString m_lastErrorText;
    // The first failure of the check or update running now (UpdateResult::Success: none).
    UpdateResult m_failure{};
    mutable QString m_updateFolder;
    QString m_controlFileSource;
    // Every component downloaded with its digest: what upd may place, and nothing else.
    QMap<QString, QString> m_componentDigests;
    // The journal of the update running now (see BeginTransaction).
    std::unique_ptr<apply::KeptFiles> m_transaction;
    // The identity of the release the last version check saw announced.
    QString m_announcedRelease;
    // The parse of the control file downloaded last: read once per download.
    std::shared_ptr<const ControlFile> m_control;

    QString m_controlFileName;
    QDateTime m_newVersionDate;
    QDateTime m_curVersionDate;
    QString m_newVersionInfo;
    QString m_curVersionInfo;
    QString m_updateDescription;
    QString m_localDateFile;
    bool m_writeStateAfterUpdate = false;

    bool m_appClose = false;
    QString m_appName;
    QString m_appParam;
    QString m_appComps;
    bool m_appCompsIncluded = false;
    bool m_silentRestart = false;
    bool m_threaded = false;
    QString m_updaterPath;

    TFileList m_fileList;
};

} // namespace selfupdate
