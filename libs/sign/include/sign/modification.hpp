// What changed in a document after a signature: the later revisions are
// compared object by object with the signed one, each change sorted into a
// category, and each category judged against the signature's
// certification. Objects are judged by what they were when signed, so a
// later update cannot relabel a page as metadata.
//
// Thread-safety: reads both documents only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"

namespace vl::sign::pdf {

inline constexpr std::string_view kChangeCategories[] = {
    "signature",          "document security store", "metadata",     "form fill", "comments",
    "document structure", "pages added or removed",  "page content", "links",     "other changes",
};

struct Modification {
  enum class Kind { Unchanged, Permitted, NotPermitted };
  Kind kind = Kind::Unchanged;
  // Permitted: the allowed categories met; NotPermitted: only the others;
  // each once, in the order of kChangeCategories.
  std::vector<std::string> changes;

  bool operator==(const Modification&) const = default;
};

// signed_version is the file cut at the signature's end and read again
// (none when that failed); docmdp the certification level, none for an
// approval signature.
Modification analyze_changes(const cos::Document& current, const cos::Document* signed_version,
                             std::optional<int> docmdp);

}  // namespace vl::sign::pdf
