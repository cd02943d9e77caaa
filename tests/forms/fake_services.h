#pragma once

// Desktop services for window tests: nothing modal, everything recorded.

#include "forms/form.h"
#include "forms/services.h"

#include <QPointer>
#include <string>
#include <vector>

class FakeServices : public forms::Services {
public:
    std::string programPath = "C:\\quillmarsh";
    std::optional<std::string> saveAnswer;
    std::vector<std::string> messages;      // "title: text"
    std::vector<SaveDialogRequest> saveDialogs;
    std::vector<QPointer<forms::Form>> modalForms;

    void MessageBox(std::string_view text, std::string_view title, forms::MessageIcon) override
    {
        messages.push_back(std::string(title) + ": " + std::string(text));
    }
    std::optional<std::string> SaveFileDialog(const SaveDialogRequest& request) override
    {
        saveDialogs.push_back(request);
        return saveAnswer;
    }
    // Shows the window without waiting: the test plays the user and the timer.
    void ShowModal(forms::Form& form) override
    {
        modalForms.emplace_back(&form);
        form.show();
    }
    std::string ProgramPath() override { return programPath; }
};
