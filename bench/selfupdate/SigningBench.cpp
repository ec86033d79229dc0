// The cost of a signed release on the user's side: verifying the control file's signature and
// hashing the downloaded files, for a release of the given size (default 100 MiB).
//   selfupdate_signing_bench [MIB]
#include "selfupdate/check/ReleaseVerification.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    namespace signing = selfupdate::signing;
    // Size in MiB from the first argument, 100 when absent; a non-numeric argument gives 0 and an
    // empty file.
    const long mib = argc > 1 ? std::atol(argv[1]) : 100;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tessalune-signing-bench.bin";
    {
        // The inner scope closes the stream, so every byte is written before hashing starts.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string block(1 << 20, '\x5a');
        for (long i = 0; i < mib; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    // Keys and signature are made before the clock starts, so only verification is timed.
    const auto keys = signing::GenerateKeyPair();
    const std::string control(4096, 'c');
    const auto signature = signing::Sign(*keys, control);

    // Three time points separate verification (t1 - t0) from hashing (t2 - t1).
    const auto t0 = Clock::now();
    const bool verified = signing::Verify(keys->publicKey, control, signature);
    const auto t1 = Clock::now();
    const auto digest = signing::Sha256OfFile(file);
    const auto t2 = Clock::now();
    std::filesystem::remove(file);

    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("signature check of a 4 KiB control file: %.3f ms (%s)\n", ms(t1 - t0),
                verified ? "valid" : "INVALID");
    // The rate is MiB over seconds: 100 MiB hashed in 250 ms prints 400 MiB/s.
    std::printf("SHA-256 of %ld MiB: %.1f ms (%.0f MiB/s)%s\n", mib, ms(t2 - t1),
                static_cast<double>(mib) / (ms(t2 - t1) / 1000.0), digest ? "" : " FAILED");
    // Exits 0 only when the signature verified and the hash was produced.
    return verified && digest ? 0 : 1;
}
