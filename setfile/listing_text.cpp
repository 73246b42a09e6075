#include "setfile/listing_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/parallel_parts.h"
#include "platform/system_info.h"
#include "setfile/listing_line_name.h"

namespace dorvan {

namespace {

// Batches of up to this many lines, split by parts of at least kLinesPerPart: a batch's text
// is held whole before it is given, and a listing of a million lines would hold 50 MB.
constexpr size_t kBatchLines = 32768;
constexpr size_t kLinesPerPart = 4096;
constexpr size_t kBytesPerLine = 64;  // room held for a line at first

char* putNumber(char* at, int64_t value) {
    *at++ = ' ';
    *at++ = '|';
    *at++ = ' ';
    return std::to_chars(at, at + 20, value).ptr;
}

void appendListingLine(std::string& out, std::string_view name, const tfileinfo& record) {
    appendListingLineName(out, name);
    char numbers[3 * (3 + 20) + 2];
    char* at = putNumber(numbers, record.time);
    at = putNumber(at, record.size);
    at = putNumber(at, static_cast<int64_t>(record.attr));
    *at++ = '\r';
    *at++ = '\n';
    out.append(numbers, at);
}

}  // namespace

void forEachListingText(const Listing& list, const std::function<void(std::string_view)>& out) {
    const size_t count = static_cast<size_t>(list.Count());
    // Each part's text keeps its room from batch to batch, and the same thread fills it.
    std::vector<std::string> texts;
    for (size_t first = 0; first < count; first += kBatchLines) {
        const size_t lines = std::min(kBatchLines, count - first);
        const size_t parts =
            platform::partCount(lines, kLinesPerPart, platform::helperThreadCount() + 1);
        if (texts.size() < parts) texts.resize(parts);
        platform::runInParts(parts, [&](size_t part) {
            const size_t begin = first + platform::partBegin(lines, parts, part);
            const size_t end = first + platform::partBegin(lines, parts, part + 1);
            std::string& text = texts[part];
            text.clear();
            text.reserve((end - begin) * kBytesPerLine);
            for (size_t k = begin; k < end; ++k) {
                const int i = static_cast<int>(k);
                appendListingLine(text, list.Name(i), *list.Record(i));
            }
        });
        for (size_t part = 0; part < parts; ++part) out(texts[part]);
    }
}

}  // namespace dorvan
