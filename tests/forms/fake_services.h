#pragma once

// Desktop services for window tests: nothing modal, everything recorded.

#include "forms/form.h"
#include "forms/services.h"

#include <QPointer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class FakeServices : public forms::Services {
public:
    std::string programPath = "C:\\quillmarsh";
    std::optional<std::string> saveAnswer;                // every save dialog's answer...
    std::deque<std::optional<std::string>> saveAnswers;  // ...unless one is queued here
    std::function<void()> onMessage;                      // runs while a message box is "open"
    std::vector<std::string> messages;      // "title: text"
    std::vector<SaveDialogRequest> saveDialogs;
    std::vector<QPointer<forms::Form>> modalForms;
    bool answerYes = true;
    std::vector<std::string> questions;     // "title: text"
    std::optional<std::string> openAnswer;
    std::vector<forms::OpenDialogRequest> openDialogs;

    void MessageBox(std::string_view text, std::string_view title, forms::MessageIcon) override
    {
        messages.push_back(std::string(title) + ": " + std::string(text));
        if (onMessage)
            onMessage();
    }
    bool AskYesNo(std::string_view text, std::string_view title) override
    {
        questions.push_back(std::string(title) + ": " + std::string(text));
        return answerYes;
    }
    std::optional<std::string> OpenFileDialog(const forms::OpenDialogRequest& request) override
    {
        openDialogs.push_back(request);
        return openAnswer;
    }
    std::optional<std::string> SaveFileDialog(const SaveDialogRequest& request) override
    {
        saveDialogs.push_back(request);
        if (saveAnswers.empty())
            return saveAnswer;
        const std::optional<std::string> answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    // Shows the window without waiting: the test plays the user and the timer.
    void ShowModal(forms::Form& form) override
    {
        modalForms.emplace_back(&form);
        form.show();
    }
    std::string ProgramPath() override { return programPath; }
};
