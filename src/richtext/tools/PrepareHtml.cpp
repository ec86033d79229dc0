// Turns the program's own RTF documents into the HTML its panes show, once, when the program
// is built, and writes them as a C++ table: a start then puts the first page's notes on the
// screen without reading RTF. The reader is the one the program uses for texts from update
// servers, so what is shown is byte for byte what the program would make of the document.
// Usage: tessalune-prepare-html OUTPUT.cpp NAME=DOCUMENT.rtf...
#include "richtext/RtfReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Source text for a byte string: printable ASCII as it is, everything else as a three-digit
// octal escape, which never runs into the character after it. Lines stay short, as adjacent
// literals that the compiler joins.
std::string Literal(std::string_view bytes) {
    std::string out = "\"";
    std::size_t lineLength = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        }
        if (++lineLength >= 96 || byte == '\n') {
            out += "\"\n        \"";
            lineLength = 0;
        }
    }
    out += '"';
    return out;
}

bool ReadFile(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "utilização: tessalune-prepare-html SAÍDA.cpp NOME=DOCUMENTO.rtf...\n");
        return 2;
    }
    std::ostringstream source;
    source
        << "// Made by tessalune-prepare-html from the content's RTF documents when the program\n"
           "// was built.\n"
           "#include \"ui/content/PreparedTexts.h\"\n\n"
           "namespace content {\n\nnamespace {\n\n"
           "constexpr PreparedText kTexts[] = {\n";
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::size_t equals = argument.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            std::fprintf(stderr, "tessalune-prepare-html: argumento inválido: %s\n", argv[i]);
            return 2;
        }
        std::string document;
        if (!ReadFile(std::string(argument.substr(equals + 1)), document)) {
            std::fprintf(stderr, "tessalune-prepare-html: não foi possível ler %s\n", argv[i]);
            return 1;
        }
        const std::string html = rtf::RtfToHtml(document);
        source << "    {" << Literal(argument.substr(0, equals)) << ",\n     std::string_view("
               << Literal(html) << ",\n                      " << html.size() << ")},\n";
    }
    source << "};\n\n} // namespace\n\n"
              "std::span<const PreparedText> PreparedTexts() {\n    return kTexts;\n}\n\n"
              "} // namespace content\n";

    // Beside the output, then renamed over it: a build stopped half-way leaves the old table.
    const std::filesystem::path output = argv[1];
    const std::filesystem::path staged = output.string() + ".part";
    {
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        out << source.str();
        if (!out.flush()) {
            std::fprintf(stderr, "tessalune-prepare-html: não foi possível escrever %s\n",
                         staged.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(staged, output, error);
    if (error) {
        std::fprintf(stderr, "tessalune-prepare-html: %s\n", error.message().c_str());
        return 1;
    }
    return 0;
}
