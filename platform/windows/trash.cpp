#include "platform/trash.h"

#include "platform/drives.h"
#include "platform/windows/win32.h"

#include <shellapi.h>

#include <optional>
#include <string>

namespace platform {
namespace {

using win32::SystemText;

std::wstring Wide(const std::string& ansi)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), length);
    wide.pop_back(); // the terminating zero MultiByteToWideChar counted
    return wide;
}

} // namespace

TrashOutcome MoveToTrash(const std::string& path)
{
    const std::optional<std::string> native = Drives().ToNative(path);
    if (!native)
        return {TrashOutcome::Kind::Failed, "the file has no name on this system"};
    // The Recycle Bin keeps full paths only.
    const std::wstring relative = Wide(*native);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return {TrashOutcome::Kind::Failed, SystemText(GetLastError())};
    full.resize(length);

    // SHFileOperation's own codes are not Windows error codes; asking first
    // tells a missing file apart from a refusal.
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {TrashOutcome::Kind::Gone, {}};
        return {TrashOutcome::Kind::Failed, SystemText(error)};
    }
    // Where a drive has no Recycle Bin (a network share, many removable
    // drives), FOF_ALLOWUNDO deletes for good without a word: that would lose
    // the very file the trash is there to keep.
    std::wstring root(full.size() + 1, L'\0');
    SHQUERYRBINFO bin{};
    bin.cbSize = sizeof bin;
    if (!GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size()))
        || FAILED(SHQueryRecycleBinW(root.c_str(), &bin)))
        return {TrashOutcome::Kind::Failed, "this drive has no Recycle Bin"};

    std::wstring from = full;
    from.push_back(L'\0'); // a list of names, ended by an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = SHFileOperationW(&operation);
    if (result == 0 && !operation.fAnyOperationsAborted)
        return {TrashOutcome::Kind::Moved, {}};
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return {TrashOutcome::Kind::Gone, {}};
    return {TrashOutcome::Kind::Failed, "the Recycle Bin refused the file (code " + std::to_string(result) + ")"};
}

} // namespace platform
