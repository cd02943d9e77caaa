/*
 * Builds the main window's controls, gives them their starting state and closes the other windows
 * at the end. The constructor creates and places the controls at the design size, then hands some
 * of them to the preview and menu windows. Load must follow before the window is shown: it sets
 * the patterns, finds the program's files, fixes the start size through FixStart, and then either
 * restores the settings or shows the splash. OnExitClick writes the settings that RestoreSettings
 * reads back at the next start; closeEvent only unloads windows, so closing without Exit saves
 * nothing.
 */
#include "main_window/main_app.h"

#include "engine/path_helpers.h"
#include "engine/rounding.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "forms/shown_path.h"
#include "forms/twips.h"
#include "main_window/quick_view.h"
#include "main_window/settings_file.h"
#include "platform/drives.h"
#include "platform/file_list.h"
#include "platform/files.h"
#include "scaling/resize_controls.h"

#include <QCloseEvent>
#include <QSignalBlocker>
#include <cmath>
#include <filesystem>

namespace {

// Counted in ticks of Timer1, whose interval is 1000 ms, so the splash stays for about two
// seconds.
constexpr int kSplashTicks = 2;

// Puts a control where the design has it.
void Place(QWidget* control)
{
    // The match is on the object name, so a control must be named before it is placed. One without
    // an entry in the table stays where it is.
    for (const DesignPlace& place : kMainDesign)
        if (control->objectName() == QLatin1String(place.name))
            forms::Control(control).Move(place.left, place.top, place.width, place.height);
}

// The process's working folder, where the folder lists start on a first run;
// when it may not be read, the nearest folder above it that may.
std::string WorkingFolder()
{
    // With an error_code, current_path returns an empty path on failure instead of throwing, so a
    // deleted working folder does not stop the start.
    std::error_code gone;
    const std::string native = std::filesystem::current_path(gone).string();
    return platform::NearestReadableFolder(platform::Drives().FromNative(native).value_or("Z:\\"));
}

} // namespace

MainApp::MainApp(forms::Services& services)
    : m_services(services)
    , m_host(*this, services)
{
    setObjectName(QStringLiteral("MainApp"));
    setWindowTitle(QStringLiteral("Quillmarsh"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // The controls must exist before the next two lines, which copy their pointers into the
    // preview and menu windows.
    CreateControls();
    m_preview = new frmPreview({File1, Dir1, this}, services);
    m_bar = std::make_unique<frmBar>(MenuPanes{File1, File2, Dir2, this, Picture1}, services);
    connect(m_bar.get(), &frmBar::BitmapEdited, this,
        [this](const QString& path) { ShowBitmapInQuickView(path.toStdString()); });
    // A saved bitmap is converted straight back under its default name, so repeated saves from an
    // editor raise no question about names.
    connect(m_bar.get(), &frmBar::BitmapSaved, this,
        [this](const QString& path) { ConvertToTextures(FilesAt({path.toStdString()}), {}, OutputNames::Default); });
    connect(File1, &forms::FileListBox::RightClicked, m_bar.get(),
        [this](const QPoint& global) { m_bar->Popup(FileListId::Textures, global); });
    connect(File2, &forms::FileListBox::RightClicked, m_bar.get(),
        [this](const QPoint& global) { m_bar->Popup(FileListId::Bitmaps, global); });
}

MainApp::~MainApp() = default;

void MainApp::CreateControls()
{
    // The font is set before any child is created, so the controls inherit it and match the
    // design's measurements.
    QFont designFont = font();
    designFont.setPointSizeF(kMainDesignFontPoints);
    setFont(designFont);
    resize(forms::PixelsFromTwipsX(kMainDesignClientWidth), forms::PixelsFromTwipsY(kMainDesignClientHeight));

    File1 = AddControl(new forms::FileListBox(this), "File1");
    File1->setToolTip(QStringLiteral("Select textures for conversion"));
    Place(File1);
    Dir1 = AddControl(new forms::DirListBox(this), "Dir1");
    Dir1->setToolTip(QStringLiteral("Directory with textures"));
    Place(Dir1);
    Drive1 = AddControl(new forms::DriveListBox(this), "Drive1");
    Drive1->setToolTip(QStringLiteral("Drive with textures"));
    Place(Drive1);
    Label1 = AddControl(new QLabel(QStringLiteral("Textures"), this), "Label1");
    Place(Label1);

    File2 = AddControl(new forms::FileListBox(this), "File2");
    File2->setToolTip(QStringLiteral("Select BMPs for conversion"));
    Place(File2);
    Dir2 = AddControl(new forms::DirListBox(this), "Dir2");
    Dir2->setToolTip(QStringLiteral("Directory with BMPs"));
    Place(Dir2);
    Drive2 = AddControl(new forms::DriveListBox(this), "Drive2");
    Drive2->setToolTip(QStringLiteral("Drive with BMPs"));
    Place(Drive2);
    Label2 = AddControl(new QLabel(QStringLiteral("Bitmaps"), this), "Label2");
    Place(Label2);

    Picture1 = AddControl(new QuickView(this, QSize(kMainQuickViewPixels, kMainQuickViewPixels)), "Picture1");
    Picture1->setToolTip(QStringLiteral("Preview"));
    Check1 = AddControl(new QCheckBox(QStringLiteral(" Use default file names"), this), "Check1");
    Check1->setTristate(true);
    // Labels and the check box are opaque, so their text stays readable on the gradient.
    for (QWidget* opaque : std::initializer_list<QWidget*>{Label1, Label2, Check1})
        opaque->setAutoFillBackground(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label2->setAlignment(Qt::AlignCenter);
    Place(Check1);

    // Creates and names a button but leaves placing to the caller. The "&" in a caption marks the
    // letter used with Alt.
    const auto button = [this](const char* name, const char* caption, const char* tip) {
        forms::CommandButton* b = AddControl(new forms::CommandButton(QString::fromLatin1(caption), this), name);
        b->setToolTip(QString::fromLatin1(tip));
        return b;
    };
    btnBMP = button("btnBMP", "Convert to &BMP", "Convert selected textures to BMPs");
    Place(btnBMP);
    btnAbout = button("btnAbout", "&About", "About program");
    Place(btnAbout);
    btnAF = button("btnAF", "Convert to A&F", "Convert selected BMPs to textures");
    Place(btnAF);
    btnView = button("btnView", "View &Plane", "View all Aircraft Textures");
    Place(btnView);
    btnExit = button("btnExit", "&Exit", "Quit program");
    Place(btnExit);

    Timer1 = AddControl(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // A first run leaves both panes on the working folder.
    const std::string start = WorkingFolder();
    // No pane signal is connected yet, so setting a folder here does not reach the file lists;
    // they are given their paths by hand below.
    for (auto [dir, drive] : {std::pair{Dir1, Drive1}, std::pair{Dir2, Drive2}}) {
        dir->SetPath(start);
        drive->SetDrive(start);
    }
    File1->SetPath(Dir1->Path());
    File2->SetPath(Dir2->Path());

    // Comes after the folders are set, because it starts the folder watches on the paths the lists
    // hold at that moment.
    ConnectPanes();
    connect(btnBMP, &QPushButton::clicked, this, &MainApp::OnBtnBmpClick);
    connect(btnAF, &QPushButton::clicked, this, &MainApp::OnBtnAfClick);
    connect(btnExit, &QPushButton::clicked, this, &MainApp::OnExitClick);
    connect(btnAbout, &QPushButton::clicked, this, &MainApp::OnAboutClick);
    connect(btnView, &QPushButton::clicked, this, &MainApp::OnViewClick);
    connect(Timer1, &QTimer::timeout, this, &MainApp::OnTimer1Tick);
}

int MainApp::Check1Value() const
{
    // Qt numbers these states differently (partially checked is 1, checked is 2), so a plain cast
    // would swap the two values kept in the settings file.
    switch (Check1->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::PartiallyChecked: return 2;
    default: return 1;
    }
}

void MainApp::SetCheck1Value(int value)
{
    // Any value other than 0 and 2 ticks the box.
    Check1->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

void MainApp::Load()
{
    SharedValues& shared = Shared();
    // Setting a pattern re-reads the list.
    File1->SetPattern("*.*af");
    File2->SetPattern("*.bmp");
    btnBMP->setEnabled(false);
    btnAF->setEnabled(false);
    m_splashTicks = 0;
    shared.AppFolder = FolderOf(m_services.ProgramPath());
    m_files = FindFileLocations(shared.AppFolder);
    shared.PaletteFile = m_files.paletteFile;

    // Measured before the scaling and sizing below, because FixStart compares this design size
    // with the outer size the window ends up with.
    const QSize designOuter = frameGeometry().size();
    const forms::ScaleFactors screen = WindowScaling().ScaleToScreen(*this);
    SetWidth(forms::TwipsFromPixelsX(kMainStartOuterWidth));
    SetHeight(forms::TwipsFromPixelsY(kMainStartOuterHeight));
    // Must follow the two size calls: it takes the current size as both the start and the minimum.
    // Until it has run, OnResize lays nothing out.
    FixStart(designOuter, screen);
    // The start place grows with the screen, as the window does; on a large
    // screen that can put it past the edge, out of the user's reach.
    KeepOnScreen();

    // The file's presence alone decides whether this is a first run. One that exists but cannot be
    // read counts as empty text: defaults apply and no splash appears.
    if (platform::FileExists(m_files.settingsFile)) {
        RestoreSettings(ReadSettingsFile(m_files.settingsFile).value_or(""));
    } else {
        SetCheck1Value(1);
        shared.ToolPath.clear();
        // Started before the box is shown, so the countdown is already running while the splash is
        // up.
        Timer1->start();
        ShowAbout(true);
    }
    btnView->setEnabled(File1->count() > 0);
}

void MainApp::RestoreSettings(const std::string& text)
{
    // A line that cannot be used keeps what a first run would have.
    const std::vector<std::string> lines = SettingsLines(text);
    // Line numbers count from 1, and a line beyond the end reads as empty, so a short file needs
    // no special case.
    const auto line = [&lines](std::size_t number) { return number <= lines.size() ? lines[number - 1] : std::string(); };

    // Signals stay live here: a changed folder reaches OnDir1Change or OnDir2Change, which passes
    // it to the file list and the watch.
    Dir1->SetPath(line(1));
    Dir2->SetPath(line(2));
    const std::optional<int> check = CheckValueOf(line(3));
    Shared().ToolPath = line(4);
    // The line count is tested because a missing third line reads as empty, which CheckValueOf
    // turns into 0. Without the test a short file would untick the box instead of ticking it.
    SetCheck1Value(lines.size() >= 3 ? check.value_or(1) : 1);
    // The drive lists only follow the restored folders; they must not move them.
    const QSignalBlocker quiet1(Drive1), quiet2(Drive2);
    // The first three characters are the drive's root: "Z:\Planes" gives "Z:\".
    Drive1->SetDrive(Dir1->Path().substr(0, 3));
    Drive2->SetDrive(Dir2->Path().substr(0, 3));
}

void MainApp::ShowAbout(bool splash)
{
    // Both m_about and m_splash are QPointers, which turn null when the box is deleted, so later
    // code can test them instead of tracking its closing.
    m_about = new About(this, [this] { Picture1->Refresh(); });
    if (splash)
        m_splash = m_about;
    m_about->Load();
    m_services.ShowModal(*m_about);
}

void MainApp::OnTimer1Tick()
{
    ++m_splashTicks;
    // The first tick only counts; the second closes the splash if it is still there and stops the
    // timer either way.
    if (m_splashTicks == kSplashTicks) {
        // The splash only: an about box opened after it was closed early stays.
        if (m_splash) {
            m_splash->hide();
            m_splash->Unload();
        }
        Timer1->stop();
    }
}

void MainApp::OnExitClick()
{
    const Settings settings{Dir1->Path(), Dir2->Path(), Check1Value(), Shared().ToolPath};
    const std::string& path = m_files.settingsFile;
    // A failed save only warns. The window closes in either case, so an unwritable folder cannot
    // keep the user from leaving.
    if (!WriteSettingsFile(path, SettingsFileText(settings))) {
        m_services.MessageBox("The settings could not be saved to " + forms::ShownPath(path) + ". They will be lost when the program ends.",
            "Warning!", forms::MessageIcon::Exclamation);
    }
    close();
}

void MainApp::closeEvent(QCloseEvent* event)
{
    // The program ends with its main window; no other window outlives it.
    if (m_about)
        m_about->Unload();
    // These need no null test, unlike the about box: the constructor creates both.
    m_preview->Unload();
    m_bar->Unload();
    forms::Form::closeEvent(event);
}
