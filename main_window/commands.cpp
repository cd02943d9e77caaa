// The conversion and quick-view commands of the main window.

#include "engine/bmp_to_texture.h"
#include "engine/remap_conversion.h"
#include "engine/texture_to_bmp.h"
#include "forms/input_block.h"
#include "forms/shared_values.h"
#include "main_window/batch_run.h"
#include "main_window/colour_table_question.h"
#include "main_window/main_app.h"
#include "main_window/source_files.h"
#include "picture_import/picture_decoder.h"

#include <functional>

namespace {

using Conversion = void (*)(const std::string&, const std::string&, const EngineContext&, ConversionHost&);

// For the length of a batch the quick view draws only the latest picture,
// once per frame. It borrows the picture from the batch's buffers, which
// outlive this.
class LatestPictureOnly {
public:
    LatestPictureOnly(forms::PictureBox& quickView, bool borrowing)
        : m_quickView(quickView)
    {
        m_quickView.KeepLatestOnly(true, borrowing);
    }
    ~LatestPictureOnly() { m_quickView.KeepLatestOnly(false); }
    LatestPictureOnly(const LatestPictureOnly&) = delete;
    LatestPictureOnly& operator=(const LatestPictureOnly&) = delete;

private:
    forms::PictureBox& m_quickView;
};

// Converts one file of a batch into `buffers`.
using ConvertOne = std::function<void(ConversionBuffers& buffers, const SourceFile& file)>;

// Every file in turn into the other pane's folder, except those whose paths
// are `skipped`. `borrowing`: the quick view may keep the batch buffers'
// latest picture without copying it.
void ConvertFiles(std::vector<SourceFile> files, const ConvertOne& convert, MainWindowHost& host,
    forms::PictureBox& quickView, forms::Services& services, const std::set<std::string>& skipped = {},
    bool borrowing = true)
{
    std::erase_if(files, [&skipped](const SourceFile& file) { return skipped.contains(file.path); });
    const int count = static_cast<int>(files.size());
    host.NewBatch();
    if (count > 0) {
        // Two sets in turn: the picture the quick view holds is the last
        // file's, in the other set, unless that file showed none. Only then
        // is a picture copied, before its set is used again.
        ConversionBuffers buffers[2];
        int turn = 0;
        const LatestPictureOnly latest(quickView, borrowing);
        BatchRun run(services, count, [&quickView] { quickView.DrawKept(); });
        for (int i = 0; i < count; ++i) {
            ConversionBuffers& into = buffers[turn ^= 1];
            quickView.Release(into.Bitmap());
            host.NextFile(count - i - 1);
            convert(into, files[static_cast<std::size_t>(i)]);
            if (!run.FileDone() || host.StopRequested())
                break;
        }
    }
    host.FlushRefreshes();
}

// The selected item with the lowest index, drawn without writing anything.
void QuickView(const forms::FileListBox& source, const forms::FileListBox& target, Conversion convert,
    MainWindowHost& host)
{
    const int count = source.count();
    for (int i = 0; i < count; ++i) {
        if (source.item(i)->isSelected()) {
            convert(source.PathOf(source.item(i)->text().toStdString()), target.Path(), host.QuickViewContext(), host);
            break;
        }
    }
    host.FlushRefreshes();
}

} // namespace

void MainApp::OnBtnBmpClick()
{
    ConvertToBitmaps(SelectedFiles(*File1));
}

void MainApp::OnBtnAfClick()
{
    ConvertToTextures(SelectedFiles(*File2));
}

void MainApp::ConvertToBitmaps(const std::vector<SourceFile>& textures)
{
    const std::string folder = File2->Path();
    ConvertFiles(textures, [&](ConversionBuffers& buffers, const SourceFile& texture) {
        TextureToBmpWith(buffers, texture.path, folder, m_host.ConversionContext(), m_host);
    }, m_host, *Picture1, m_services);
}

void MainApp::ConvertToTextures(const std::vector<SourceFile>& bitmaps, const std::set<std::string>& byColour,
    OutputNames names)
{
    const MainWindowHost::DefaultNamesFor batch(m_host, names == OutputNames::Default);
    // Pictures going by colour anyway are no question: their indices are not in play.
    std::vector<SourceFile> asked = bitmaps;
    std::erase_if(asked, [&byColour](const SourceFile& file) { return byColour.contains(file.path); });
    const ColourTableAnswer colours = AskAboutColourTables(asked, Shared().PaletteFile, m_services);
    const bool answeredByColour = colours.choice == ColourTableAnswer::Choice::ByColour;
    const bool remapping = answeredByColour || !byColour.empty();
    const std::unique_ptr<PictureDecoder> decoder = remapping ? MakePictureDecoder() : nullptr;
    if (remapping && !decoder) {
        m_services.MessageBox("This build cannot remap colours: it was built without an image library.", "Warning!",
            forms::MessageIcon::Exclamation);
        return;
    }
    std::optional<RemapConversion> remap;
    if (decoder)
        remap.emplace(*decoder);
    const auto takesColour = [&](const std::string& path) {
        return byColour.contains(path) || (answeredByColour && colours.offPalette.contains(path));
    };
    std::string moved; // what the pictures converted by colour warn of, a line each

    const std::string folder = File1->Path();
    ConvertFiles(bitmaps, [&](ConversionBuffers& buffers, const SourceFile& bitmap) {
        if (remap && takesColour(bitmap.path)) {
            const RemapOutcome outcome = remap->Convert(bitmap.path, folder, m_host.ConversionContext(), m_host);
            if (outcome.written)
                for (const std::string& warning : RemapWarnings(outcome))
                    moved += "\n" + bitmap.name + ": " + warning;
            return;
        }
        BmpToTextureWith(buffers, bitmap.path, folder, m_host.ConversionContext(), m_host);
    }, m_host, *Picture1, m_services,
        colours.choice == ColourTableAnswer::Choice::Skip ? colours.offPalette : std::set<std::string>{}, !remap);
    if (!moved.empty())
        m_services.MessageBox(moved.substr(1), "Warning!", forms::MessageIcon::Exclamation);
}

void MainApp::OnFile1Click()
{
    QuickView(*File1, *File2, TextureToBmp, m_host);
}

void MainApp::OnFile2Click()
{
    QuickView(*File2, *File1, BmpToTexture, m_host);
    Picture1->SetNote(QString::fromStdString(m_host.TakeColourNote()));
}

void MainApp::OnFile2DblClick()
{
    // Queued behind the double-click: a task may have blocked input since.
    if (forms::InputBlock::Active())
        return;
    if (Shared().ToolPath.empty())
        m_bar->Setup();
    if (!Shared().ToolPath.empty())
        m_bar->Open();
}

void MainApp::ShowBitmapInQuickView(const std::string& path)
{
    BmpToTexture(path, File1->Path(), m_host.QuickViewContext(), m_host);
    m_host.FlushRefreshes();
    Picture1->SetNote(QString::fromStdString(m_host.TakeColourNote()));
}

void MainApp::OnAboutClick()
{
    ShowAbout();
}

void MainApp::OnViewClick()
{
    m_preview->ShowPreview();
}
