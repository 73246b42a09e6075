#include "ui/axis_stretch.h"

#include <algorithm>
#include <cmath>

namespace dorvan {

AxisStretch::AxisStretch(const std::vector<AxisSpan>& spans, int designedLength)
    : m_designedLength(designedLength) {
    m_cuts = {0, designedLength};
    for (const AxisSpan& s : spans) {
        m_cuts.push_back(s.start);
        m_cuts.push_back(s.start + s.length);
    }
    std::sort(m_cuts.begin(), m_cuts.end());
    m_cuts.erase(std::unique(m_cuts.begin(), m_cuts.end()), m_cuts.end());
    // The grown length of each piece between two cuts, as real numbers until the end.
    std::vector<double> pieces(m_cuts.size() - 1);
    for (size_t k = 0; k + 1 < m_cuts.size(); ++k) pieces[k] = m_cuts[k + 1] - m_cuts[k];

    // Spans in the order of their ends: a span's growth then lands where later spans, which
    // lie further along, can still take it into account.
    std::vector<AxisSpan> order(spans);
    std::stable_sort(order.begin(), order.end(), [](const AxisSpan& a, const AxisSpan& b) {
        return a.start + a.length < b.start + b.length;
    });
    for (const AxisSpan& s : order) {
        if (s.need <= s.length || s.length <= 0) continue;
        const auto first = std::lower_bound(m_cuts.begin(), m_cuts.end(), s.start) - m_cuts.begin();
        const auto last =
            std::lower_bound(m_cuts.begin(), m_cuts.end(), s.start + s.length) - m_cuts.begin();
        double now = 0;
        for (auto k = first; k < last; ++k) now += pieces[k];
        if (now >= s.need) continue;
        const double factor = s.need / now;
        for (auto k = first; k < last; ++k) pieces[k] *= factor;
    }
    m_grown.resize(m_cuts.size());
    double at = 0;
    m_grown[0] = m_cuts[0];
    for (size_t k = 0; k + 1 < m_cuts.size(); ++k) {
        at += pieces[k];
        // Rounded up, so that no span ends a fraction of a pixel short of its need.
        m_grown[k + 1] = m_cuts[0] + static_cast<int>(std::ceil(at - 1e-9));
    }
}

int AxisStretch::map(int designed) const {
    if (designed <= m_cuts.front()) return m_grown.front() + (designed - m_cuts.front());
    if (designed >= m_cuts.back()) return m_grown.back() + (designed - m_cuts.back());
    const auto it = std::upper_bound(m_cuts.begin(), m_cuts.end(), designed);
    const size_t k = static_cast<size_t>(it - m_cuts.begin()) - 1;
    const double t = double(designed - m_cuts[k]) / (m_cuts[k + 1] - m_cuts[k]);
    return m_grown[k] + static_cast<int>(std::lround(t * (m_grown[k + 1] - m_grown[k])));
}

}  // namespace dorvan
