/*
 * Decides file by file whether a conversion may replace its target, trying the trash first and
 * asking only when that fails. The answer is kept in m_choice and m_stop, so a later failure is
 * settled without a question until NewBatch clears both.
 */
#include "forms/trash_first.h"

#include "forms/shown_path.h"
#include "platform/trash.h"

namespace forms {

void TrashFirst::NewBatch()
{
    m_choice = Choice::Ask;
    m_stop = false;
}

ReplaceDecision TrashFirst::BeforeReplacing(const std::string& targetPath)
{
    // Checked before the trash is tried, so that no file is moved away once the user has stopped.
    if (m_stop)
        return {ReplaceDecision::Action::Skip, {}};
    const platform::TrashOutcome trashed = platform::MoveToTrash(targetPath);
    switch (trashed.kind) {
    case platform::TrashOutcome::Kind::Moved:
        return {ReplaceDecision::Action::Replace, "the trash"};
    case platform::TrashOutcome::Kind::Gone:
        return {};
    case platform::TrashOutcome::Kind::Failed:
        break;
    }
    if (m_choice == Choice::Ask) {
        if (m_beforeQuestion)
            m_beforeQuestion();
        enum { kReplace, kSkip, kStop };
        const int answer = m_services.AskChoice(ShownPath(targetPath) + " cannot be moved to the trash, so replacing it would "
                "lose it for good.",
            "The trash says: " + trashed.reason + "\n\nYour choice holds for every file of this conversion that "
                "cannot be moved to the trash.",
            "Warning!", {"&Replace anyway", "S&kip this file", "S&top converting"}, kSkip, kStop);
        // Stop is stored as Skip too, so the current file is also left alone.
        m_choice = answer == kReplace ? Choice::Replace : Choice::Skip;
        m_stop = answer == kStop;
    }
    if (m_choice == Choice::Replace)
        return {};
    return {ReplaceDecision::Action::Skip, {}};
}

} // namespace forms
