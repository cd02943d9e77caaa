#pragma once

#include "engine/explain.h"
#include "engine/host.h"
#include "engine/messages.h"
#include "forms/services.h"
#include "forms/shown_path.h"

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
        ErrorDetail shown = detail;
        shown.file = forms::ShownPath(detail.file);
        m_services.MessageBoxWithDetail(text, DetailText(shown), messages::kCriticalErrorTitle,
            MessageIcon::Exclamation);
    }
    std::string ShownPath(std::string_view programPath) const override { return forms::ShownPath(programPath); }

private:
    Services& m_services;
};

} // namespace forms
