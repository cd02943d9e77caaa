#pragma once

// Desktop services for window tests: nothing modal, everything recorded.

#include "forms/form.h"
#include "forms/services.h"

#include <QPointer>
#include <chrono>
#include <deque>
#include <memory>
#include <functional>
#include <string>
#include <vector>

class FakeServices : public forms::Services {
public:
    // A progress window as the test sees it: what it showed and whether it is still open.
    struct Progress {
        int total = 0;
        std::vector<int> done; // every count it was given
        bool open = true;
    };
    class FakeProgress : public forms::ProgressWindow {
    public:
        FakeProgress(FakeServices& services, std::size_t index) : m_services(services), m_index(index) {}
        ~FakeProgress() override { m_services.progress[m_index].open = false; }
        void SetDone(int done) override
        {
            m_services.progress[m_index].done.push_back(done);
            if (m_services.cancelAtDone >= 0 && done >= m_services.cancelAtDone)
                m_cancelled = true;
        }
        bool Cancelled() const override { return m_cancelled; }

    private:
        FakeServices& m_services;
        std::size_t m_index;
        bool m_cancelled = false;
    };

    std::vector<Progress> progress;
    int cancelAtDone = -1; // the user presses Cancel once a progress window shows this many done
    // The clock stands still unless given a step; each reading moves it on by one step.
    std::chrono::milliseconds clockStep{0};
    std::chrono::steady_clock::time_point clock{};

    std::string programPath = "C:\\quillmarsh";
    std::optional<std::string> saveAnswer;                // every save dialog's answer...
    std::deque<std::optional<std::string>> saveAnswers;  // ...unless one is queued here
    std::function<void()> onMessage;                      // runs while a message box is "open"
    std::vector<std::string> messages;      // "title: text"
    std::vector<forms::SaveDialogRequest> saveDialogs;
    std::vector<QPointer<forms::Form>> modalForms;
    bool answerYes = true;
    std::vector<std::string> questions;     // "title: text"
    int choiceAnswer = 0;                   // every multiple-choice question's answer...
    std::deque<int> choiceAnswers;          // ...unless one is queued here
    std::vector<std::string> choiceQuestions; // "title: text"
    std::vector<std::string> choiceDetails;
    std::vector<std::vector<std::string>> offeredChoices;
    std::optional<std::string> openAnswer;
    std::vector<forms::OpenDialogRequest> openDialogs;

    std::vector<std::string> messageDetails; // one per message: what shows under its text, if anything

    void MessageBox(std::string_view text, std::string_view title, forms::MessageIcon icon) override
    {
        MessageBoxWithDetail(text, {}, title, icon);
    }
    void MessageBoxWithDetail(std::string_view text, std::string_view detail, std::string_view title,
        forms::MessageIcon) override
    {
        messages.push_back(std::string(title) + ": " + std::string(text));
        messageDetails.emplace_back(detail);
        if (onMessage)
            onMessage();
    }
    bool AskYesNo(std::string_view text, std::string_view title) override
    {
        questions.push_back(std::string(title) + ": " + std::string(text));
        return answerYes;
    }
    int AskChoice(std::string_view text, std::string_view detail, std::string_view title,
        const std::vector<std::string>& choices, int, int) override
    {
        choiceQuestions.push_back(std::string(title) + ": " + std::string(text));
        choiceDetails.emplace_back(detail);
        offeredChoices.push_back(choices);
        if (choiceAnswers.empty())
            return choiceAnswer;
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> OpenFileDialog(const forms::OpenDialogRequest& request) override
    {
        openDialogs.push_back(request);
        return openAnswer;
    }
    std::optional<std::string> SaveFileDialog(const forms::SaveDialogRequest& request) override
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
    std::unique_ptr<forms::ProgressWindow> ShowProgress(int total) override
    {
        progress.push_back({total, {}, true});
        return std::make_unique<FakeProgress>(*this, progress.size() - 1);
    }
    std::chrono::steady_clock::time_point Now() override { return clock += clockStep; }
};
