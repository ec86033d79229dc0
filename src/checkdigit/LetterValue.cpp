/*
 * Maps an ASCII letter of either case to 10 through 35, anything else to -1.
 */
#include "checkdigit/checkdigit.h"

namespace checkdigit {

int LetterValue(char letter) {
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A' + 10;
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 10;
    return -1;
}

} // namespace checkdigit
