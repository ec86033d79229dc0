/*
 * Walks the arguments after the command once and fills CheckFileOptions. TakeValue accepts each
 * valued option in its spaced or its "=" form. Repeated --column values add up. A lone argument
 * not starting with "--" becomes the file. The type name is turned into an identifier only after
 * the loop.
 */
#include "cli/dc/CheckFileOptions.h"

#include <string_view>

namespace dc {

namespace {

// "--sheet NAME" or "--sheet=NAME"; advances `i` past what it used.
bool TakeValue(int argc, char** argv, int& i, std::string_view option, std::string& value,
               bool& missing) {
    const std::string_view arg = argv[i];
    if (arg == option) {
        // A trailing option with no value leaves `i` in place and sets `missing`, so the caller's
        // message names the option itself.
        if (i + 1 >= argc) {
            missing = true;
            return true;
        }
        value = argv[++i];
        return true;
    }
    // "--sheet=" gives an empty value, not a missing one. "--sheetX" matches nothing here and is
    // later refused as an unknown option.
    if (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
        arg[option.size()] == '=') {
        value = arg.substr(option.size() + 1);
        return true;
    }
    return false;
}

} // namespace

std::optional<CheckFileOptions> ParseCheckFileOptions(int argc, char** argv, std::string& error) {
    CheckFileOptions options;
    std::string type = "auto";
    // Starts at 2 because argv[1] is the command name.
    for (int i = 2; i < argc; ++i) {
        std::string value;
        bool missing = false;
        // A repeated --sheet, --type or --out keeps the last value given.
        if (TakeValue(argc, argv, i, "--sheet", options.sheet, missing) ||
            TakeValue(argc, argv, i, "--type", type, missing) ||
            TakeValue(argc, argv, i, "--out", options.out, missing)) {
        } else if (TakeValue(argc, argv, i, "--column", value, missing)) {
            if (!missing)
                options.columns.push_back(value);
        } else if (std::string_view(argv[i]).substr(0, 2) == "--") {
            error = "opção desconhecida: '" + std::string(argv[i]) + "'";
            return std::nullopt;
        } else if (options.file.empty()) {
            options.file = argv[i];
        } else {
            error = "check-file lê um só FICHEIRO";
            return std::nullopt;
        }
        if (missing) {
            error = "falta o valor de " + std::string(argv[i]);
            return std::nullopt;
        }
    }
    if (options.file.empty()) {
        error = "check-file precisa de um FICHEIRO";
        return std::nullopt;
    }
    // "auto" leaves `type` null, so detection happens per column.
    if (type != "auto") {
        options.type = checkdigit::FindIdentifier(type);
        if (options.type == nullptr) {
            error = "tipo desconhecido: '" + type + "'";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace dc
