/*
 * Supplies the About box's texts and link targets, and the new text for the path dialog's edit.
 * readAboutBox starts from the defaults and lets a settings value replace one only after its
 * address check passes; mailLabel is built afterwards, so that it shows the address really in use.
 * aboutLinkUrl then turns the stored addresses into what a click opens, without checking them
 * again.
 */
#include "ui/about_box.h"

#include "ports/window_port.h"
#include "support/settings.h"

namespace dorvan {

namespace {

constexpr const char* kAuthorName = "Dorvane team";

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string padded(const std::string& text) {
    return " " + text + " ";
}

}  // namespace

bool isPlainWebAddress(const std::string& text) {
    const size_t schemeEnd = startsWith(text, "https://") ? 8 : startsWith(text, "http://") ? 7 : 0;
    if (schemeEnd == 0 || text.size() == schemeEnd) return false;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative; as unsigned values they are
        // caught by the 0x7f test, so non-ASCII text is refused.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '"' || c == '\\') return false;
    }
    return true;
}

bool isPlainMailAddress(const std::string& text) {
    const size_t at = text.find('@');
    // Refuses "name", "@host" and "name@". The domain needs no dot, so "name@host" passes.
    if (at == std::string::npos || at == 0 || at + 1 == text.size()) return false;
    if (text.find('@', at + 1) != std::string::npos) return false;
    for (char c : text) {
        if (c == '@' || isAsciiAlnum(c)) continue;
        if (c != '.' && c != '_' && c != '-' && c != '+') return false;
    }
    return true;
}

AboutBoxData readAboutBox(const SettingsFile* settings) {
    AboutBoxData data;
    data.productLabel = "DORVAN Ver. 2.0";
    data.homePage = kDefaultHomePage;
    data.mailAddress = kDefaultMail;
    if (settings) {
        const std::string home = settings->readString(kCommon, "HomePage", kDefaultHomePage);
        const std::string mail = settings->readString(kCommon, "Mail", kDefaultMail);
        if (isPlainWebAddress(home)) data.homePage = home;
        if (isPlainMailAddress(mail)) data.mailAddress = mail;
    }
    data.authorLabel = padded(kAuthorName);
    data.mailLabel = padded(data.mailAddress);
    data.memo = {
        "This is DORVAN -- Dorvane.",
        "This allows backup to CDR, CDRW, and to another any type of media.",
        "Also it can synchronize two and more directories.",
        "",
        "Send bug reports. Also you can offer some features, etc",
    };
    return data;
}

std::string aboutLinkUrl(const AboutBoxData& data, int tag) {
    if (tag == kHomePageTag) return data.homePage;
    return "mailto:" + data.mailAddress;
}

std::string TInpDirButton1Click(WindowPort& port, const std::string& editText) {
    auto chosen = port.chooseDirectory(editText);
    return chosen ? *chosen : editText;
}

}  // namespace dorvan
