#pragma once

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

private:
    Services& m_services;
};

} // namespace forms
