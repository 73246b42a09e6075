#include "setfile/listing_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <thread>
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

// Makes the lines [first, first + lines) of the listing, split among threads parts at
// most, the calling thread's included: texts gets one text a part.
void makeBatch(const Listing& list, size_t first, size_t lines, unsigned threads,
               std::vector<std::string>& texts) {
    const size_t parts = platform::partCount(lines, kLinesPerPart, threads);
    texts.resize(parts);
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
}

}  // namespace

void forEachListingText(const Listing& list, const std::function<void(std::string_view)>& out) {
    const size_t count = static_cast<size_t>(list.Count());
    const unsigned helpers = platform::helperThreadCount();
    // The first batch is made at once, on this thread too (a listing of a few lines starts
    // no thread); then each next one on threads of their own while this thread gives the
    // one before. Each part's text keeps its room from batch to batch.
    std::vector<std::string> texts[2];
    makeBatch(list, 0, std::min(kBatchLines, count), helpers + 1, texts[0]);
    for (size_t batch = 0;; ++batch) {
        const size_t next = (batch + 1) * kBatchLines;
        std::jthread making;
        if (next < count) {
            making = std::jthread([&list, &texts, next, batch, count, helpers] {
                makeBatch(list, next, std::min(kBatchLines, count - next), helpers,
                          texts[(batch + 1) % 2]);
            });
        }
        for (const std::string& text : texts[batch % 2]) out(text);
        if (next >= count) return;
    }
}

}  // namespace dorvan
