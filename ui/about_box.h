#pragma once
// The About box's contents and links, and the chooser button of the Enter path dialog: the
// parts of the two small dialogs that need no toolkit.
//
// The home page and the author's mail address are settings: the keys HomePage and Mail of
// section COMMON. The box hands its links to the desktop's handler, so a value is used only
// when it is a plain web address (http or https) or a plain mail address; anything else
// (another scheme, blanks, control characters, "?" or "&" in the address) falls back to the
// default, so an edited settings file cannot open a local file or attach one to a mail.

#include <optional>
#include <string>
#include <vector>

#include "support/rgb.h"

namespace dorvan {

class SettingsFile;
class WindowPort;

inline constexpr const char* kDefaultHomePage = "https://dorvane.example.org/";
inline constexpr const char* kDefaultMail = "dorvane@example.org";

// The clickable labels' colour, as designed (the windows shade it where it would not read).
inline constexpr Rgb kLinkColour{0, 0, 255};

// The clickable labels' tags: the product label leads to the home page, the author and
// e-mail labels to a new mail.
inline constexpr int kHomePageTag = 1;
inline constexpr int kMailTag = 2;

struct AboutBoxData {
    std::string productLabel;       // "DORVAN Ver. 2.0"
    std::string authorLabel;        // the author's name with one blank before and after
    std::string mailLabel;          // the mail address with one blank before and after
    std::string homePage;           // a web address
    std::string mailAddress;        // a bare address
    std::vector<std::string> memo;  // the text box's lines, the fourth one empty
};

// A plain http or https address without blanks or control characters.
bool isPlainWebAddress(const std::string& text);
// A plain mail address: one "@" between a non-empty local part and domain, made of letters,
// digits and ". _ - +" only.
bool isPlainMailAddress(const std::string& text);

// The box's data, the two addresses read from the settings file (the defaults without a
// file, or for a value that is not plain).
AboutBoxData readAboutBox(const SettingsFile* settings);

// What a click on the label of this tag opens: the home page for tag 1, "mailto:" and the
// address for any other tag.
std::string aboutLinkUrl(const AboutBoxData& data, int tag);

// The Enter path dialog's " . . . " button: opens the directory chooser at the edit's text
// and gives the new text of the edit: the chosen path as chosen (no separator added), or
// the text unchanged on Cancel.
std::string TInpDirButton1Click(WindowPort& port, const std::string& editText);

}  // namespace dorvan
