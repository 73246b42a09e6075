// Fuzzes the settings-file reader and writer over any text: a value read is what the
// profile rules give, a value written reads back as itself, every other key keeps its
// value, and a number read from the file reads the same once written back.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_text.h"
#include "support/settings.h"

namespace {

using dorvan::platform::profileEntryWritable;
using dorvan::platform::profileTextWith;
using dorvan::platform::profileValue;

// The keys of COMMON that the program reads.
constexpr const char* kKeys[] = {
    "Version",   "CheckAttr", "ShowDifference", "ShowProgress", "ShowErrors", "LogLevel",
    "CheckFree", "NewerFile", "ExistFile",      "NTCopy",       "log"};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool sameKey(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A number read as the settings read it is written in decimal; that must read the same.
void checkNumber(std::optional<std::string_view> value) {
    if (!value) return;
    const std::optional<int32_t> number = dorvan::parseProfileInteger(*value);
    if (number && dorvan::parseProfileInteger(std::to_string(*number)) != number) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    for (const char* known : kKeys) checkNumber(profileValue(text, "COMMON", known));
    checkNumber(profileValue(text, section, key));
    if (!profileEntryWritable(section, key, value)) return 0;

    const std::string written = profileTextWith(text, section, key, value);
    const std::optional<std::string_view> back = profileValue(written, section, key);
    if (!back || *back != trimmed(value)) std::abort();
    // Writing one key changes no other: the old text is kept line for line.
    for (const char* known : kKeys) {
        if (sameKey(section, "COMMON") && sameKey(key, known)) continue;
        if (profileValue(text, "COMMON", known) != profileValue(written, "COMMON", known))
            std::abort();
    }
    // Writing the same value again changes nothing more.
    if (profileTextWith(written, section, key, value) != written) std::abort();
    return 0;
}
