#pragma once

// The main window: two browser panes (textures left, bitmaps right), the
// quick view, the command buttons, and the program's life cycle: start-up,
// the settings file, the first run's splash and Exit.

#include "about/about.h"
#include "context_menu/frm_bar.h"
#include "engine/file_locations.h"
#include "forms/command_button.h"
#include "forms/file_drop.h"
#include "forms/folder_watch.h"
#include "forms/form.h"
#include "forms/list_boxes.h"
#include "forms/picture_box.h"
#include "forms/services.h"
#include "main_window/dropped_files.h"
#include "main_window/engine_host.h"
#include "geometry/main_layout.h"
#include "main_window/source_files.h"
#include "preview/frm_preview.h"
#include "scaling/window_scaling.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

class MainApp : public forms::Form {
    Q_OBJECT

public:
    explicit MainApp(forms::Services& services);
    ~MainApp() override;

    // The load handler: run once, before the window is first shown.
    void Load();

    // The controls, under their design names. The texture pane:
    forms::FileListBox* File1;   // the textures ("*.*af") of Dir1's folder
    forms::DirListBox* Dir1;
    forms::DriveListBox* Drive1;
    QLabel* Label1;              // the texture pane's caption
    // The bitmap pane:
    forms::FileListBox* File2;   // the bitmaps ("*.bmp") of Dir2's folder
    forms::DirListBox* Dir2;
    forms::DriveListBox* Drive2;
    QLabel* Label2;              // the bitmap pane's caption
    forms::PictureBox* Picture1; // the quick view of the file last clicked or converted
    QCheckBox* Check1;           // " Use default file names": unticked asks for each output's name
    forms::CommandButton* btnBMP;
    forms::CommandButton* btnAF;
    forms::CommandButton* btnView;
    forms::CommandButton* btnAbout;
    forms::CommandButton* btnExit;
    QTimer* Timer1;              // closes the first run's splash after two ticks
    // Each pane's folder as other programs change it; the pane's lists follow.
    forms::FolderWatch* Watch1;
    forms::FolderWatch* Watch2;
    // Files and folders dropped on each pane's drive, folder and file lists.
    forms::FileDrop* Drop1;
    forms::FileDrop* Drop2;

    // Check1's state: 0 unchecked, 1 checked, 2 greyed.
    int Check1Value() const;
    void SetCheck1Value(int value);

    // The About window while it is open.
    About* AboutWindow() const { return m_about; }
    // The preview window, open or not.
    frmPreview* PreviewWindow() const { return m_preview; }
    // The hidden window that holds the file lists' context menu.
    frmBar* MenuWindow() const { return m_bar.get(); }

    // Handlers, public so that tests can drive them as events would.
    void OnExitClick();
    void OnTimer1Tick();
    void OnDrive1Change();
    void OnDir1Change();
    void OnFile1PathChange();
    void OnFile1GotFocus();
    void OnFile1LostFocus();
    void OnDrive2Change();
    void OnDir2Change();
    void OnFile2GotFocus();
    void OnFile2LostFocus();
    void OnBtnBmpClick();
    void OnBtnAfClick();
    void OnFile1Click();
    void OnFile2Click();
    // Opens the bitmap under the caret in the editor, as the menu's Open does;
    // with no editor chosen yet, the menu's Setup first.
    void OnFile2DblClick();
    // Files dropped on a pane (native paths, as FileDrop tells them): a folder
    // dropped alone opens in the pane; the files the pane takes convert into
    // its folder as its button converts the other pane's; the rest are named
    // in one warning.
    void OnDrop(DropPane pane, const std::vector<std::string>& nativePaths);
    void OnAboutClick();
    void OnViewClick();
    // The textures into File2's folder, as Convert to BMP converts the selected ones.
    void ConvertToBitmaps(const std::vector<SourceFile>& textures);
    // The bitmaps into File1's folder, as Convert to AF converts the selected
    // ones: bitmaps whose colour table is not the palette are asked about first.
    // Those whose paths are in `byColour` convert by colour without a question,
    // as pictures the indices would not give; one warning afterwards names
    // whatever took a nearest colour. `names`: as Check1 says, or the default
    // ones whatever it says (a bitmap converted back each time an editor saves
    // it asks for no name).
    enum class OutputNames { AsCheck1Says, Default };
    void ConvertToTextures(const std::vector<SourceFile>& bitmaps, const std::set<std::string>& byColour = {},
        OutputNames names = OutputNames::AsCheck1Says);
    // The quick view of the bitmap at `path` (program path form), as a click on it shows it.
    void ShowBitmapInQuickView(const std::string& path);

protected:
    void OnResize() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectPanes();
    void RestoreSettings(const std::string& text);
    // `splash`: the first run's showing, the only one that Timer1 closes.
    void ShowAbout(bool splash = false);
    void OpenDrive(forms::DriveListBox& drive, forms::DirListBox& dir);
    void FolderNotOpened(forms::DirListBox& dir, const QString& path);
    void OpenDroppedFolder(forms::DriveListBox& drive, forms::DirListBox& dir, const std::string& folder);
    void FollowDisk(forms::FolderWatch& watch, forms::DriveListBox& drive, forms::DirListBox& dir, forms::FileListBox& files);
    // Keeps the size the load leaves as the start every later layout scales
    // from, and the smallest size the window can take.
    void FixStart(QSize designOuter, forms::ScaleFactors screen);

    forms::Services& m_services;
    MainWindowHost m_host;
    QPointer<About> m_about;
    QPointer<About> m_splash;
    frmPreview* m_preview;
    std::unique_ptr<frmBar> m_bar;
    std::int16_t m_splashTicks = 0;
    // Set once the load has fixed the start size; the layout scales from it.
    std::optional<MainStart> m_start;
    FileLocations m_files;
};
