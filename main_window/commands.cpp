// The conversion and quick-view commands of the main window.

#include "engine/bmp_to_texture.h"
#include "engine/texture_to_bmp.h"
#include "forms/shared_values.h"
#include "main_window/batch_run.h"
#include "main_window/main_app.h"

namespace {

using Conversion = void (*)(const std::string&, const std::string&, const EngineContext&, ConversionHost&);
using BatchConversion = void (*)(ConversionBuffers&, const std::string&, const std::string&, const EngineContext&,
    ConversionHost&);

// For the length of a batch the quick view draws only the latest picture,
// once per frame. It borrows the picture from the batch's buffers, which
// outlive this.
class LatestPictureOnly {
public:
    explicit LatestPictureOnly(forms::PictureBox& quickView)
        : m_quickView(quickView)
    {
        m_quickView.KeepLatestOnly(true, true);
    }
    ~LatestPictureOnly() { m_quickView.KeepLatestOnly(false); }
    LatestPictureOnly(const LatestPictureOnly&) = delete;
    LatestPictureOnly& operator=(const LatestPictureOnly&) = delete;

private:
    forms::PictureBox& m_quickView;
};

int SelectedCount(const forms::FileListBox& list)
{
    int selected = 0;
    for (int i = 0; i < list.count(); ++i)
        selected += list.item(i)->isSelected() ? 1 : 0;
    return selected;
}

// Every selected item, from the first index to the last, into the other pane's folder.
void ConvertSelected(const forms::FileListBox& source, const forms::FileListBox& target, BatchConversion convert,
    MainWindowHost& host, forms::PictureBox& quickView, forms::Services& services)
{
    Shared().PreviewMode = false;
    const int count = source.count();
    const int selected = SelectedCount(source);
    if (selected > 0) {
        // Two sets in turn: the picture the quick view holds is the last
        // file's, in the other set, unless that file showed none. Only then
        // is a picture copied, before its set is used again.
        ConversionBuffers buffers[2];
        int turn = 0;
        const LatestPictureOnly latest(quickView);
        BatchRun run(services, selected, [&quickView] { quickView.DrawKept(); });
        for (int i = 0; i < count; ++i) {
            if (!source.item(i)->isSelected())
                continue;
            ConversionBuffers& into = buffers[turn ^= 1];
            quickView.Release(into.Bitmap());
            convert(into, source.PathOf(source.item(i)->text().toStdString()), target.Path(), host.Context(), host);
            if (!run.FileDone())
                break;
        }
    }
    host.FlushRefreshes();
}

// The selected item with the lowest index, drawn without writing anything.
void QuickView(const forms::FileListBox& source, const forms::FileListBox& target, Conversion convert,
    MainWindowHost& host)
{
    Shared().PreviewMode = true;
    const int count = source.count();
    for (int i = 0; i < count; ++i) {
        if (source.item(i)->isSelected()) {
            convert(source.PathOf(source.item(i)->text().toStdString()), target.Path(), host.Context(), host);
            break;
        }
    }
    Shared().PreviewMode = false;
    host.FlushRefreshes();
}

} // namespace

void MainApp::OnBtnBmpClick()
{
    ConvertSelected(*File1, *File2, TextureToBmpWith, m_host, *Picture1, m_services);
}

void MainApp::OnBtnAfClick()
{
    ConvertSelected(*File2, *File1, BmpToTextureWith, m_host, *Picture1, m_services);
}

void MainApp::OnFile1Click()
{
    QuickView(*File1, *File2, TextureToBmp, m_host);
}

void MainApp::OnFile2Click()
{
    QuickView(*File2, *File1, BmpToTexture, m_host);
}

void MainApp::OnAboutClick()
{
    ShowAbout();
}

void MainApp::OnViewClick()
{
    m_preview->ShowPreview();
}
