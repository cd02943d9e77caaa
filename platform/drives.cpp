#include "platform/drives.h"

#include "platform/path_elements.h"

#include <algorithm>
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
    // Written in place: the names and a separator before each fit in one more
    // byte than `path`, whose names are separated already.
    const std::size_t floor = out.size();
    out.resize(floor + path.size() + 1);
    char* const text = out.data();
    std::size_t at = floor;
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
            std::size_t back = at;
            while (back > floor && text[back - 1] != separator)
                --back;
            at = back > floor ? back - 1 : floor;
        } else if (length > 0 && !(length == 1 && element[0] == '.')) {
            if (at > 0 && text[at - 1] != separator)
                text[at++] = separator;
            std::copy_n(element, length, text + at);
            at += length;
        }
        i = end;
    }
    out.resize(at);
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
