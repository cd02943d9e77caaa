#include "main_window/main_app.h"

#include "engine/path_helpers.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "forms/twips.h"
#include "main_window/settings_file.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "scaling/resize_controls.h"

#include <QCloseEvent>
#include <cmath>
#include <filesystem>

namespace {

constexpr std::int16_t kDesignPixelsX = 800;
constexpr std::int16_t kDesignPixelsY = 600;
constexpr int kWindowWidthPixels = 640;
constexpr int kWindowHeightPixels = 480;
constexpr int kSplashTicks = 2;

// The client area the window was designed with, in twips.
constexpr double kDesignClientWidth = 8940;
constexpr double kDesignClientHeight = 5352;

void Place(QWidget* control, double left, double top, double width, double height)
{
    forms::Control(control).Move(left, top, width, height);
}

// The process's working folder, where the folder lists start on a first run.
std::string WorkingFolder()
{
    std::error_code gone;
    const std::string native = std::filesystem::current_path(gone).string();
    return platform::Drives().FromNative(native).value_or("Z:\\");
}

} // namespace

MainApp::MainApp(forms::Services& services)
    : m_services(services)
{
    setObjectName(QStringLiteral("MainApp"));
    setWindowTitle(QStringLiteral("Quillmarsh"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    CreateControls();
}

MainApp::~MainApp() = default;

void MainApp::CreateControls()
{
    QFont designFont = font();
    designFont.setPointSizeF(8.25);
    setFont(designFont);
    resize(forms::PixelsFromTwipsX(kDesignClientWidth), forms::PixelsFromTwipsY(kDesignClientHeight));

    File1 = AddControl(new forms::FileListBox(this), "File1");
    File1->setToolTip(QStringLiteral("Select textures for conversion"));
    Place(File1, 120, 120, 1935, 1800);
    Dir1 = AddControl(new forms::DirListBox(this), "Dir1");
    Dir1->setToolTip(QStringLiteral("Directory with textures"));
    Place(Dir1, 120, 2160, 1935, 1890);
    Drive1 = AddControl(new forms::DriveListBox(this), "Drive1");
    Drive1->setToolTip(QStringLiteral("Drive with textures"));
    Place(Drive1, 120, 4200, 2535, 315);
    Label1 = AddControl(new QLabel(QStringLiteral("Textures"), this), "Label1");
    Place(Label1, 600, 4560, 975, 255);

    File2 = AddControl(new forms::FileListBox(this), "File2");
    File2->setToolTip(QStringLiteral("Select BMPs for conversion"));
    Place(File2, 2280, 120, 1935, 1800);
    Dir2 = AddControl(new forms::DirListBox(this), "Dir2");
    Dir2->setToolTip(QStringLiteral("Directory with BMPs"));
    Place(Dir2, 2280, 2160, 1935, 1890);
    Drive2 = AddControl(new forms::DriveListBox(this), "Drive2");
    Drive2->setToolTip(QStringLiteral("Drive with BMPs"));
    Place(Drive2, 2880, 4200, 2535, 315);
    Label2 = AddControl(new QLabel(QStringLiteral("Bitmaps"), this), "Label2");
    Place(Label2, 2520, 4560, 855, 255);

    Picture1 = AddControl(new forms::PictureBox(this), "Picture1");
    Picture1->setToolTip(QStringLiteral("Preview"));
    Check1 = AddControl(new QCheckBox(QStringLiteral(" Use default file names"), this), "Check1");
    Check1->setTristate(true);
    Place(Check1, 960, 5040, 3132, 252);

    const auto button = [this](const char* name, const char* caption, const char* tip) {
        forms::CommandButton* b = AddControl(new forms::CommandButton(QString::fromLatin1(caption), this), name);
        b->setToolTip(QString::fromLatin1(tip));
        return b;
    };
    btnBMP = button("btnBMP", "Convert to &BMP", "Convert selected textures to BMPs");
    Place(btnBMP, 5760, 3960, 972, 615);
    btnAbout = button("btnAbout", "&About", "About program");
    Place(btnAbout, 6840, 3960, 972, 615);
    btnAF = button("btnAF", "Convert to A&F", "Convert selected BMPs to textures");
    Place(btnAF, 5640, 4680, 972, 615);
    btnView = button("btnView", "View &Plane", "View all Aircraft Textures");
    Place(btnView, 6840, 4680, 972, 612);
    btnExit = button("btnExit", "&Exit", "Quit program");
    Place(btnExit, 7920, 4680, 972, 615);

    Timer1 = AddControl(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    CommonDialog1 = AddControl(new QObject(this), "CommonDialog1");

    // A first run leaves both panes on the working folder.
    const std::string start = WorkingFolder();
    for (auto [dir, drive] : {std::pair{Dir1, Drive1}, std::pair{Dir2, Drive2}}) {
        dir->SetPath(start);
        drive->SetDrive(start);
    }
    File1->SetPath(Dir1->Path());
    File2->SetPath(Dir2->Path());

    connect(Dir1, &forms::DirListBox::PathChanged, this, [this] { File1->SetPath(Dir1->Path()); });
    connect(Dir2, &forms::DirListBox::PathChanged, this, [this] { File2->SetPath(Dir2->Path()); });
    connect(btnExit, &QPushButton::clicked, this, &MainApp::OnExitClick);
    connect(btnAbout, &QPushButton::clicked, this, &MainApp::OpenAbout);
    connect(Timer1, &QTimer::timeout, this, &MainApp::OnTimer1Tick);
}

int MainApp::CheckValue() const
{
    switch (Check1->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::PartiallyChecked: return 2;
    default: return 1;
    }
}

void MainApp::SetCheckValue(int value)
{
    Check1->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

void MainApp::Load()
{
    SharedValues& shared = Shared();
    canvas().AutoRedraw = true;
    File1->SetPattern("*.*af");
    File2->SetPattern("*.bmp");
    btnBMP->setEnabled(false);
    btnAF->setEnabled(false);
    File1->Refresh();
    m_splashTicks = 0;
    shared.AppFolder = FolderOf(m_services.ProgramPath());

    shared.ScaleFormItself = true;
    shared.InitialResizeDone = false;
    const forms::ScreenMetrics screen = forms::CurrentScreen();
    shared.PixelTwipsX = static_cast<std::int16_t>(std::lround(screen.twipsPerPixelX));
    shared.PixelTwipsY = static_cast<std::int16_t>(std::lround(screen.twipsPerPixelY));
    shared.ScreenPixelsY = static_cast<std::int16_t>(std::lround(static_cast<float>(screen.HeightTwips()) / shared.PixelTwipsY));
    shared.ScreenPixelsX = static_cast<std::int16_t>(std::lround(static_cast<float>(screen.WidthTwips()) / shared.PixelTwipsX));
    const auto factorX = static_cast<float>(static_cast<double>(shared.ScreenPixelsX) / kDesignPixelsX);
    const auto factorY = static_cast<float>(static_cast<double>(shared.ScreenPixelsY) / kDesignPixelsY);

    ResizeControls(factorX, factorY, *this);
    m_lastFormHeight = static_cast<std::int32_t>(std::lround(Height()));
    m_lastFormWidth = static_cast<std::int32_t>(std::lround(Width()));
    SetWidth(forms::TwipsFromPixelsX(kWindowWidthPixels));
    SetHeight(forms::TwipsFromPixelsY(kWindowHeightPixels));

    const std::string settingsPath = shared.AppFolder + kSettingsFileName;
    if (platform::FileExists(settingsPath)) {
        RestoreSettings(ReadSettingsFile(settingsPath).value_or(""));
    } else {
        SetCheckValue(1);
        shared.ToolPath.clear();
        Timer1->start();
        ShowSplash();
    }
    btnView->setEnabled(File1->count() > 0);
}

void MainApp::RestoreSettings(const std::string& text)
{
    // A line that cannot be used keeps what a first run would have.
    const std::vector<std::string> lines = SettingsLines(text);
    const auto line = [&lines](std::size_t number) { return number <= lines.size() ? lines[number - 1] : std::string(); };

    Dir1->SetPath(line(1));
    Dir2->SetPath(line(2));
    const std::optional<int> check = CheckValueOf(line(3));
    Shared().ToolPath = line(4);
    SetCheckValue(lines.size() >= 3 ? check.value_or(1) : 1);
    Drive1->SetDrive(Dir1->Path().substr(0, 3));
    Drive2->SetDrive(Dir2->Path().substr(0, 3));
}

void MainApp::ShowSplash()
{
    m_about = new About(this, [this] { Picture1->Refresh(); });
    m_about->Load();
    m_services.ShowModal(*m_about);
}

void MainApp::OpenAbout()
{
    ShowSplash();
}

void MainApp::OnTimer1Tick()
{
    ++m_splashTicks;
    if (m_splashTicks == kSplashTicks) {
        if (m_about) {
            m_about->hide();
            m_about->Unload();
        }
        Timer1->stop();
    }
}

void MainApp::OnExitClick()
{
    const Settings settings{Dir1->Path(), Dir2->Path(), CheckValue(), Shared().ToolPath};
    const std::string path = Shared().AppFolder + kSettingsFileName;
    if (!WriteSettingsFile(path, SettingsFileText(settings))) {
        m_services.MessageBox("The settings could not be saved to " + path + ". They will be lost when the program ends.",
            "Warning!", forms::MessageIcon::Exclamation);
    }
    close();
}

void MainApp::closeEvent(QCloseEvent* event)
{
    // The program ends with its main window; no other window outlives it.
    if (m_about)
        m_about->Unload();
    forms::Form::closeEvent(event);
}

void MainApp::OnResize()
{
    SharedValues& shared = Shared();
    if (State() == forms::WindowState::Minimized)
        return;

    const double gapX = std::lround(forms::TwipsFromPixelsX(8));
    const double gapY = std::lround(forms::TwipsFromPixelsY(3));
    forms::Control picture(Picture1);
    picture.SetWidth(std::lround(forms::TwipsFromPixelsX(256)));
    picture.SetHeight(std::lround(forms::TwipsFromPixelsY(256)));

    const double H = Height();
    auto c = [](QWidget* w) { return forms::Control(w); };
    auto right = [&](QWidget* w) { return *c(w).Left() + *c(w).Width(); };
    auto bottom = [&](QWidget* w) { return *c(w).Top() + *c(w).Height(); };

    c(File1).SetLeft(gapX);
    c(File2).SetLeft(right(File1) + gapX);
    c(File1).SetHeight(H / 3);
    c(File2).SetHeight(*c(File1).Height());
    c(Dir1).SetTop(bottom(File1) + gapY);
    c(Dir1).SetLeft(gapX);
    c(Dir1).SetHeight(H / 3);
    c(Dir2).SetLeft(*c(Dir1).Left() + *c(Dir2).Width() + gapX);
    c(Dir2).SetTop(bottom(File2) + gapY);
    c(Dir2).SetHeight(*c(Dir1).Height());
    c(Drive1).SetTop(bottom(Dir1) + gapY);
    c(Drive1).SetLeft(gapX);
    c(Drive1).SetWidth(*c(Dir1).Width());
    c(Drive2).SetTop(bottom(Dir2) + gapY);
    c(Drive2).SetLeft(*c(Dir2).Left());
    c(Drive2).SetWidth(*c(Dir2).Width());
    c(Picture1).SetLeft(right(File2) + 4 * gapX);
    c(Picture1).SetTop(*c(File2).Top());
    c(Label1).SetLeft(*c(Drive1).Left() + *c(Drive1).Width() / 2 - *c(Label1).Width() / 2);
    c(Label1).SetTop(bottom(Drive1) + 2 * gapY);
    c(Label2).SetTop(bottom(Drive2) + 2 * gapY);
    c(Label2).SetLeft(*c(Drive2).Left() + *c(Drive2).Width() / 2 - *c(Label2).Width() / 2);
    c(Check1).SetLeft((*c(Drive1).Left() + *c(Drive1).Width()) / 2);
    c(Check1).SetTop(bottom(Label1) + 4 * gapY);
    c(btnBMP).SetTop(bottom(Picture1) + 10 * gapY);
    c(btnBMP).SetLeft(right(Dir2) + 4 * gapX);
    c(btnAbout).SetTop(*c(btnBMP).Top());
    c(btnAbout).SetLeft(right(btnBMP) + gapX);
    c(btnAF).SetTop(bottom(btnBMP) + gapY);
    c(btnAF).SetLeft(*c(btnBMP).Left());
    c(btnView).SetTop(bottom(btnAbout) + gapY);
    c(btnView).SetLeft(*c(btnAbout).Left());
    c(btnExit).SetLeft(right(btnView) + gapX);
    c(btnExit).SetTop(*c(btnAbout).Top());
    c(btnExit).SetHeight(2 * *c(btnAbout).Height() + gapY);

    if (!shared.InitialResizeDone) {
        shared.InitialResizeDone = true;
        return;
    }
    shared.ScaleFormItself = false;
    ResizeControls(static_cast<float>(Width() / m_lastFormWidth), static_cast<float>(Height() / m_lastFormHeight), *this);
    m_lastFormHeight = static_cast<std::int32_t>(std::lround(Height()));
    m_lastFormWidth = static_cast<std::int32_t>(std::lround(Width()));
}
