#pragma once
// The commands of the Destination menu that bring the stored destination listings up to
// date: rescanning one destination, every unread one or all of them, and widening one
// entry's listing with the files found under another path.
//
// Each does nothing while the session is busy, shows it while it runs and
// "Ready" afterwards. The selected entry is the selected row of the destination list, or of
// the source list when the destination list has none (the rows of the lists move together).

#include "setfile/session.h"

namespace dorvan {

// The selected entry's position, or -1 when no row of an existing entry is selected.
int selectedEntry(const Session& session);

// Update Destination (the destination list's "Update" button and the menu item): rescans
// the selected entry's destination. Silently does nothing without a selected entry with a
// destination.
void UpdateDestination1Click(Session& session);

// Update All destinations: rescans every destination whose listing is not current. An
// entry without a destination is named in "destination path N" + k + " should be filled"
// and nothing is rescanned.
void UpdateAlldestinations1Click(Session& session);

// Force update All destinations: the same, rescanning every destination.
void ForceupdateAlldestinations1Click(Session& session);

// Add-Update Destination: asks for a path (the entry's destination filled in, which Cancel
// keeps), scans it and adds to the selected entry's destList every found name it lacks,
// under the name relative to that path. Names already listed keep their records. Only for
// a selected directory entry with a destination whose listing is current. An empty answer
// scans nothing. The set counts as modified when a name was added.
void AddUpdateDestination1Click(Session& session);

}  // namespace dorvan
