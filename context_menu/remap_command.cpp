#include "context_menu/remap_command.h"

#include "engine/image_surface.h"
#include "engine/remap_conversion.h"
#include "picture_import/picture_decoder.h"

#include <memory>

namespace {

// Collects what the conversions report, a line per file, for one summary box.
// Default names: a batch asks nothing. No quick view: the batch draws nowhere.
class SummaryHost : public ConversionHost {
public:
    std::string current; // the file as the list shows it
    std::string summary;

    void Add(std::string_view text) { summary += (summary.empty() ? "" : "\n") + current + ": " + std::string(text); }

    void ShowCriticalError(std::string_view text) override { Add(text); }
    CheckValue DefaultNamesValue() override { return CheckValue::Checked; }
    std::optional<std::string> ShowSaveDialog(const SaveDialogRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return m_noView; }
    void RefreshFileList(FileListId) override {}

private:
    ImageSurface m_noView{0, 0};
};

} // namespace

void ConvertSelectedWithRemap(const forms::FileListBox& bitmaps, forms::FileListBox& textures,
    const std::string& palettePath, forms::Services& services)
{
    const std::unique_ptr<PictureDecoder> decoder = MakePictureDecoder();
    if (!decoder) {
        services.MessageBox("This build cannot remap colours: it was built without an image library.", "Warning!",
            forms::MessageIcon::Exclamation);
        return;
    }
    RemapConversion conversion(*decoder);
    SummaryHost host;
    const EngineContext context{false, palettePath};
    for (const std::string& name : bitmaps.SelectedNames()) {
        host.current = name;
        const RemapOutcome outcome = conversion.Convert(bitmaps.PathOf(name), textures.Path(), context, host);
        if (outcome.written && outcome.movedPixels > 0)
            host.Add(std::to_string(outcome.movedPixels)
                + " of 65536 pixels had no exact colour in the palette and took the nearest one");
    }
    textures.Refresh();
    if (!host.summary.empty())
        services.MessageBox(host.summary, "Warning!", forms::MessageIcon::Exclamation);
}
