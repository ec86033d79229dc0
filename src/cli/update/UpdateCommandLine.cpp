/*
 * Turns the arguments of check, fetch and apply into an UpdateCommand: the first argument picks
 * the verb, the rest are scanned once for --set and --restart options and for positional values,
 * and the count of positional values is checked last. Every failure comes back as a ParsedCommand
 * with ok false and a Portuguese reason. UsageText is the whole help text, which also covers the
 * commands whose arguments are read elsewhere.
 */
#include "cli/update/UpdateCommandLine.h"

namespace updatecli {

namespace {

// Builds a failed result: ok stays false from its default, so only the error needs setting.
ParsedCommand Failure(const QString& error) {
    ParsedCommand parsed;
    parsed.error = error;
    return parsed;
}

} // namespace

ParsedCommand ParseUpdateCommandLine(const QStringList& arguments) {
    // An empty list has no verb to dispatch on.
    if (arguments.isEmpty())
        return Failure(QStringLiteral("falta o comando"));
    ParsedCommand parsed;
    UpdateCommand& command = parsed.command;
    // The verb must come first; only check, fetch and apply are accepted here, so any other first
    // word, publish or keygen included, ends as an unknown command.
    const QString& verb = arguments.first();
    if (verb == QLatin1String("check"))
        command.kind = UpdateCommand::Check;
    else if (verb == QLatin1String("fetch"))
        command.kind = UpdateCommand::Fetch;
    else if (verb == QLatin1String("apply"))
        command.kind = UpdateCommand::Apply;
    else
        return Failure(QStringLiteral("comando desconhecido: %1").arg(verb));

    // Anything not starting with two dashes is positional, in the order given, so options may sit
    // before, between or after the URL and folder; a single-dash word such as "-x" is also
    // positional.
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--set")) {
            // --set needs a following argument; the index is advanced past it so the assignment is
            // never read again as an option or a positional value.
            if (i + 1 >= arguments.size())
                return Failure(QStringLiteral("--set precisa de Propriedade=Valor"));
            const QString assignment = arguments[++i];
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0)
                return Failure(QStringLiteral("--set precisa de Propriedade=Valor, não \"%1\"")
                                   .arg(assignment));
            // A repeated property is appended again, not replaced.
            command.properties.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else if (argument == QLatin1String("--restart") && command.kind == UpdateCommand::Apply) {
            command.restart = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Also reached by --restart after check or fetch, because the branch above accepts it
            // only for apply.
            return Failure(QStringLiteral("opção desconhecida: %1").arg(argument));
        } else {
            positional.append(argument);
        }
    }
    // check takes only a URL; fetch and apply take a URL and a folder, e.g. "fetch U D --set A=b"
    // leaves positional as {U, D}.
    const qsizetype wanted = command.kind == UpdateCommand::Check ? 1 : 2;
    if (positional.size() != wanted) {
        // Every Kind has a case that returns, so a wrong count never reaches the indexing below.
        switch (command.kind) {
        case UpdateCommand::Check:
            return Failure(QStringLiteral("check precisa de um URL"));
        case UpdateCommand::Fetch:
            return Failure(QStringLiteral("fetch precisa de um URL e de uma PASTA"));
        case UpdateCommand::Apply:
            return Failure(QStringLiteral("apply precisa de um URL e da PASTA_DO_PROGRAMA"));
        }
    }
    // The count check above guarantees positional[0] exists, and positional[1] too for fetch and
    // apply.
    command.url = positional[0];
    if (command.kind != UpdateCommand::Check)
        command.folder = positional[1];
    // ok is set only once every check has passed.
    parsed.ok = true;
    return parsed;
}

QString UsageText() {
    // One fixed Portuguese text; it documents all six commands and their options, while the parser
    // in this file handles only check, fetch and apply.
    return QStringLiteral(
        "Utilização:\n"
        "  tessalune-update check URL [--set Propriedade=Valor ...] [--public-key CHAVE]\n"
        "  tessalune-update fetch URL PASTA [--set Propriedade=Valor ...]\n"
        "  tessalune-update apply URL PASTA_DO_PROGRAMA [--set Propriedade=Valor ...]\n"
        "                         [--public-key CHAVE] [--restart]\n"
        "  tessalune-update publish PASTA URL_BASE [--kind version|checksum|date]\n"
        "                           [--out FICHEIRO] [--crc32] [--sign FICHEIRO_DA_CHAVE]\n"
        "                           [--expires DIAS]\n"
        "  tessalune-update keygen FICHEIRO_DA_CHAVE\n"
        "  tessalune-update publickey FICHEIRO_DA_CHAVE\n"
        "  tessalune-update --help\n"
        "\n"
        "O motor de actualização do Tessalune na linha de comandos, para quem publica\n"
        "actualizações e para quem actualiza instalações a partir de um script. Cada passo\n"
        "do motor é escrito numa linha de relatório, como no registo de actualizações.\n"
        "Quando a pasta do programa tem a chave pública de quem publica\n"
        "(tessalune-update.pub), só são aceites versões assinadas com essa chave.\n"
        "\n"
        "check      diz se o ficheiro de controlo em URL anuncia uma versão mais recente.\n"
        "fetch      descarrega o ficheiro em URL para a PASTA.\n"
        "apply      actualiza, sem perguntas, o programa instalado em PASTA_DO_PROGRAMA\n"
        "           ({APP} é essa pasta; o seu tessalune dá a versão instalada), entrega\n"
        "           os ficheiros do programa ao upd e espera por ele; o upd corre o\n"
        "           --self-test da nova versão e repõe a anterior se falhar. A última\n"
        "           linha é \"actualizado: sim\" só quando todos os ficheiros da versão\n"
        "           estão no lugar; senão \"actualizado: não\" (nada a fazer) ou\n"
        "           \"actualizado: não (<motivo>)\", com os ficheiros antigos repostos:\n"
        "           \"reposta a versão anterior\" (--self-test falhou), \"disco cheio\",\n"
        "           \"ficheiro alterado\", \"arquivo inválido\", \"transferência falhada\".\n"
        "publish    escreve o ficheiro de controlo (PASTA/TestWU.INF, ou FICHEIRO com\n"
        "           --out) da versão em PASTA, que vai ser servida em URL_BASE; os\n"
        "           executáveis do programa ganham cópias \"_NEW\". Os ficheiros de uma\n"
        "           instalação (definições, estado das actualizações, registos, restos\n"
        "           de actualizações) nunca são publicados.\n"
        "keygen     cria um par de chaves de quem publica, FICHEIRO_DA_CHAVE e\n"
        "           FICHEIRO_DA_CHAVE.pub, e escreve a chave pública.\n"
        "publickey  escreve a chave pública da chave secreta em FICHEIRO_DA_CHAVE.\n"
        "\n"
        "Opções:\n"
        "  --set Propriedade=Valor   dá um valor a uma propriedade do motor, por exemplo\n"
        "                            --set UpdateType=ftpUpdate --set Host=127.0.0.1\n"
        "                            --set VersionCheck=vcAlways (lógicos: true, false).\n"
        "  --public-key CHAVE        verifica como um programa com a chave pública de\n"
        "                            quem publica (base64, ou o ficheiro .pub): só são\n"
        "                            aceites versões assinadas.\n"
        "  --restart                 (apply) inicia o programa actualizado no fim.\n"
        "  --kind version|checksum|date\n"
        "                            (publish) como o programa decide se a versão é nova:\n"
        "                            pela versão (por omissão), pela soma ou pela data.\n"
        "  --crc32                   (publish) a soma na variante CRC-32 do motor.\n"
        "  --sign FICHEIRO_DA_CHAVE  (publish) junta o SHA-256 de cada ficheiro e assina\n"
        "                            o ficheiro de controlo (NOME.sig).\n"
        "  --expires DIAS            (publish) a versão expira DIAS dias depois de\n"
        "                            publicada: um servidor que deixou de ser actualizado\n"
        "                            nota-se, porque nenhum programa a instala depois.\n"
        "\n"
        "Estado de saída:\n"
        "  0  check: há versão nova; fetch: descarregado; apply: actualizado;\n"
        "     publish, keygen, publickey: escrito\n"
        "  1  check: não há versão nova; apply: nada a fazer ou não actualizado;\n"
        "     fetch, publish, keygen, publickey: falhou\n"
        "  2  erro de utilização ou de configuração\n");
}

} // namespace updatecli
