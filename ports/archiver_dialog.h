#pragma once
// The archiver dialog (TForm4) as plain data: its list of archiver names, the fields and
// the volume group. onch reloads the fields from the chosen archiver's section.

#include <string>
#include <vector>

namespace dorvan {

class SettingsFile;

class ArchiverDialog {
  public:
    explicit ArchiverDialog(const SettingsFile& settings) : m_settings(&settings) {}

    std::vector<std::string> names;  // ComboBox1's list
    int chosen = -1;                 // position of the chosen name; -1 after typing
    std::string typedText;           // the box's text
    std::string name;                // Edit1
    std::string path;                // Edit2
    std::string options;             // Edit3
    int volumeChoice = -1;           // RadioGroup1: 0..3, -1 none selected
    bool volumeEnabled = true;
    std::string volumeSize;  // Edit4

    // The list's change handler: Name, Options, the volume choice and Size from section
    // "ARC" + position; Path stays.
    void onch(int position);
    // Applies multi as onch does: negative disables the group and keeps its selection.
    void applyMulti(int multi);

  private:
    const SettingsFile* m_settings;
};

}  // namespace dorvan
