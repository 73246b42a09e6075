/*
 * Converts a stored listing's times in place when this process runs in another zone than the one
 * recorded with it, and keeps that recorded zone up to date when a listing is made or changed.
 */
#include "engine/listing_zone.h"

#include "platform/time_zone.h"

namespace dorvan {

void bringListingIntoThisZone(RunState& s, tslot1& entry) {
    if (entry.listingZone.empty() || !entry.destList) return;
    const std::string here = platform::currentZoneName();
    if (here.empty() || here == entry.listingZone) return;
    const platform::ZoneConverter converter(entry.listingZone);
    if (!converter.valid()) return;
    const Listing& list = *entry.destList;
    for (int k = 0; k < list.Count(); ++k) {
        tfileinfo& rec = *list.Record(k);
        if (const auto time = converter.toThisZone(rec.time)) rec.time = *time;
    }
    s.WriteLog("listing of " + entry.destination + " made in the time zone " + entry.listingZone +
                   ", its times read in " + here,
               3);
    // Set only after the loop: a second call then finds both zone names equal and shifts no time
    // twice.
    entry.listingZone = here;
}

void listingMadeInThisZone(tslot1& entry) {
    entry.listingZone = platform::currentZoneName();
}

void listingChangedInThisZone(tslot1& entry) {
    if (entry.listingZone.empty()) entry.listingZone = platform::currentZoneName();
}

}  // namespace dorvan
