#pragma once

// The progress of a batch in a small window: files done of files selected
// and a Cancel button, modal to the window it belongs to.

#include "forms/services.h"

#include <QProgressDialog>

namespace forms {

class QtProgressWindow : public ProgressWindow {
public:
    static constexpr const char* kTitle = "Converting";

    // Shown at once, over `parent` (may be null).
    QtProgressWindow(QWidget* parent, int total);

    void SetDone(int done) override;
    bool Cancelled() const override { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
    int m_total;
};

} // namespace forms
