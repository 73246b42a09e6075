#pragma once
// The main window as the commands see it: its title, the rows of its three lists, their
// selection, the "Other copy destination" box and the busy marker of its status bar. The
// engine never sees it; the commands, the File commands and the window logic of ui/ do.

#include <map>
#include <string>

namespace dorvan {

// What the status bar's first panel reads while a command runs, and otherwise.
inline constexpr const char* kBusy = "Wait...";
inline constexpr const char* kReady = "Ready";

// The three lists of the main window.
enum MainList : int { kSourceList = 1, kDestList = 2, kOtherDestList = 3 };

class MainView {
  public:
    virtual ~MainView() = default;

    // Session::setBusy owns the flag; the view only shows it.
    virtual void showBusy(bool busy) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The rows of the three lists are rebuilt from the backup set.
    virtual void refreshLists() = 0;
    virtual void redrawRow(MainList list, int row) = 0;
    // -1 when no row is selected.
    virtual int selectedRow(MainList list) const = 0;
    virtual void setSelectedRow(MainList list, int row) = 0;
    virtual bool otherDestChecked() const = 0;
    virtual void setOtherDestChecked(bool checked) = 0;
};

// A main view without a window: its state kept as plain values, for the console, the tests
// and the benchmarks. Rows have nothing to draw.
class HeldView : public MainView {
  public:
    void showBusy(bool busy) override { m_busy = busy ? kBusy : kReady; }
    void setTitle(const std::string& title) override { m_title = title; }
    void refreshLists() override { ++m_refreshes; }
    void redrawRow(MainList, int) override {}
    int selectedRow(MainList list) const override {
        const auto it = m_selected.find(list);
        return it == m_selected.end() ? -1 : it->second;
    }
    void setSelectedRow(MainList list, int row) override { m_selected[list] = row; }
    bool otherDestChecked() const override { return m_otherDest; }
    void setOtherDestChecked(bool checked) override { m_otherDest = checked; }

    // What the status bar would read.
    const std::string& busyText() const { return m_busy; }
    const std::string& title() const { return m_title; }
    int refreshCount() const { return m_refreshes; }

  private:
    std::string m_busy = kReady;
    std::string m_title;
    std::map<int, int> m_selected;
    bool m_otherDest = false;
    int m_refreshes = 0;
};

}  // namespace dorvan
