#pragma once

#include "engine/explain.h"
#include "engine/host.h"
#include "engine/messages.h"
#include "forms/services.h"

namespace forms {

// The engine's file problems, shown as the "Critical Error!" message boxes.
class CriticalErrors : public ErrorReporter {
public:
    explicit CriticalErrors(Services& services) : m_services(services) {}
    void ShowCriticalError(std::string_view text) override
    {
        m_services.MessageBox(text, messages::kCriticalErrorTitle, MessageIcon::Exclamation);
    }
    // The same box, naming the file and explaining it under the text.
    void ShowExplainedError(std::string_view text, const ErrorDetail& detail) override
    {
        m_services.MessageBoxWithDetail(text, DetailText(detail), messages::kCriticalErrorTitle,
            MessageIcon::Exclamation);
    }

private:
    Services& m_services;
};

} // namespace forms
