// Prints the version record of its own executable, as the program reads it.
#include "version/VersionRecord.h"

#include <cstdio>

int main() {
    const version::tfvi own = version::OwnVersion();
    if (own.isEmpty()) {
        std::puts("empty");
        return 0;
    }
    std::printf("%u.%u.%u.%u\n", version::Major(own), version::Minor(own), version::Release(own),
                version::Build(own));
    return 0;
}
