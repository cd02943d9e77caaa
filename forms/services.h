#pragma once

// What the windows ask of the desktop: message boxes, file dialogs, modal
// showing of a window, a batch's progress window, the time, the program's
// own path. The program uses the Qt implementation; tests give a fake so
// that nothing modal blocks them and time moves as they say.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class Form;

enum class MessageIcon { Exclamation, Information, Critical, Question };

// Flags of a file dialog request, with the values of the Windows common dialog.
namespace dialog_flags {
inline constexpr int kOverwritePrompt = 0x2; // a save asks before it replaces a file
inline constexpr int kHideReadOnly = 0x4;    // no "open as read-only" box
inline constexpr int kPathMustExist = 0x800; // a name in a folder that does not exist is refused
inline constexpr int kFileMustExist = 0x1000; // only an existing file may be chosen
inline constexpr int kShareAware = 0x4000;   // a file another program holds open may be chosen
} // namespace dialog_flags

struct SaveDialogRequest {
    int flags = 0; // dialog_flags
    std::string filter;  // "Description|pattern|Description|pattern"
    int filterIndex = 1; // 1-based
    std::string title;
    std::string proposedName;
    std::string initialFolder;
};

struct OpenDialogRequest {
    int flags = 0; // dialog_flags
    std::string filter;  // "Description|pattern|Description|pattern"
    int filterIndex = 1; // 1-based
    std::string title;
    // The filter (1-based; 0 none) that stands for the programs one may run:
    // where programs carry no extension it lists the runnable files by
    // their permissions instead of by its pattern.
    int programsFilter = 0;
};

// The progress of a batch: files done of files selected, and a Cancel
// button. Open until released.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void SetDone(int done) = 0;
    // True once the user has asked to stop.
    virtual bool Cancelled() const = 0;
};

class Services {
public:
    virtual ~Services() = default;

    // An OK-only message box; returns when dismissed.
    virtual void MessageBox(std::string_view text, std::string_view title, MessageIcon icon) = 0;
    // The same box with `detail` under the text, which stays as it is.
    virtual void MessageBoxWithDetail(std::string_view text, std::string_view detail, std::string_view title,
        MessageIcon icon)
    {
        (void)detail;
        MessageBox(text, title, icon);
    }
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view title) = 0;
    // A question answered by one of `choices`, a button each in that order,
    // with `detail` under the text; Enter presses `defaultChoice`. Returns
    // the index of the button pressed; Escape or closing the box gives `escapeChoice`.
    virtual int AskChoice(std::string_view text, std::string_view detail, std::string_view title,
        const std::vector<std::string>& choices, int defaultChoice, int escapeChoice) = 0;
    // A save dialog in the program's path form; nothing when cancelled.
    virtual std::optional<std::string> SaveFileDialog(const SaveDialogRequest& request) = 0;
    // An open dialog for an existing file, starting where the last one ended;
    // nothing when cancelled.
    virtual std::optional<std::string> OpenFileDialog(const OpenDialogRequest& request) = 0;
    // Shows `form` modally and returns once it has been unloaded.
    virtual void ShowModal(Form& form) = 0;
    // The running program's file, in the program's path form.
    virtual std::string ProgramPath() = 0;
    // Shows the progress of a batch of `total` files, modal to the main window.
    virtual std::unique_ptr<ProgressWindow> ShowProgress(int total) = 0;
    // The time, for deciding when a long task lets the window catch up.
    virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

} // namespace forms
