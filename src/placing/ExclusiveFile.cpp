/*
 * Owns a descriptor to a file that platform::CreateExclusive created where nothing was, so the
 * object only ever writes a file it made. Once the descriptor is gone (after Finish or Release),
 * Write, SetModified and Finish throw std::system_error carrying the path. Abandon and Release
 * take the descriptor without throwing. CreateUniqueFile tries random names until creation stops
 * failing with EEXIST.
 */
#include "placing/ExclusiveFile.h"

#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace placing {
namespace {

constexpr int kUniqueAttempts = 100;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomLetters(std::size_t count) {
    // One generator per thread, seeded once from random_device, so threads never share its state.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string letters;
    for (std::size_t i = 0; i < count; ++i)
        letters += kLetters[pick(generator)];
    return letters;
}

} // namespace

ExclusiveFile::ExclusiveFile(std::filesystem::path path, unsigned mode) : path_(std::move(path)) {
    std::error_code error;
    handle_ = platform::CreateExclusive(path_, mode, error);
    if (handle_ == platform::kNoHandle)
        throw std::system_error(error, path_.string());
}

ExclusiveFile::~ExclusiveFile() {
    platform::CloseQuietly(handle_);
}

// The source is left holding kNoHandle, so its destructor closes nothing.
ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, platform::kNoHandle)) {}

void ExclusiveFile::Write(std::string_view bytes) {
    std::error_code error;
    if (handle_ == platform::kNoHandle)
        throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor),
                                path_.string());
    if (!platform::WriteAll(handle_, bytes, error))
        throw std::system_error(error, path_.string());
}

void ExclusiveFile::SetModified(std::int64_t msSinceEpoch) {
    if (handle_ == platform::kNoHandle || !platform::SetModified(handle_, msSinceEpoch))
        throw std::system_error(std::make_error_code(std::errc::io_error), path_.string());
}

void ExclusiveFile::Finish(bool flush) {
    std::error_code error;
    if (handle_ == platform::kNoHandle)
        throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor),
                                path_.string());
    // The file is closed even when the flush failed, so the descriptor is never left open; error
    // then holds the flush's code unless close failed too and overwrote it.
    const bool synced = !flush || platform::Sync(handle_, error);
    const bool closed = platform::Close(std::exchange(handle_, platform::kNoHandle), error);
    if (!synced || !closed)
        throw std::system_error(error, path_.string());
}

void ExclusiveFile::Abandon() noexcept {
    platform::CloseQuietly(std::exchange(handle_, platform::kNoHandle));
    if (!path_.empty())
        platform::RemoveFile(path_);
}

platform::Handle ExclusiveFile::Release() noexcept {
    return std::exchange(handle_, platform::kNoHandle);
}

ExclusiveFile CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                               std::string_view suffix, unsigned mode) {
    // Only a name collision (EEXIST) leads to another attempt, at most 100 in all; any other error
    // is rethrown at once.
    for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
        std::string name(prefix);
        name += RandomLetters(6);
        name += suffix;
        try {
            return ExclusiveFile(folder / name, mode);
        } catch (const std::system_error& error) {
            if (error.code() != std::errc::file_exists)
                throw;
        }
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), folder.string());
}

} // namespace placing
