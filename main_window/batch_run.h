#pragma once

// A batch of conversions runs on the user-interface thread, file after file.
// So that the window stays alive through a long one, the batch hands the
// toolkit its events about once per screen frame (window-manager pings,
// repaints, the progress window), with the user's input for the windows open
// before the batch dropped: nothing starts a second command mid-batch. After
// about a second a progress window shows files done of files selected; its
// Cancel ends the batch after the current file. Until the first frame has
// passed, a batch is exactly a loop of calls.

#include "forms/input_block.h"
#include "forms/services.h"

#include <chrono>
#include <functional>
#include <memory>

class BatchRun {
public:
    static constexpr std::chrono::milliseconds kFrame{16};
    static constexpr std::chrono::milliseconds kProgressAfter{1000};

    // `selected` files are to be done; `frame` brings the windows up to date
    // before each time the toolkit gets its events. Reads the clock once.
    BatchRun(forms::Services& services, int selected, std::function<void()> frame);
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Counts one more file done, reading the clock once. False once the user
    // has cancelled: the batch stops before its next file.
    bool FileDone();

private:
    void Frame();

    forms::Services& m_services;
    int m_selected;
    int m_done = 0;
    std::function<void()> m_frame;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastFrame;
    forms::InputBlock m_block;
    std::unique_ptr<forms::ProgressWindow> m_progress; // closed before the block ends
};
