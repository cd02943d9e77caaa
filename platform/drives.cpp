#include "platform/drives.h"

#include "platform/path_elements.h"

#include <cctype>
#include <map>

namespace platform {
namespace {

DriveTable& ProcessDrives()
{
    static DriveTable table = DriveTable::Detect();
    return table;
}

std::map<char, std::string>& CurrentFolders()
{
    static std::map<char, std::string> folders;
    return folders;
}

char Upper(char letter)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

} // namespace

DriveTable::DriveTable(std::vector<Drive> drives)
    : m_drives(std::move(drives))
{
    for (Drive& drive : m_drives) {
        drive.letter = Upper(drive.letter);
        while (drive.root.size() > 1 && drive.root.back() == '/')
            drive.root.pop_back();
    }
}

std::vector<std::string_view> NormalisedElements(std::string_view path)
{
    std::vector<std::string_view> elements;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsPathSeparator(path[i]))
            ++i;
        std::size_t end = i;
        while (end < path.size() && !IsPathSeparator(path[end]))
            ++end;
        const std::string_view element = path.substr(i, end - i);
        if (element == "..") {
            if (!elements.empty())
                elements.pop_back();
        } else if (!element.empty() && element != ".") {
            elements.push_back(element);
        }
        i = end;
    }
    return elements;
}

void AppendNormalised(std::string& out, std::string_view path, char separator)
{
    const std::size_t floor = out.size();
    out.reserve(floor + path.size() + 1);
    const std::size_t size = path.size();
    std::size_t i = 0;
    while (i < size) {
        while (i < size && IsPathSeparator(path[i]))
            ++i;
        std::size_t end = i;
        while (end < size && !IsPathSeparator(path[end]))
            ++end;
        const char* element = path.data() + i;
        const std::size_t length = end - i;
        if (length == 2 && element[0] == '.' && element[1] == '.') {
            const std::size_t cut = out.find_last_of(separator);
            out.resize(cut == std::string::npos || cut < floor ? floor : cut);
        } else if (length > 0 && !(length == 1 && element[0] == '.')) {
            if (!out.empty() && out.back() != separator)
                out += separator;
            out.append(element, length);
        }
        i = end;
    }
}

const Drive* DriveTable::Find(char letter) const
{
    const char upper = Upper(letter);
    for (const Drive& drive : m_drives) {
        if (drive.letter == upper)
            return &drive;
    }
    return nullptr;
}

const DriveTable& Drives()
{
    return ProcessDrives();
}

void SetDrives(DriveTable table)
{
    ProcessDrives() = std::move(table);
    CurrentFolders().clear();
}

std::string CurrentFolderOf(char letter)
{
    const auto found = CurrentFolders().find(Upper(letter));
    if (found != CurrentFolders().end())
        return found->second;
    return std::string{Upper(letter), ':', '\\'};
}

void SetCurrentFolder(std::string_view folder)
{
    if (folder.size() >= 2 && folder[1] == ':')
        CurrentFolders()[Upper(folder[0])] = std::string(folder);
}

} // namespace platform
