// Merging identical resource objects (fonts, font descriptors, images,
// forms, graphics states, colour spaces, patterns, shadings, functions, and
// resource dictionaries held as objects): one of each group is kept, every
// reference points at it, the others are deleted. Only references change;
// content, resource names and stream data are never rewritten.
#pragma once

#include <cstdint>
#include <span>

#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::organize::dedupe {

// Objects are identical when equal value for value (dictionary order aside,
// reals by their bits, streams by raw bytes and dictionary, references by
// the object they end at after merging, a reference to a number as that
// number). The candidates (live ids, each once) may be merged away; with
// include_others every other live object may survive a group but is never
// merged away itself. The survivor is the lowest-numbered object outside
// the candidates, else the lowest-numbered candidate. Returns how many
// objects were merged away; never fails, and touches nothing when nothing
// is identical. Linear in the objects and their stream bytes.
std::uint64_t dedupe_objects(cos::Document& document, std::span<const cos::ObjectId> candidates, bool include_others);

}  // namespace vl::organize::dedupe
