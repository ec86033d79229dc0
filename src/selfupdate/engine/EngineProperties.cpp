/*
 * Sets engine properties by name from text, using a table of names and setters built once.
 * SetEngineProperty looks a name up without regard to case and runs its setter. Each setter
 * converts the text and writes the engine field, or returns an error message and leaves the field
 * as it was. EnginePropertyNames lists the names in table order. Text, Flag, Number, Character and
 * Enumeration build setters from member pointers; nested fields and the log name get their own
 * lambdas.
 */
#include "selfupdate/engine/EngineProperties.h"

#include "selfupdate/engine/UpdateEngine.h"

#include <functional>
#include <optional>
#include <vector>

namespace selfupdate {

namespace {

using Setter = std::function<QString(TUpdateEngine&, const QString&)>;

// A setter returns the empty text on success and an error message otherwise.
struct Property {
    const char* name;
    Setter set;
};

// Both texts go into a fixed Portuguese message: value "x" against "true ou false" names both.
QString Invalid(const QString& value, const QString& expected) {
    return QStringLiteral("valor inválido \"%1\" (esperado: %2)").arg(value, expected);
}

// Never fails: any text, the empty one included, is stored as given.
Setter Text(QString TUpdateEngine::*field) {
    return [field](TUpdateEngine& e, const QString& v) {
        e.*field = v;
        return QString();
    };
}

// Only "true" and "false" in any case are accepted; "1" or "yes" fail.
std::optional<bool> BoolValue(const QString& v) {
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

Setter Flag(bool TUpdateEngine::*field) {
    return [field](TUpdateEngine& e, const QString& v) {
        const std::optional<bool> value = BoolValue(v);
        if (!value)
            return Invalid(v, QStringLiteral("true ou false"));
        e.*field = *value;
        return QString();
    };
}

Setter Number(int TUpdateEngine::*field) {
    return [field](TUpdateEngine& e, const QString& v) {
        bool ok = false;
        // Converts in base 10 within int range, so "0x10" or "3000000000" fail and leave the field
        // unchanged.
        const int n = v.toInt(&ok);
        if (!ok)
            return Invalid(v, QStringLiteral("um número inteiro"));
        e.*field = n;
        return QString();
    };
}

Setter Character(QChar TUpdateEngine::*field) {
    return [field](TUpdateEngine& e, const QString& v) {
        // Exactly one character is required; an empty or longer text fails.
        if (v.size() != 1)
            return Invalid(v, QStringLiteral("um carácter"));
        e.*field = v[0];
        return QString();
    };
}

template <typename Enum>
std::optional<Enum> EnumValue(const QString& v, const QStringList& names) {
    // The index of the matching name is cast to the enum, so each list must follow its enum's
    // declaration order: "waAuto" gives value 1. The first match wins.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(v, Qt::CaseInsensitive) == 0)
            return static_cast<Enum>(i);
    return std::nullopt;
}

template <typename Enum>
Setter Enumeration(Enum TUpdateEngine::*field, QStringList names) {
    // The names are captured by value, so the setter keeps its own list; a failure lists them
    // joined by ", ".
    return [field, names](TUpdateEngine& e, const QString& v) {
        const std::optional<Enum> value = EnumValue<Enum>(v, names);
        if (!value)
            return Invalid(v, names.join(QStringLiteral(", ")));
        e.*field = *value;
        return QString();
    };
}

// Built once on first use; a function-local static is initialised once even under concurrent first
// calls. Order matters only for EnginePropertyNames and for which entry a lookup meets first.
const std::vector<Property>& Properties() {
    static const std::vector<Property> table = {
        {"URL", Text(&TUpdateEngine::URL)},
        {"UpdateType", Enumeration(&TUpdateEngine::UpdateType,
                                   {"ftpUpdate", "httpUpdate", "fileUpdate", "sftpUpdate"})},
        {"Host", Text(&TUpdateEngine::Host)},
        {"Port", Number(&TUpdateEngine::Port)},
        {"UserID", Text(&TUpdateEngine::UserID)},
        {"Password", Text(&TUpdateEngine::Password)},
        {"Authenticate",
         Enumeration(&TUpdateEngine::Authenticate, {"waAlways", "waAuto", "waNever"})},
        {"Proxy", Text(&TUpdateEngine::Proxy)},
        {"ProxyUserID", Text(&TUpdateEngine::ProxyUserID)},
        {"ProxyPassword", Text(&TUpdateEngine::ProxyPassword)},
        {"Agent", Text(&TUpdateEngine::Agent)},
        {"TimeOut", Number(&TUpdateEngine::TimeOut)},
        {"ReceiveTimeOut", Number(&TUpdateEngine::ReceiveTimeOut)},
        {"CertCheck", Enumeration(&TUpdateEngine::CertCheck, {"ccEnable", "ccDisable"})},
        {"HTTPKeepAliveAuthentication", Flag(&TUpdateEngine::HTTPKeepAliveAuthentication)},
        {"ExistingConnection", Flag(&TUpdateEngine::ExistingConnection)},
        {"FTPDirectory", Text(&TUpdateEngine::FTPDirectory)},
        {"FTPPassive", Flag(&TUpdateEngine::FTPPassive)},
        {"UpdateConnect",
         Enumeration(&TUpdateEngine::UpdateConnect,
                     {"wucNoConnect", "wucConnectPrompt", "wucConnectSilent",
                      "wucConnectPromptHangup", "wucConnectSilentHangup", "wucNone"})},
        {"UseWinTempDir", Flag(&TUpdateEngine::UseWinTempDir)},
        {"TempDirectory", Text(&TUpdateEngine::TempDirectory)},
        {"ShowDownloadProgress", Flag(&TUpdateEngine::ShowDownloadProgress)},
        {"KeepIntermediateFiles", Flag(&TUpdateEngine::KeepIntermediateFiles)},
        {"UpdateUpdate",
         Enumeration(&TUpdateEngine::UpdateUpdate, {"wuuPromptOnce", "wuuPromptAll", "wuuSilent"})},
        {"VersionCheck", Enumeration(&TUpdateEngine::VersionCheck, {"vcUpdateOnly", "vcAlways"})},
        {"UseCRC32", Flag(&TUpdateEngine::UseCRC32)},
        {"SignatureCheck", Flag(&TUpdateEngine::SignatureCheck)},
        {"Signature", Text(&TUpdateEngine::Signature)},
        {"LastURLEntry.Save",
         [](TUpdateEngine& e, const QString& v) {
             // LastURLEntry's members belong to a nested struct, which the member-pointer helpers
             // cannot reach, so these entries repeat the conversions inline.
             const std::optional<bool> value = BoolValue(v);
             if (!value)
                 return Invalid(v, QStringLiteral("true ou false"));
             e.LastURLEntry.Save = *value;
             return QString();
         }},
        {"LastURLEntry.Key",
         [](TUpdateEngine& e, const QString& v) {
             e.LastURLEntry.Key = v;
             return QString();
         }},
        {"LastURLEntry.Section",
         [](TUpdateEngine& e, const QString& v) {
             e.LastURLEntry.Section = v;
             return QString();
         }},
        {"LastURLEntry.RegRoot",
         [](TUpdateEngine& e, const QString& v) {
             // The two names map to TLastURLRoot by position, as in EnumValue, so their order must
             // match the enum.
             const auto root = EnumValue<TLastURLRoot>(v, {"lurLOCALUSER", "lurLOCALMACHINE"});
             if (!root)
                 return Invalid(v, QStringLiteral("lurLOCALUSER ou lurLOCALMACHINE"));
             e.LastURLEntry.RegRoot = *root;
             return QString();
         }},
        {"DateFormat", Text(&TUpdateEngine::DateFormat)},
        {"DateSeparator", Character(&TUpdateEngine::DateSeparator)},
        {"TimeFormat", Text(&TUpdateEngine::TimeFormat)},
        {"TimeSeparator", Character(&TUpdateEngine::TimeSeparator)},
        {"LanguageID", Text(&TUpdateEngine::LanguageID)},
        {"Logging", Flag(&TUpdateEngine::Logging)},
        {"LogFileName",
         [](TUpdateEngine& e, const QString& v) {
             // This entry goes through SetLogFileName rather than writing a field, and always
             // succeeds.
             e.SetLogFileName(v);
             return QString();
         }},
        {"HideURLInLogFile", Flag(&TUpdateEngine::HideURLInLogFile)},
        {"AutoRestart", Flag(&TUpdateEngine::AutoRestart)},
        {"ExtractCAB", Flag(&TUpdateEngine::ExtractCAB)},
        {"ExtractZIP", Flag(&TUpdateEngine::ExtractZIP)},
        {"ApplyPatch", Flag(&TUpdateEngine::ApplyPatch)},
        {"ForceUpdate", Flag(&TUpdateEngine::ForceUpdate)},
        {"CodePage", Number(&TUpdateEngine::CodePage)},
        {"SocketBuffLen", Number(&TUpdateEngine::SocketBuffLen)},
        {"CheckTimeOut", Number(&TUpdateEngine::CheckTimeOut)},
        {"PublicKeys", Text(&TUpdateEngine::PublicKeys)},
    };
    return table;
}

} // namespace

QString SetEngineProperty(TUpdateEngine& engine, const QString& name, const QString& value) {
    // Linear and case-insensitive, so "port" and "PORT" both set Port.
    for (const Property& p : Properties())
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return p.set(engine, value);
    // An unknown name changes nothing and gives a message naming it.
    return QStringLiteral("propriedade desconhecida: %1").arg(name);
}

QStringList EnginePropertyNames() {
    QStringList names;
    // The names come out in table order, spelled as declared.
    for (const Property& p : Properties())
        names.append(QLatin1String(p.name));
    return names;
}

} // namespace selfupdate
