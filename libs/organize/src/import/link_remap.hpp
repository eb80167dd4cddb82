// Links of copied annotations: destinations of the source pointed at the
// copied pages, or dropped when their page was not copied.
#pragma once

#include <cstdint>
#include <optional>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "organize/copy.hpp"

namespace vl::organize::import {

// An explicit destination whose first element names the target page that
// the page map holds for the source page it names: names (in the source's
// /Dests and name tree), destination dictionaries' /D and references are
// followed kMaxCopiedDestinationDepth + 1 steps at most. The view elements
// are kept; a reference among them becomes the plain value it names, or
// null. None when the page was not copied or the value is no destination.
std::optional<cos::Object> remap_destination(CopyState& state, const cos::Object& destination, std::uint8_t depth = 0);

// The named destination of the document: its /Dests dictionary first, then
// its /Names /Dests tree; a top-level reference followed.
std::optional<cos::Object> find_named_destination(const cos::Document& document, base::ByteSpan name);

// An annotation's /Dest as the target gets it; none removes it.
std::optional<cos::Object> copy_link_destination(CopyState& state, const cos::Object& dest);
// An annotation's /A as the target gets it: a go-to as << /S /GoTo /D ...>>
// on the copied page, any other action copied as a direct dictionary; none
// (removed) for a go-to whose page was not copied and for a value that is
// no action dictionary.
std::optional<cos::Object> copy_link_action(CopyState& state, cos::Document& target, const cos::Object& action);

// A value followed through references in the source, when it holds no
// reference (so it can be written into the target as it is).
std::optional<cos::Object> plain_value(const cos::Document& source, const cos::Object& value);

// Sets /P of each copied annotation that the map places on a copied page.
void fix_annotations(const CopyState& state, cos::Document& target, const IdMap& annotation_pages);

}  // namespace vl::organize::import
