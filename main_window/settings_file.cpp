/*
 * Turns the settings into text and back, and moves that text to and from disk. Saving goes from
 * SettingsFileText to WriteSettingsFile; loading goes from ReadSettingsFile to SettingsLines, with
 * CheckValueOf reading the check box's line. The functions share no state and report failure
 * through their return values, leaving messages and defaults to the caller.
 */
#include "main_window/settings_file.h"

#include "engine/path_helpers.h"
#include "engine/rounding.h"
#include "platform/files.h"
#include "platform/user_folders.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace {

constexpr std::array<std::string_view, 7> kBanner{
    "--------------------------------------------------",
    "-         Quillmarsh Initialization File         -",
    "-       Copyright (c) 2026 Quillmarsh Team.      -",
    "-                   Version 1.0B                 -",
    "--------------------------------------------------",
    "-              Please do not modify !            -",
    "--------------------------------------------------",
};

// Evaluated at compile time, so a banner edit that changes a line's width stops the build.
constexpr bool BannerLinesAreFifty()
{
    for (std::string_view line : kBanner)
        if (line.size() != 50)
            return false;
    return true;
}
static_assert(BannerLinesAreFifty());

// The leading number of a text, as a numeric conversion of a line reads it:
// blanks, a sign, digits with one decimal point, an exponent; 0 when none.
double LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += text[i];
    }
    // A sign or a point alone is no number: "-" and "." both give 0.
    if (!digits)
        return 0;
    // The exponent counts only if a digit follows, so "2e+" reads as 2. A "d" is rewritten as "e",
    // which strtod understands: "1d1" gives 10.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (text[j] == '+' || text[j] == '-')
            exponent += text[j++];
        const std::size_t start = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            exponent += text[j++];
        if (j > start)
            number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

std::string SettingsFileText(const Settings& settings)
{
    std::string text;
    // The order is the file format: RestoreSettings picks these values by line number, 1 to 4. The
    // banner comes after them and so does not shift them.
    for (const std::string& line : {settings.textureFolder, settings.bitmapFolder,
             std::to_string(settings.checkValue), settings.toolPath})
        text += line + "\r\n";
    for (std::string_view line : kBanner) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> SettingsLines(std::string_view text)
{
    std::vector<std::string> lines;
    // Takes both CRLF and LF endings and keeps empty lines, so the numbering holds: "a\r\n\r\nb"
    // gives "a", "" and "b". A final line break adds no extra line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<int> CheckValueOf(std::string_view line)
{
    const double value = LeadingNumber(line);
    if (!(value > -1 && value < 3)) // also keeps huge values away from the rounding
        return std::nullopt;
    const long rounded = RoundHalfToEven(value);
    // Rounding can still leave the range: 2.7 passes the first test but becomes 3.
    if (rounded < 0 || rounded > 2)
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<std::string> ReadSettingsFile(const std::string& path)
{
    platform::File file = platform::File::OpenForReading(path);
    if (!file.IsOpen())
        return std::nullopt;
    std::string text;
    std::array<std::uint8_t, 4096> chunk{};
    std::size_t obtained = 0;
    // A chunk that is not full marks the end of the file. Reading also stops once the text reaches
    // 1 MiB, which is 256 full chunks.
    do {
        // A failed read discards what was already obtained, so the caller does not take half a
        // file for a whole one.
        if (!file.Read(chunk, &obtained))
            return std::nullopt;
        text.append(reinterpret_cast<const char*>(chunk.data()), obtained);
    } while (obtained == chunk.size() && text.size() < (1u << 20));
    return text;
}

bool WriteSettingsFile(const std::string& path, std::string_view text)
{
    platform::MakeFolders(FolderOf(path));
    platform::File file = platform::File::OpenForReplacing(path);
    if (!file.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
        file.Abandon();
        return false;
    }
    // Success is what Close reports, so a failure that appears only on closing also reaches the
    // caller.
    return file.Close();
}
