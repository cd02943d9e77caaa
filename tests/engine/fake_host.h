#pragma once

// A conversion host that records what the engine asks of the windows, in order.

#include "engine/formats.h"
#include "engine/host.h"
#include "engine/image_surface.h"

#include <optional>
#include <string>
#include <vector>

class FakeHost : public ConversionHost {
public:
    bool defaultNames = true;
    std::optional<std::string> dialogAnswer; // nothing: the user cancels
    std::vector<OutputNameRequest> dialogs;
    std::vector<std::string> messages;
    std::vector<std::string> events; // messages, dialogs, refreshes and writes in order
    ImageSurface quickView{300, 300};

    std::vector<ErrorDetail> details; // one per message; empty for a message shown without
    std::vector<std::string> warnings;

    void ShowCriticalError(std::string_view text) override
    {
        messages.emplace_back(text);
        details.emplace_back();
        events.push_back("message " + std::string(text));
    }
    void ShowExplainedError(std::string_view text, const ErrorDetail& detail) override
    {
        ShowCriticalError(text);
        details.back() = detail;
    }
    void Warn(std::string_view text) override { warnings.emplace_back(text); }
    std::string remapAdvice; // empty: this host cannot remap
    std::string RemapAdvice() const override { return remapAdvice; }
    bool UsesDefaultNames() override { return defaultNames; }
    std::optional<std::string> AskOutputName(const OutputNameRequest& request) override
    {
        dialogs.push_back(request);
        events.push_back("dialog");
        return dialogAnswer;
    }
    QuickViewSurface& QuickView() override { return quickView; }
    void RefreshFileList(FileListId list) override
    {
        events.push_back(list == FileListId::Textures ? "refresh textures" : "refresh bitmaps");
    }
    void FileWritten(const std::string& path) override { events.push_back("written " + path); }

    // Anything drawn at all (the surface starts white, no test colour is white).
    bool QuickViewDrawn() const { return quickView.Pixel(0, 0) != 0xFFFFFFFFu; }
};

// Fixture data shared by the engine tests.
inline std::vector<std::uint8_t> PatternTexture(std::size_t size = kTextureBytes)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Entry i is blue i, green 255 - i, red 128, reserved 9 (the reserved byte travels unchanged).
inline std::vector<std::uint8_t> TestPalette()
{
    std::vector<std::uint8_t> bytes(kPaletteBytes);
    for (std::size_t i = 0; i < 256; ++i) {
        bytes[4 * i] = static_cast<std::uint8_t>(i);
        bytes[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
        bytes[4 * i + 2] = 128;
        bytes[4 * i + 3] = 9;
    }
    return bytes;
}

inline std::uint32_t TestPaletteColour(std::uint8_t index)
{
    return 0xFF800000u | (std::uint32_t(255 - index) << 8) | index;
}
