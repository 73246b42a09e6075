#pragma once
// A listing's lines as the set file holds them: the name as its line carries it
// (setfile/listing_line_name.h), its time, size and attributes between bars, CR LF. The lines
// are made a batch at a time, each batch split among threads, and given in the listing's
// order: a listing of 100,000 lines is made again, to be written or compared with the file,
// on every run.

#include <functional>
#include <string_view>

#include "engine/filerec.h"

namespace dorvan {

// Gives the text of every line of the listing to out, in order, a piece at a time.
void forEachListingText(const Listing& list, const std::function<void(std::string_view)>& out);

}  // namespace dorvan
