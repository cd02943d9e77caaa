#pragma once

// Some libraries write their complaints straight to the process's standard
// error (libpng's own error handler prints "libpng error: ..." there before
// giving up on a picture), where they would stand apart from the message about
// that picture. A capture takes what is written to standard error around one
// call instead, so that it can be said as part of that message.

#include <string>

namespace platform {

class StandardErrorCapture {
public:
    // Makes the capture's hidden temporary file, once, reused by every Begin.
    // Where it cannot be made, nothing is captured: standard error stays as it is.
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // From here on, what anything in the process writes to standard error goes
    // into the capture. Pair each Begin with an End on the same thread.
    void Begin();
    // Standard error goes where it went before; returns what was written since Begin.
    std::string End();

private:
    int m_file = -1;  // the temporary file's descriptor
    int m_saved = -1; // standard error while a capture runs
};

} // namespace platform
