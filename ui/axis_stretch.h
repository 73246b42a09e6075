#pragma once
// Growing a designed layout along one axis so that every control gets the room its caption
// needs, keeping the layout's shape: the order of the controls, which of them line up and
// the gaps between them. The axis is cut at every control's start and end; a control that
// needs more than it has widens the pieces it covers (in proportion to their designed
// lengths), and every control and gap covering a widened piece grows with it. Nothing ever
// shrinks, and with needs that fit nothing moves.

#include <vector>

namespace dorvan {

struct AxisSpan {
    int start = 0;   // designed, from the axis' origin
    int length = 0;  // designed
    int need = 0;    // the length it needs; no more than length: it needs nothing
};

class AxisStretch {
  public:
    // The stretch for spans on an axis of this designed length.
    AxisStretch(const std::vector<AxisSpan>& spans, int designedLength);

    // Where a designed coordinate lands.
    int map(int designed) const;
    // The axis' grown length.
    int length() const { return map(m_designedLength); }

  private:
    std::vector<int> m_cuts;   // designed coordinates, ascending
    std::vector<int> m_grown;  // the grown coordinate of each cut
    int m_designedLength;
};

}  // namespace dorvan
