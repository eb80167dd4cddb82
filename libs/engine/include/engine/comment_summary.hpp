// The text of a document's comment summary: top-level comments numbered
// per page, in the chosen order, each with its replies indented beneath.
// Pure functions of the session's comment list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/inspect/annotation_info.hpp"

namespace vl::engine {

enum class SummaryOrder : std::uint8_t { Page = 0, Author = 1, Date = 2, Type = 3 };

// "Summary of Comments on {name}", then every comment that is neither a
// reply nor a review state; "This document has no comments." without any.
std::string comment_summary_text(std::string_view document_name,
                                 const std::vector<render::inspect::AnnotationInfo>& comments, SummaryOrder order);

// Appends the replies to the comment named parent_name, four spaces deeper
// per level, each followed by its own replies; nothing past depth 64.
void write_replies(std::string& out, const std::vector<render::inspect::AnnotationInfo>& comments,
                   std::string_view parent_name, std::size_t depth);

}  // namespace vl::engine
