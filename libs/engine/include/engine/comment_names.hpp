// How the engine names comments: the kind a new comment is added as (the
// undo label "Add {kind}"), and the display names of stored comments by
// subtype and intent (the comment summary and its ordering by type).
// Pure functions.
#pragma once

#include <string>
#include <string_view>

#include "annot/kind.hpp"
#include "render/inspect/annotation_info.hpp"

namespace vl::engine {

// Lower case: "sticky note", "highlight", "arrow", "cloud", ...
std::string_view comment_kind_name(const annot::AnnotKind& kind);
// "Sticky Note", "Text Box", "Inserted Text", ...; an unknown subtype is
// its own name.
std::string subtype_name(std::string_view subtype);
// By intent first ("Callout", "Cloud", "Typewriter"), else by subtype.
std::string comment_type_name(const render::inspect::AnnotationInfo& comment);

}  // namespace vl::engine
