// Fuzz target for the scanner of workbook parts: arbitrary bytes are either scanned to their
// end, every token visited, or refused with a ListError; never a crash, a read outside the
// input, a hang or a nesting that grows without bound. The first byte chooses whether start
// tags are entered, passed over whole or read for their text, so each way through is taken.
#include "lists/ListError.h"
#include "lists/XmlScan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned mode = data[0] % 3;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        lists::XmlScanner scanner(bytes, "p");
        std::string text;
        using Token = lists::XmlScanner::Token;
        for (Token token = scanner.Next(); token != Token::end; token = scanner.Next()) {
            if (token == Token::text) {
                scanner.AppendText(text);
            } else if (token == Token::startElement) {
                text += scanner.Attribute("r");
                if (mode == 1)
                    scanner.SkipElement();
                else if (mode == 2)
                    scanner.AppendElementText(text);
            }
            if (text.size() > bytes.size() * 4 + 16) // resolved text never outgrows its source
                std::abort();
            text.clear();
        }
    } catch (const lists::ListError&) {
    }
    return 0;
}
