#pragma once
// A window port for benchmarks: it shows nothing, answers every question as closed and
// keeps nothing per file, so that what a benchmark times is the engine's own work. It only
// counts the messages it was asked to show, so that a benchmark can tell that a run had
// errors (with ShowErrors on, every failure reaches showMessage).

#include <memory>
#include <string>

#include "ports/main_view.h"
#include "ports/window_port.h"

namespace dorvan::bench {

class QuietProgress : public ProgressWindow {
  public:
    void setText(const std::string&) override {}
};

class QuietPort : public WindowPort, public HeldView {
  public:
    int messagesShown() const { return m_messages; }
    const std::string& lastMessage() const { return m_lastMessage; }

    void showMessage(const std::string& text) override {
        ++m_messages;
        m_lastMessage = text;
    }
    Answer confirm(const std::string&, Buttons) override { return Answer::Cancel; }
    int askQuestion(const Question&) override { return 2; }

    std::unique_ptr<ProgressWindow> openProgress(const std::string&, const std::string&) override {
        return std::make_unique<QuietProgress>();
    }

  private:
    std::string m_lastMessage;
    int m_messages = 0;
};

}  // namespace dorvan::bench
