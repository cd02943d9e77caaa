#pragma once

// Qt's image plugins and the libraries behind them speak through Qt's message
// handler ("libpng error: Read Error", "libpng warning: tEXt: CRC error"),
// which writes them to standard error as they come, apart from the picture
// they are about. While a KeptQtMessages lives, what is said on its thread is
// kept by it instead, to become part of the one message about that picture.
// Qt has one handler for the whole process, so one is installed for the
// time of a decoding; words from other threads still go to the handler that
// was there before.

#include <QtGlobal>

#include <string>
#include <vector>

class KeptQtMessages {
public:
    KeptQtMessages();
    ~KeptQtMessages();
    KeptQtMessages(const KeptQtMessages&) = delete;
    KeptQtMessages& operator=(const KeptQtMessages&) = delete;

    // What was said so far, each line once, joined by "; "; empty when nothing.
    std::string Text() const;

private:
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text);

    std::vector<std::string> m_lines;
    QtMessageHandler m_previous;
    KeptQtMessages* m_outer;
};
