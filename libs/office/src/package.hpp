// The Open Packaging parts every office package shares: the start of its
// content types and its relationship parts.
#pragma once

#include <string>
#include <string_view>

namespace vl::office::detail {

inline constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// "<Types ...>" with the rels and xml defaults; the caller adds the rest
// and the closing tag.
std::string content_types_start();
// One Relationship whose Type is the officeDocument relationship of kind.
std::string relationship(std::string_view id, std::string_view kind, std::string_view target);
// The relationships wrapped in their part's root.
std::string relationships_part(std::string_view items);

}  // namespace vl::office::detail
