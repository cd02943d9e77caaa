/*
 * Converts the selected bitmaps one after another with a single decoder and a palette loaded once,
 * gathering what there is to say into one text. RemapConversion does the work and is handed a
 * SummaryHost, which supplies the quick view, collects errors and has the trash step run before a
 * file is replaced. A missing decoder or unreadable palette ends the run early, without re-reading
 * the texture list.
 */
#include "context_menu/remap_command.h"

#include "engine/remap_conversion.h"
#include "forms/trash_first.h"
#include "picture_import/picture_decoder.h"

#include <memory>

namespace {

// Collects what the conversions report, a line per file, for one summary box.
// Default names: a batch asks for none.
class SummaryHost : public ConversionHost {
public:
    SummaryHost(QuickViewSurface& quickView, forms::Services& services)
        : m_quickView(quickView)
        , m_trash(services)
    {
    }

    // Has to be set before each Convert, since Add puts it in front of whatever is reported.
    std::string current; // the file as the list shows it
    std::string summary;

    // The line break goes before each entry but the first, so two reports read "A.BMP: ...", then
    // "B.BMP: ..." with no blank line at either end.
    void Add(std::string_view text) { summary += (summary.empty() ? "" : "\n") + current + ": " + std::string(text); }

    void ShowCriticalError(std::string_view text) override { Add(text); }
    bool UsesDefaultNames() override { return true; }
    std::optional<std::string> AskOutputName(const OutputNameRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return m_quickView; }
    // Does nothing because the texture list is re-read once after the whole batch.
    void RefreshFileList(FileListId) override {}
    ReplaceDecision BeforeReplacing(const std::string& targetPath) override
    {
        return m_trash.BeforeReplacing(targetPath);
    }
    ReplaceHook BeforeReplacingSees() const override { return ReplaceHook::FirstLook; }
    bool StopRequested() const { return m_trash.StopRequested(); }

private:
    QuickViewSurface& m_quickView;
    // One object serves the whole batch, so a stop given at one file is still known when the loop
    // asks.
    forms::TrashFirst m_trash;
};

} // namespace

std::string RemapMenuAdvice()
{
    std::string caption = kRemapCaption;
    std::erase(caption, '&');
    return "\"" + caption + "\" in the bitmap list's right-click menu converts it by colour";
}

void ConvertSelectedWithRemap(const forms::FileListBox& bitmaps, forms::FileListBox& textures,
    const std::string& palettePath, QuickViewSurface& quickView, forms::Services& services)
{
    const std::unique_ptr<PictureDecoder> decoder = MakePictureDecoder();
    if (!decoder) {
        services.MessageBox("This build cannot remap colours: it was built without an image library.", "Warning!",
            forms::MessageIcon::Exclamation);
        return;
    }
    // Built on the decoder, which is declared earlier and therefore destroyed later.
    RemapConversion conversion(*decoder);
    // Said once, before any picture: without the palette none can be converted.
    std::string whyNot;
    if (!conversion.LoadPalette(palettePath, whyNot)) {
        services.MessageBox("Cannot read the palette " + palettePath + ": colours cannot be matched without it"
                + (whyNot.empty() ? "" : " (" + whyNot + ")") + ".",
            "Warning!", forms::MessageIcon::Exclamation);
        return;
    }
    SummaryHost host(quickView, services);
    const EngineContext context{false, palettePath};
    for (const std::string& name : bitmaps.SelectedNames()) {
        host.current = name;
        const RemapOutcome outcome = conversion.Convert(bitmaps.PathOf(name), textures.Path(), context, host);
        if (outcome.written)
            for (const std::string& warning : RemapWarnings(outcome))
                host.Add(warning);
        // Asked after the warnings are added, so the picture at which the user stopped still gets
        // its lines; those after it are not tried.
        if (host.StopRequested())
            break;
    }
    // A stopped batch comes through here too, so textures written before the stop appear in the
    // list.
    textures.Refresh();
    if (!host.summary.empty())
        services.MessageBox(host.summary, "Warning!", forms::MessageIcon::Exclamation);
}
