#pragma once
// The feedback port: what the engine needs from whoever runs it. Messages about errors, the
// questions a comparison or a copy raises, progress windows and the message pump. Nothing of
// the main window or of the dialogs is reachable through it.

#include <cstdint>
#include <memory>
#include <string>

namespace dorvan {

// Modal results, as the windows give them.
enum class Answer : int {
    None = 0,
    Ok = 1,
    Cancel = 2,  // also a box closed without a choice
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,  // also "Yes to all"
    NoToAll = 9,
};

// YesNoCancelToAll: Yes, Yes to all (All), No, No to all, Cancel; one answer for the same
// question over several entries.
enum class Buttons { YesNoCancel, YesNo, AbortRetryIgnore, YesNoCancelAll, YesNoCancelToAll };

// The three-button question window: results 3, 4, 5 for the buttons, 2 when closed.
struct Question {
    std::string caption;
    std::string text;
    std::string buttons[3];
};

// One progress window; it goes when destroyed. Its Cancel closes nothing: it asks the
// command to stop (FeedbackPort::stopRequested).
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    virtual void setText(const std::string& text) = 0;
    // Where the work knows its total: done of total items.
    virtual void setProgress(int64_t done, int64_t total) { (void)done, (void)total; }
    // Where the work knows its volume too: bytes done of the total planned bytes.
    virtual void setBytes(int64_t done, int64_t total) { (void)done, (void)total; }
};

class FeedbackPort {
  public:
    virtual ~FeedbackPort() = default;

    virtual void showMessage(const std::string& text) = 0;
    virtual Answer confirm(const std::string& text, Buttons buttons) = 0;
    virtual int askQuestion(const Question& question) = 0;

    virtual std::unique_ptr<ProgressWindow> openProgress(const std::string& caption,
                                                         const std::string& firstText) = 0;
    // Lets pending window messages run; a form without windows has none.
    virtual void processMessages() {}
    // A scan is done: the main window comes back in front of its progress window. A form
    // without windows has nothing to bring back.
    virtual void showMainWindow() {}
    // The user asked the running command to stop (Cancel in a window, a signal in a batch
    // run). The scan, the copy run and the deletions ask between files and then end as if
    // their work were done: no file left half written, what was done listed and logged. A
    // form that cannot be stopped never asks.
    virtual bool stopRequested() { return false; }
};

}  // namespace dorvan
