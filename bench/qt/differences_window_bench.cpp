// Opening the differences window over a table of 100,000 files: from the window's creation
// until it has been shown and painted once, then a scroll through the whole grid, a search
// and a letter hidden.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench/qt/differences_window_bench [--files N]

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstdlib>

#include "bench/differences_table_fixture.h"
#include "bench/measure.h"
#include "ui/qt/tform2.h"

using namespace dorvan;

// Times five steps on one window over one table: opening, scrolling, searching, hiding a letter
// and sorting. Each step restarts the clock, and the filter is put back between steps so that the
// next meets the full grid. The times are only printed: the exit status is 0 even when opening
// misses its target.
int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first; a
    // value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    bench::PlannedReview review(bench::filesOption(argc, argv));
    DifferencesTable& table = review.table;
    buildDifferencesTable(review.entry, review.run, table, review.session);

    auto start = bench::Clock::now();
    qt::TForm2 form(nullptr, table);
    form.show();
    // repaint() paints before it returns, where update() would only queue the work and leave it
    // out of the time.
    form.grid()->viewport()->repaint();
    QApplication::processEvents();
    std::printf("differences window of %d rows open and painted in %.3f s (target: under 0.2 s)\n",
                table.rowCount(), bench::secondsSince(start));

    start = bench::Clock::now();
    QScrollBar* bar = form.grid()->verticalScrollBar();
    const int steps = 200;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the maximum: for 99,980,
        // step 1 goes to 499 and step 200 to 99,980, while dividing first would stop at 99,800.
        bar->setValue(bar->maximum() * i / steps);
        form.grid()->viewport()->repaint();
    }
    std::printf("%d scroll steps through the grid, each repainted: %.3f s (%.1f ms a step)\n",
                steps, bench::secondsSince(start), bench::secondsSince(start) * 1000 / steps);

    start = bench::Clock::now();
    form.filter()->setSearch("7");
    form.grid()->viewport()->repaint();
    std::printf("a search over every name, shown: %.3f s (%d rows left)\n",
                bench::secondsSince(start), form.filter()->rowCount());
    // Cleared before the clock restarts, so bringing the rows back is not charged to the next
    // figure.
    form.filter()->setSearch("");
    start = bench::Clock::now();
    form.filter()->setLetterShown('N', false);
    form.grid()->viewport()->repaint();
    std::printf("the new files hidden, shown: %.3f s (%d rows left)\n", bench::secondsSince(start),
                form.filter()->rowCount());
    form.filter()->setLetterShown('N', true);

    start = bench::Clock::now();
    form.SortbySize1Click();
    form.grid()->viewport()->repaint();
    std::printf("Sort by Size with the window open: %.3f s\n", bench::secondsSince(start));
    return 0;
}
