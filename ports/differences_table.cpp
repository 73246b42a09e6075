#include "ports/differences_table.h"

#include <charconv>
#include <utility>

namespace dorvan {

namespace {

// The decimal value of a cell; fallback when the cell is empty or not a number.
int64_t cellNumber(const std::string& text, int64_t fallback) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return fallback;
    return value;
}

// Byte by byte as unsigned bytes; a prefix sorts before the longer text.
bool bytesLess(const std::string& x, const std::string& y) {
    const size_t n = x.size() < y.size() ? x.size() : y.size();
    for (size_t k = 0; k < n; ++k) {
        const auto bx = static_cast<unsigned char>(x[k]);
        const auto by = static_cast<unsigned char>(y[k]);
        if (bx != by) return bx < by;
    }
    return x.size() < y.size();
}

bool sizeLess(const std::string& x, const std::string& y) {
    return cellNumber(x, 0) < cellNumber(y, 0);
}

// An empty code cell must never draw as a planned file.
static_assert(actionInfo(DifferencesTable::kNoCode) == nullptr);

}  // namespace

void DifferencesTable::setRowCount(int rows) {
    m_rows.resize(rows < 0 ? 0 : static_cast<size_t>(rows));
}

bool DifferencesTable::isBoldRow(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    const std::string& name = m_rows[row][kNameCol];
    return !name.empty() && name[0] == '*';
}

int DifferencesTable::codeOf(int row) const {
    if (row < 0 || row >= rowCount()) return kNoCode;
    return static_cast<int>(cellNumber(m_rows[row][kCodeCol], kNoCode));
}

bool DifferencesTable::toggleMark(int row) {
    if (row < 0 || row >= rowCount() || m_rows[row][kCodeCol].empty()) return false;
    // A conflict is left alone whatever the mark says.
    if (directionOf(codeOf(row)) == Direction::Conflict) return false;
    m_rows[row][kCodeCol] = std::to_string(toggledMark(codeOf(row)));
    return true;
}

void DifferencesTable::sortByName() {
    sortSections(kNameCol, bytesLess);
}
void DifferencesTable::sortByExt() {
    sortSections(kTypeCol, bytesLess);
}
void DifferencesTable::sortBySize() {
    sortSections(kSizeCol, sizeLess);
}

template <class Less>
void DifferencesTable::sortSections(int keyCol, Less less) {
    // Sections with fewer than two file rows are left as they are; a bound beyond the
    // table (never made by the builder) is cut to its last row.
    const int last = rowCount() - 1;
    const auto sortRange = [&](int lo, int hi) {
        if (hi > last) hi = last;
        if (lo < hi) quickSort(lo, hi, keyCol, less);
    };
    sortRange(2, a);
    sortRange(a + 4, b);
    sortRange(b + 4, c);
    sortRange(c + 4, d);
}

template <class Less>
void DifferencesTable::quickSort(int lo, int hi, int keyCol, Less less) {
    int i = lo;
    int j = hi;
    const std::string pivot = m_rows[(lo + hi) / 2][keyCol];
    do {
        while (less(m_rows[i][keyCol], pivot)) ++i;
        while (less(pivot, m_rows[j][keyCol])) --j;
        if (i <= j) {
            swapRows(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) quickSort(lo, j, keyCol, less);
    if (i < hi) quickSort(i, hi, keyCol, less);
}

void DifferencesTable::swapRows(int i, int j) {
    // The running number in column 0 stays with its row.
    for (int col = kNameCol; col < kColumns; ++col) std::swap(m_rows[i][col], m_rows[j][col]);
}

std::string DifferencesTable::versionsNote() const {
    if (versionsFolder.empty()) return {};
    int kept = 0;
    for (int row = 1; row < rowCount(); ++row)
        if (!cell(row, kCodeCol).empty() && replacesFile(codeOf(row))) ++kept;
    if (kept == 1)
        return "Versions: the old copy of 1 file overwritten or deleted is kept in " +
               versionsFolder;
    return "Versions: the old copies of " + std::to_string(kept) +
           " files overwritten or deleted are kept in " + versionsFolder;
}

}  // namespace dorvan
