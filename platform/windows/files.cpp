#include "platform/files.h"

#include "platform/drives.h"
#include "platform/windows/handle_calls.h"
#include "platform/windows/win32.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

namespace platform {
namespace {

using win32::FromHandle;
using win32::ToHandle;

// ReadFile and WriteFile take a DWORD count; larger spans go in pieces.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

std::optional<std::string> NativeOf(std::string_view path)
{
    return Drives().ToNative(path);
}

DWORD AttributesOf(const std::string& native)
{
    return GetFileAttributesA(native.c_str());
}

// A name in the target's own folder, so that the final move stays on one
// volume; the leading dot and the hidden attribute keep it out of file lists.
// Kept short: with the ANSI calls the whole path must stay within MAX_PATH.
std::string TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t separator = target.find_last_of('\\');
    return target.substr(0, separator + 1) + ".qm" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(counter++) + ".tmp";
}

// True when another handle on the file refuses to share deletion, so that
// ReplaceFile would fail. Asking first spares its half-done work: wine leaves
// a stray temporary file of its own in the folder then.
bool HeldWithoutDeleteSharing(const std::string& native)
{
    HANDLE probe = CreateFileA(native.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(probe);
    return false;
}

// Puts the finished temporary file in the target's place; without `replace`
// only where nothing has its name at that moment, which the move itself checks.
bool Publish(const std::string& temp, const std::string& target, bool replace)
{
    // The published file is an ordinary one; a replaced file keeps its own attributes.
    SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!replace)
        return MoveFileExA(temp.c_str(), target.c_str(), 0) != 0;
    if (AttributesOf(target) != INVALID_FILE_ATTRIBUTES) {
        if (HeldWithoutDeleteSharing(target))
            return false;
        if (ReplaceFileA(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return true;
        // The target went away meanwhile, or ReplaceFile removed it and could
        // not move ours in: either way the move below finishes the job.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            return false;
    }
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

} // namespace

PathState PathState::Of(std::string_view path)
{
    PathState state;
    std::optional<std::string> native = NativeOf(path);
    if (!native)
        return state;
    state.m_native = std::move(*native);
    const DWORD attributes = AttributesOf(state.m_native);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        state.m_kind = Kind::Nothing;
        return state;
    }
    state.m_kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::PlainFile;
    state.m_mode = attributes;
    return state;
}

File File::OpenForReading(std::string_view path)
{
    File file;
    const std::optional<std::string> native = NativeOf(path);
    if (!native) {
        file.m_error = ERROR_PATH_NOT_FOUND;
        return file;
    }
    // Others may read and write meanwhile, but not delete or replace it under us.
    HANDLE handle = CreateFileA(native->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.m_error = static_cast<int>(GetLastError());
        return file;
    }
    // Devices such as CON or NUL open by name in any folder; only disk files count.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        file.m_error = ERROR_ACCESS_DENIED; // what opening a folder without backup semantics reports
        CloseHandle(handle);
        return file;
    }
    file.m_handle = FromHandle(handle);
    return file;
}

File File::OpenForReplacing(const PathState& target)
{
    File file;
    const std::string& native = target.m_native;
    if (target.m_kind == PathState::Kind::NoNativeForm || native.empty() || native.back() == '\\') {
        file.m_error = target.m_kind == PathState::Kind::NoNativeForm ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
        return file;
    }
    if (target.m_kind != PathState::Kind::Nothing
        && (target.m_mode & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        file.m_error = ERROR_ACCESS_DENIED;
        return file;
    }

    std::string temp;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temp = TempPathFor(native);
        handle = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            file.m_error = static_cast<int>(GetLastError());
            return file;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        file.m_error = ERROR_FILE_EXISTS;
        return file;
    }

    file.m_handle = FromHandle(handle);
    file.m_tempPath = std::move(temp);
    file.m_targetPath = native;
    file.m_targetExisted = target.m_kind != PathState::Kind::Nothing;
    return file;
}

// Windows files always have a name: every write looks at its target first.
File File::OpenUnlooked(std::string_view)
{
    return File();
}

bool File::NameIfFree()
{
    return false;
}

bool File::PutOver(const PathState&)
{
    return false;
}

std::optional<std::size_t> File::ReadOnce(std::span<std::uint8_t> into)
{
    const DWORD wanted = static_cast<DWORD>(std::min(into.size(), kMaxPiece));
    DWORD got = 0;
    if (!win32::ReadFileHandle(ToHandle(m_handle), into.data(), wanted, &got)) {
        m_error = static_cast<int>(GetLastError());
        return std::nullopt;
    }
    return got;
}

bool File::Write(std::span<const std::uint8_t> bytes)
{
    if (!IsOpen())
        return false;
    std::size_t total = 0;
    while (total < bytes.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min(bytes.size() - total, kMaxPiece));
        DWORD put = 0;
        const bool written = win32::WriteFileHandle(ToHandle(m_handle), bytes.data() + total, wanted, &put) != 0;
        if (!written || put == 0) {
            // The system's own reason for a failed write; one that took nothing without failing has none.
            m_error = written ? ERROR_WRITE_FAULT : static_cast<int>(GetLastError());
            m_writeFailed = true;
            return false;
        }
        total += put;
    }
    return true;
}

bool File::Close(Existing existing)
{
    if (!IsOpen())
        return true;
    const bool closed = win32::CloseFileHandle(ToHandle(std::exchange(m_handle, kNoHandle))) != 0;
    if (!closed)
        m_error = static_cast<int>(GetLastError());
    if (m_tempPath.empty())
        return closed;

    const std::string temp = std::exchange(m_tempPath, {});
    if (!closed || m_writeFailed || !Publish(temp, m_targetPath, existing == Existing::Replace)) {
        if (closed && !m_writeFailed) {
            m_error = GetLastError() != ERROR_SUCCESS ? static_cast<int>(GetLastError()) : ERROR_SHARING_VIOLATION;
            m_nameTaken = existing == Existing::Keep && (m_error == ERROR_ALREADY_EXISTS || m_error == ERROR_FILE_EXISTS);
        }
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

bool File::IsFile(const PathState& state) const
{
    if (!IsOpen() || state.m_kind == PathState::Kind::NoNativeForm)
        return false;
    // Attributes only: this open needs no sharing from the handles already on the file.
    HANDLE other = CreateFileA(state.m_native.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION mine, theirs;
    const bool same = GetFileInformationByHandle(ToHandle(m_handle), &mine) && GetFileInformationByHandle(other, &theirs)
        && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber && mine.nFileIndexHigh == theirs.nFileIndexHigh
        && mine.nFileIndexLow == theirs.nFileIndexLow;
    CloseHandle(other);
    return same;
}

std::optional<std::uint64_t> File::Size() const
{
    LARGE_INTEGER size;
    if (!IsOpen() || !GetFileSizeEx(ToHandle(m_handle), &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::string File::FailureReason() const
{
    if (m_error == 0)
        return {};
    return win32::SystemText(static_cast<DWORD>(m_error));
}

void File::Abandon()
{
    if (m_tempPath.empty())
        return;
    if (IsOpen())
        CloseHandle(ToHandle(std::exchange(m_handle, kNoHandle)));
    DeleteFileA(m_tempPath.c_str());
    m_tempPath.clear();
}

bool FileExists(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    if (!native)
        return false;
    const DWORD attributes = AttributesOf(*native);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FileStamp> StampOf(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!native || !GetFileAttributesExA(native->c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileStamp{(std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
        static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32)
            | data.ftLastWriteTime.dwLowDateTime)};
}

std::optional<std::int64_t> FolderStampOf(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!native || !GetFileAttributesExA(native->c_str(), GetFileExInfoStandard, &data)
        || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32)
        | data.ftLastWriteTime.dwLowDateTime);
}

bool DeleteFile(std::string_view path)
{
    // "name\" names a folder to Windows, though the native form drops the separator.
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return false;
    // DeleteFileA itself refuses folders and read-only files.
    const std::optional<std::string> native = NativeOf(path);
    return native && DeleteFileA(native->c_str()) != 0;
}

} // namespace platform
