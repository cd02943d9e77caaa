#pragma once

// What the windows do with a file that a conversion is about to replace: it
// goes to the desktop's trash first, so that a painting overwritten by
// mistake can be got back. Where it cannot, the user is told before anything
// is replaced and chooses, once for the rest of the batch: replace anyway,
// skip the file, or stop the batch.

#include "engine/host.h"
#include "forms/services.h"

#include <functional>
#include <string>
#include <utility>

namespace forms {

class TrashFirst {
public:
    // `beforeQuestion` brings the windows up to date before a question shows.
    explicit TrashFirst(Services& services, std::function<void()> beforeQuestion = {})
        : m_services(services)
        , m_beforeQuestion(std::move(beforeQuestion))
    {
    }

    // A new batch starts: the last one's choice and stop are forgotten.
    void NewBatch();

    // For ConversionHost::BeforeReplacing.
    ReplaceDecision BeforeReplacing(const std::string& targetPath);

    // The user chose to stop: the batch ends before its next file.
    bool StopRequested() const { return m_stop; }

private:
    enum class Choice { Ask, Replace, Skip };

    Services& m_services;
    std::function<void()> m_beforeQuestion;
    Choice m_choice = Choice::Ask;
    bool m_stop = false;
};

} // namespace forms
