// Times the main window's "Convert to BMP" over every texture of a folder, as
// a user would run it: settings restored, default names ticked, all of File1
// selected, the window shown (offscreen), so the quick view and the lists
// cost what they cost on a desktop.
//
//   quillmarsh_window_batch [--hidden] TEXTURE_FOLDER OUT_FOLDER PALETTE_FOLDER
//
// PALETTE_FOLDER holds pal.bin and stands in for the program's folder; the
// settings file is written there for the run and removed afterwards.
// Prints "window-batch files=N seconds=S messages=M drawn=D progress=P", S
// running from the click until the window has painted the result, D the
// pictures the quick view drew, P the progress windows shown (a batch past a
// second shows one, as in the program). Exits non-zero when a
// message box appeared or OUT_FOLDER does not end up with N bitmaps: such a
// run timed something other than the batch.

#include "forms/form.h"
#include "forms/progress_window.h"
#include "forms/services.h"
#include "main_window/main_app.h"
#include "main_window/settings_file.h"
#include "platform/drives.h"

#include <QApplication>
#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Nothing modal: a message box is recorded and the run is failed.
class BenchServices : public forms::Services {
public:
    explicit BenchServices(std::string programPath)
        : m_programPath(std::move(programPath))
    {
    }

    void MessageBox(std::string_view text, std::string_view title, forms::MessageIcon) override
    {
        messages.push_back(std::string(title) + ": " + std::string(text));
    }
    std::optional<std::string> SaveFileDialog(const forms::SaveDialogRequest&) override
    {
        ++saveDialogs;
        return std::nullopt;
    }
    bool AskYesNo(std::string_view text, std::string_view title) override
    {
        MessageBox(text, title, forms::MessageIcon::Question);
        return false;
    }
    int AskChoice(std::string_view text, std::string_view, std::string_view title, const std::vector<std::string>&,
        int, int escapeChoice) override
    {
        MessageBox(text, title, forms::MessageIcon::Question);
        return escapeChoice;
    }
    std::optional<std::string> OpenFileDialog(const forms::OpenDialogRequest&) override
    {
        ++saveDialogs;
        return std::nullopt;
    }
    void ShowModal(forms::Form&) override {}
    std::string ProgramPath() override { return m_programPath; }
    // The real progress window: a long batch pays for it as the program does.
    std::unique_ptr<forms::ProgressWindow> ShowProgress(int total) override
    {
        ++progressWindows;
        return std::make_unique<forms::QtProgressWindow>(parent, total);
    }

    QWidget* parent = nullptr;
    int progressWindows = 0;

    std::vector<std::string> messages;
    int saveDialogs = 0;

private:
    std::string m_programPath;
};

// The settings file belongs to the run only; an existing one is left alone.
class SettingsForRun {
public:
    SettingsForRun(fs::path path, const std::string& text)
        : m_path(std::move(path))
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << text;
        m_written = out.good();
    }
    ~SettingsForRun()
    {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    SettingsForRun(const SettingsForRun&) = delete;
    SettingsForRun& operator=(const SettingsForRun&) = delete;

    bool written() const { return m_written; }

private:
    fs::path m_path;
    bool m_written = false;
};

// A private runtime folder, so Qt neither warns nor shares one with a desktop.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quillmarsh-bench-xdg-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~RuntimeFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

int Bitmaps(const fs::path& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".BMP")
            ++count;
    }
    return count;
}

int Fail(const std::string& problem)
{
    std::cerr << "quillmarsh_window_batch: " << problem << "\n";
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool hidden = false;
    if (!args.empty() && args.front() == "--hidden") {
        hidden = true; // only to see what showing the window costs
        args.erase(args.begin());
    }
    if (args.size() != 3) {
        std::cerr << "usage: quillmarsh_window_batch [--hidden] TEXTURE_FOLDER OUT_FOLDER PALETTE_FOLDER\n";
        return 2;
    }

    std::error_code error;
    fs::path folders[3];
    for (int i = 0; i < 3; ++i) {
        folders[i] = fs::canonical(args[i], error);
        if (error || !fs::is_directory(folders[i]))
            return Fail("'" + args[i] + "' is not a folder");
    }
    const auto& [textureFolder, outFolder, paletteFolder] = folders;
    if (!fs::exists(paletteFolder / "pal.bin"))
        return Fail("no pal.bin in " + paletteFolder.string());
    // Bitmaps already there would make the count below prove nothing.
    if (Bitmaps(outFolder) != 0)
        return Fail(outFolder.string() + " already holds bitmaps; give an empty folder");
    const fs::path settingsPath = paletteFolder / kSettingsFileName;
    if (fs::exists(settingsPath))
        return Fail(settingsPath.string() + " exists; this run would replace it");

    std::string programFolders[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::string> path = platform::Drives().FromNative(folders[i].string());
        if (!path)
            return Fail("'" + folders[i].string() + "' has no program path");
        programFolders[i] = *path;
    }

    RuntimeFolder runtime;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!runtime.path().empty())
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path()));
    QApplication app(argc, argv);

    // Default names (line 3 is 1), so that no dialog interrupts the batch.
    const SettingsForRun settings(settingsPath, programFolders[0] + "\r\n" + programFolders[1] + "\r\n1\r\n\r\n");
    if (!settings.written())
        return Fail("cannot write " + settingsPath.string());

    BenchServices services(programFolders[2] + "\\quillmarsh");
    MainApp window(services);
    services.parent = &window;
    window.Load();
    if (!hidden)
        window.show();
    window.File1->selectAll(); // as Ctrl+A would: the quick view shows the first texture
    QApplication::processEvents();

    const int files = static_cast<int>(window.File1->selectedItems().size());
    const int drawnBefore = window.Picture1->picturesDrawn();
    // Until the window has painted the result: paints the command left for the
    // event loop are part of what the user waits for.
    const auto start = std::chrono::steady_clock::now();
    window.OnBtnBmpClick();
    QApplication::processEvents();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    const int messages = static_cast<int>(services.messages.size());
    std::printf("window-batch files=%d seconds=%.4f messages=%d drawn=%d progress=%d\n", files, seconds.count(),
        messages, window.Picture1->picturesDrawn() - drawnBefore, services.progressWindows);
    std::fflush(stdout);

    int status = 0;
    if (files == 0)
        status = Fail("no textures listed in " + textureFolder.string());
    for (std::size_t i = 0; i < services.messages.size() && i < 5; ++i)
        status = Fail("message box: " + services.messages[i]);
    if (services.saveDialogs != 0)
        status = Fail("a save dialog was asked for " + std::to_string(services.saveDialogs) + " times");
    if (const int written = Bitmaps(outFolder); written != files)
        status = Fail(std::to_string(written) + " bitmaps in " + outFolder.string() + ", expected " + std::to_string(files));
    // The user sees the bitmap list re-read once the batch is over.
    if (window.File2->count() != files)
        status = Fail("the bitmap list shows " + std::to_string(window.File2->count()) + " files, expected " +
            std::to_string(files));
    return status;
}
