// Finding, linking and counting the outline's nodes: the shared steps of
// every bookmark edit.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "organize/outline.hpp"

namespace vl::organize::outline::detail {

using IdSet = std::unordered_set<cos::ObjectId>;

// The links a relinking of parent with `children` will write, for finding
// nodes in the outline as it will be before anything is written.
class PlannedLinks {
 public:
  PlannedLinks(cos::ObjectId parent, std::span<const cos::ObjectId> children);
  cos::ObjectId parent() const { return parent_; }
  std::optional<cos::ObjectId> first() const { return first_; }
  // The planned /Next of a listed child; none when the id is not listed.
  std::optional<std::optional<cos::ObjectId>> next(cos::ObjectId id) const;

 private:
  cos::ObjectId parent_;
  std::optional<cos::ObjectId> first_;
  std::unordered_map<cos::ObjectId, std::optional<cos::ObjectId>> next_;
};

// The node's /First chain through /Next, stopping at an id already in
// visited (which each listed child joins) or an object that is not a
// dictionary.
std::vector<cos::ObjectId> children(const cos::Document& document, cos::ObjectId node, IdSet& visited,
                                    const PlannedLinks* planned = nullptr);

struct Located {
  cos::ObjectId item;
  cos::ObjectId parent;
};
// The bookmark at a non-empty path; NoBookmark with the path otherwise.
base::Result<Located, OutlineError> find_item(const cos::Document& document, const Path& path,
                                              const PlannedLinks* planned = nullptr);
// The bookmark at the path, or for [] the outline root, made when missing.
base::Result<cos::ObjectId, OutlineError> parent_for(cos::Document& document, const Path& path);

// [page /XYZ null null null] for the page at the index.
base::Result<cos::Object, OutlineError> page_destination(const cos::Document& document, std::uint64_t page);

// Writes the entries (a value sets the key, none removes it) in one update,
// and only when one of them differs from what the object holds.
using Entry = std::pair<std::string_view, std::optional<cos::Object>>;
base::Status<OutlineError> set_entries(cos::Document& document, cos::ObjectId id, std::vector<Entry> entries);

// Parent, Prev and Next of each child, First and Last of the parent.
base::Status<OutlineError> relink(cos::Document& document, cos::ObjectId parent,
                                  std::span<const cos::ObjectId> children);
// Every /Count, bottom-up: an open item counts its visible descendants, a
// closed one the negative of those it would show, the root every visible
// item; a node without children has none.
base::Status<OutlineError> recount(cos::Document& document);

}  // namespace vl::organize::outline::detail
