#pragma once
// The differences table of one entry's plan: text cells in 8 columns, row 0 the header,
// column 0 the running number; column 2 holds the action code and column 4 the record's
// position in its plan list (both hidden in the window); columns 6 and 7 the date of the
// file on the source and on the destination, where the plan knows it. a, b, c and d are the
// last file rows of sections 1, 2, 3 and 4 (c = b without a section 3, d = c without a
// section 4, the conflicts, which the user sees but cannot mark: nothing is done to them
// anyway).
//
// The window displays this table; every change the user makes (marks, sorting) is made
// through these members, so the scripted port and the Qt window behave alike.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/action_table.h"

namespace dorvan {

class DifferencesTable {
  public:
    static constexpr int kColumns = 8;
    static constexpr int kNumberCol = 0, kNameCol = 1, kCodeCol = 2, kSizeCol = 3, kPositionCol = 4,
                         kTypeCol = 5, kSourceDateCol = 6, kDestDateCol = 7;

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    void setRowCount(int rows);  // new rows are empty
    const std::string& cell(int row, int col) const { return m_rows[row][col]; }
    void setCell(int row, int col, std::string text) { m_rows[row][col] = std::move(text); }

    int a = 1, b = 1, c = 1, d = 1;
    // With Versions on, where the run keeps the files it overwrites or deletes (the entry's
    // versions folder); empty otherwise.
    std::string versionsFolder;

    // Row R holds a section title or a total (column 1 begins with "*").
    bool isBoldRow(int row) const;
    // What codeOf gives for a row without a code: no code of the action table.
    static constexpr int kNoCode = 10;
    // The code drawn in column 0 of a row: column 2's value, or kNoCode when it is empty.
    int codeOf(int row) const;

    // Toggles the "don't touch" mark of a file row (see toggledMark). Gives false and
    // changes nothing for rows whose column 2 is empty, and for conflicts.
    bool toggleMark(int row);

    // Each sorts the file rows of every section on its own, columns 1 to 5 moving together
    // and column 0 staying in place: by name and by extension as unsigned bytes, by size as
    // numbers.
    void sortByName();
    void sortByExt();
    void sortBySize();

    // The legend's line about kept versions: how many of the files the plan still
    // overwrites or deletes (marked rows left out) will keep their old copy, and where.
    // Empty with Versions off.
    std::string versionsNote() const;

  private:
    template <class Less>
    void sortSections(int keyCol, Less less);
    template <class Less>
    void quickSort(int lo, int hi, int keyCol, Less less);
    void swapRows(int i, int j);

    std::vector<std::array<std::string, kColumns>> m_rows;
};

}  // namespace dorvan
