#pragma once

// What the windows ask of the desktop: message boxes, file dialogs, modal
// showing of a window, the program's own path. The program uses the Qt
// implementation; tests give a fake so that nothing modal blocks them.

#include "engine/host.h"

#include <optional>
#include <string>
#include <string_view>

namespace forms {

class Form;

enum class MessageIcon { Exclamation, Information, Critical, Question };

struct OpenDialogRequest {
    int flags = 0;
    std::string filter;  // "Description|pattern|Description|pattern"
    int filterIndex = 1; // 1-based
    std::string title;
};

class Services {
public:
    virtual ~Services() = default;

    // An OK-only message box; returns when dismissed.
    virtual void MessageBox(std::string_view text, std::string_view title, MessageIcon icon) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view title) = 0;
    // A save dialog in the program's path form; nothing when cancelled.
    virtual std::optional<std::string> SaveFileDialog(const SaveDialogRequest& request) = 0;
    // An open dialog for an existing file, starting where the last one ended;
    // nothing when cancelled.
    virtual std::optional<std::string> OpenFileDialog(const OpenDialogRequest& request) = 0;
    // Shows `form` modally and returns once it has been unloaded.
    virtual void ShowModal(Form& form) = 0;
    // The running program's file, in the program's path form.
    virtual std::string ProgramPath() = 0;
};

} // namespace forms
