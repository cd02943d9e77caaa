#pragma once

// A scratch folder for one test, mapped to drive C: so that tests can use the
// program's path form ("C:\name") for files inside it. The system's other
// drives stay as detected.

#include "platform/drives.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// Z: over the whole native tree, as the program's own table has it on Linux;
// on Windows over the drive of the working folder, which is Z: itself under wine.
inline platform::Drive WholeTreeDrive()
{
#ifdef _WIN32
    return {'Z', std::filesystem::current_path().root_path().string()};
#else
    return {'Z', "/"};
#endif
}

class TempFolder {
public:
    TempFolder()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device entropy;
        std::mt19937_64 random(entropy());
        for (int attempt = 0; attempt < 100 && m_native.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("quillmarsh-test-" + std::to_string(random() % 1000000000));
            if (std::filesystem::create_directory(candidate))
                m_native = candidate.string();
        }
        if (m_native.empty())
            throw std::runtime_error("no scratch folder could be made in " + base.string());
        std::vector<platform::Drive> drives{{'C', m_native}};
        const platform::DriveTable detected = platform::DriveTable::Detect();
        for (const platform::Drive& drive : detected.drives()) {
            if (drive.letter != 'C')
                drives.push_back(drive);
        }
        platform::SetDrives(platform::DriveTable(std::move(drives)));
    }
    ~TempFolder()
    {
        // Read-only entries first get their write permission back: Windows deletes none of them.
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_native, fs::perms::owner_all, ignored);
        for (auto entry = fs::recursive_directory_iterator(m_native, ignored); entry != fs::recursive_directory_iterator();
             entry.increment(ignored))
            fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ignored);
        fs::remove_all(m_native, ignored);
        platform::SetDrives(platform::DriveTable::Detect());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& native() const { return m_native; }
    // `relative` may use slashes; the result has the system's own separators.
    std::string Native(const std::string& relative) const
    {
        return (std::filesystem::path(m_native) / relative).make_preferred().string();
    }

    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(Native(relative), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> Read(const std::string& relative) const
    {
        std::ifstream in(Native(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Native(relative)); }
    // Every name in the folder, hidden ones included: shows leftover temporary files.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_native))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_native;
};
