// Drive letters on Windows: each drive is its own root, unless a table puts a
// folder behind a letter.

#include "platform/drives.h"

#include "platform/path_elements.h"
#include "platform/windows/win32.h"

#include <winnetwk.h>

namespace platform {
namespace {

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows compares names without regard to case; ASCII folding covers the
// names the program itself makes and leaves other bytes to match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct NativePieces {
    char letter;
    std::vector<std::string_view> elements;
};

// An absolute native path: "X:", then a separator or nothing. The long-path
// prefix "\\?\" may stand before it, as GetModuleFileName can return it.
std::optional<NativePieces> SplitNative(std::string_view native)
{
    if (native.starts_with("\\\\?\\"))
        native.remove_prefix(4);
    if (native.size() < 2 || !IsLetter(native[0]) || native[1] != ':'
        || (native.size() > 2 && !IsPathSeparator(native[2])))
        return std::nullopt;
    return NativePieces{native[0], NormalisedElements(native.substr(2))};
}

DriveKind KindOf(const std::string& root)
{
    switch (GetDriveTypeA(root.c_str())) {
    case DRIVE_FIXED:
        return DriveKind::Fixed;
    case DRIVE_REMOVABLE:
        return DriveKind::Removable;
    case DRIVE_CDROM:
        return DriveKind::CdRom;
    case DRIVE_REMOTE:
        return DriveKind::Network;
    case DRIVE_RAMDISK:
        return DriveKind::RamDisk;
    default:
        return DriveKind::Unknown;
    }
}

} // namespace

// A network drive is shown by the share it stands for, any other by its
// volume label. A drive without a medium has neither; asking must not make
// Windows put up its "insert a disk" box.
std::string LabelOf(const Drive& drive)
{
    if (!drive.label.empty())
        return drive.label;
    if (drive.kind == DriveKind::Network) {
        char share[MAX_PATH + 1];
        DWORD size = sizeof share;
        const std::string device = drive.root.substr(0, 2);
        if (WNetGetConnectionA(device.c_str(), share, &size) == NO_ERROR)
            return share;
    }
    DWORD previousMode = 0;
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    char label[MAX_PATH + 1];
    const bool known = GetVolumeInformationA(drive.root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
    if (quiet)
        SetThreadErrorMode(previousMode, nullptr);
    return known ? label : std::string();
}

DriveTable DriveTable::Detect()
{
    std::vector<Drive> drives;
    const DWORD inUse = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (inUse & (DWORD{1} << i)) {
            const char letter = static_cast<char>('A' + i);
            std::string root{letter, ':', '\\'};
            const DriveKind kind = KindOf(root);
            drives.push_back({letter, std::move(root), kind});
        }
    }
    return DriveTable(std::move(drives));
}

std::optional<std::string> DriveTable::ToNative(std::string_view programPath) const
{
    if (programPath.size() < 2 || programPath[1] != ':')
        return std::nullopt;
    const Drive* drive = Find(programPath[0]);
    if (!drive || drive->root.empty())
        return std::nullopt;

    std::string native = drive->root;
    while (!native.empty() && IsPathSeparator(native.back()))
        native.pop_back();
    const std::vector<std::string_view> elements = NormalisedElements(programPath.substr(2));
    // A bare "X:" names the current folder of that drive to Windows, so a drive's root keeps its backslash.
    if (elements.empty() && native.size() == 2 && native[1] == ':')
        native += '\\';
    for (std::string_view element : elements) {
        native += '\\';
        native += element;
    }
    return native;
}

std::optional<std::string> DriveTable::FromNative(std::string_view nativePath) const
{
    const std::optional<NativePieces> path = SplitNative(nativePath);
    if (!path)
        return std::nullopt;

    const Drive* best = nullptr;
    std::size_t bestLength = 0;
    for (const Drive& drive : m_drives) {
        const std::optional<NativePieces> root = SplitNative(drive.root);
        if (!root || Fold(root->letter) != Fold(path->letter) || root->elements.size() > path->elements.size())
            continue;
        bool holds = true;
        for (std::size_t i = 0; i < root->elements.size() && holds; ++i)
            holds = SameName(root->elements[i], path->elements[i]);
        if (holds && (!best || root->elements.size() > bestLength)) {
            best = &drive;
            bestLength = root->elements.size();
        }
    }
    if (!best)
        return std::nullopt;

    std::string result{best->letter, ':', '\\'};
    for (std::size_t i = bestLength; i < path->elements.size(); ++i) {
        if (result.back() != '\\')
            result += '\\';
        result += path->elements[i];
    }
    return result;
}

} // namespace platform
