/*
 * Translates the update engine's English texts into Portuguese through fixed lookup tables.
 * PortugueseUpdateError searches the error table and falls back to a general sentence.
 * PortugueseUpdateText searches the caption table, then the error table, and falls back to the
 * English text. Both go through Find, which matches whole texts first and then the fixed-prefix
 * table. An empty result from Find is what means "not found", so no table entry may have an empty
 * Portuguese text.
 */
#include "selfupdate/core/PortugueseTexts.h"

namespace selfupdate {

namespace {

struct Translation {
    const char* english;
    const char* portuguese;
};

// The texts of the transfer library's error codes that a transfer of the program can meet,
// and the engine's own.
constexpr Translation kErrors[] = {
    {"Couldn't connect to server", "Não foi possível ligar ao servidor de actualização."},
    {"Timeout was reached", "O servidor de actualização não respondeu a tempo."},
    {"Couldn't resolve host name", "Não foi possível encontrar o servidor de actualização."},
    {"Could not resolve host name", "Não foi possível encontrar o servidor de actualização."},
    {"Couldn't resolve proxy name", "Não foi possível encontrar o servidor proxy."},
    {"Operation was aborted by an application callback", "A transferência foi interrompida."},
    {"Another transfer of this engine is running",
     "Já está a decorrer outra transferência da actualização."},
    {"Failure when receiving data from the peer", "A ligação ao servidor falhou a meio."},
    {"Failed sending data to the peer", "Não foi possível enviar dados ao servidor."},
    {"Server returned nothing (no headers, no data)", "O servidor não devolveu nada."},
    {"HTTP response code said error", "O servidor respondeu com um erro."},
    {"Transferred a partial file", "O ficheiro foi transferido só em parte."},
    {"Weird server reply", "O servidor deu uma resposta que não se entende."},
    {"Login denied", "O servidor recusou o utilizador ou a palavra-passe."},
    {"Access denied to remote resource", "O servidor recusou o acesso ao ficheiro."},
    {"Remote file not found", "O ficheiro não existe no servidor."},
    {"URL using bad/illegal format or missing URL", "O endereço do servidor não é válido."},
    {"Unsupported protocol", "O endereço do servidor usa um protocolo não suportado."},
    {"Number of redirects hit maximum amount", "O servidor redireccionou demasiadas vezes."},
    {"SSL connect error", "Não foi possível estabelecer a ligação segura."},
    {"SSL peer certificate or SSH remote key was not OK",
     "O certificado do servidor não é válido."},
    {"Problem with the SSL CA cert (path? access rights?)",
     "Não foi possível ler os certificados das autoridades."},
    {"Error in the SSH layer", "A ligação segura (SSH) ao servidor falhou."},
    {"Maximum file size exceeded", "O ficheiro é maior do que o permitido."},
    {"Failed writing received data to disk/application",
     "Não foi possível gravar o ficheiro transferido."},
    {"No host specified", "Não foi indicado nenhum servidor."},
    {"No space left on device", "O disco está cheio."},
};

constexpr Translation kTexts[] = {
    {"Download update files ?", "Transferir os ficheiros da actualização?"},
    {"Shutdown application to update executable files ?",
     "Fechar o programa para actualizar os ficheiros executáveis?"},
    {"What's new", "O que há de novo"},
    {"&User name:", "&Utilizador:"},
    {"&Password:", "&Palavra-passe:"},
    {"Cancel", "Cancelar"},
};

// Texts that begin with a fixed part and end with a name.
constexpr Translation kPrefixes[] = {
    {"Download update file : ", "Transferir o ficheiro da actualização: "},
    {"Connect to ", "Ligar a "},
    {"Cannot create a temporary file in ", "Não foi possível criar um ficheiro temporário em "},
};

// Whole texts match after trimming and without regard to case, so " cancel " gives "Cancelar".
// Prefixes match the untrimmed text with case, and the rest of the text is kept as written, so
// "Connect to servidor1" gives "Ligar a servidor1".
QString Find(const Translation* begin, const Translation* end, const QString& text) {
    const QString trimmed = text.trimmed();
    for (const Translation* t = begin; t != end; ++t) {
        if (trimmed.compare(QLatin1String(t->english), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t->portuguese);
    }
    // The prefix table is searched whatever range was passed, so both public functions also
    // translate the three prefixed texts.
    for (const Translation& t : kPrefixes) {
        const QLatin1String prefix(t.english);
        if (text.startsWith(prefix))
            return QString::fromUtf8(t.portuguese) + text.mid(prefix.size());
    }
    return {};
}

} // namespace

QString PortugueseUpdateError(const QString& english) {
    // "Timeout was reached" gives the Portuguese timeout sentence; a text in neither the error
    // table nor the prefix table gives the general sentence below.
    const QString known = Find(std::begin(kErrors), std::end(kErrors), english);
    if (!known.isEmpty())
        return known;
    return QStringLiteral("Não foi possível concluir a operação de actualização.");
}

QString PortugueseUpdateText(const QString& english) {
    // Captions are tried before errors. A prefixed text such as "Download update file : setup.cab"
    // is already found by this first call and keeps its file name after the Portuguese prefix.
    QString known = Find(std::begin(kTexts), std::end(kTexts), english);
    if (known.isEmpty())
        known = Find(std::begin(kErrors), std::end(kErrors), english);
    // A text found in no table, such as a message from the control file, is returned unchanged.
    return known.isEmpty() ? english : known;
}

} // namespace selfupdate
