#pragma once

// A scratch folder for one test, mapped to drive C: so that tests can use the
// program's path form ("C:\name") for files inside it.

#include "platform/drives.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmarsh-test-XXXXXX").string();
        m_native = mkdtemp(pattern.data());
        platform::SetDrives(platform::DriveTable({{'C', m_native}, {'Z', "/"}}));
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_native, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_native, ignored);
        platform::SetDrives(platform::DriveTable::Detect());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& native() const { return m_native; }
    std::string Native(const std::string& relative) const { return m_native + "/" + relative; }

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
