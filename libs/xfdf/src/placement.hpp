// Comments put on the pages of a document during one import. Each touched
// page's /Annots is read once, kept as a working list with its /NM and
// pop-up maps, and written once at the end, so an import of n comments does
// O(n) work however many share a page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "model/page.hpp"

namespace vl::xfdf::detail {

class Placement {
 public:
  explicit Placement(cos::Document& document);

  std::size_t page_count() const { return pages_.size(); }
  cos::ObjectId page_id(std::size_t page) const { return pages_[page].id; }

  // Adds the annotation as a new object with a fresh appearance and lists
  // it on the page, unlisting the page's annotations of the same /NM (a
  // string) and their pop-ups.
  base::Result<cos::ObjectId, cos::Error> add(std::size_t page, cos::Dictionary annotation);
  // Lists a pop-up of parent on the page.
  void add_popup(std::size_t page, cos::ObjectId popup, cos::ObjectId parent);
  // The first annotation, in page order and then list order, whose /NM
  // text is name; every annotation added so far takes part.
  std::optional<cos::ObjectId> find_by_name(const std::string& name);
  // Writes every touched page's list.
  base::Status<cos::Error> commit();

 private:
  struct PageList {
    std::vector<cos::Object> entries;
    std::vector<bool> removed;
    std::unordered_map<std::string, std::vector<std::size_t>> by_name;
    std::unordered_map<cos::ObjectId, std::vector<std::size_t>> popups_of;
  };
  PageList& list(std::size_t page);
  void note(PageList& list, std::size_t index);

  cos::Document& document_;
  std::vector<model::Page> pages_;
  std::unordered_map<std::size_t, PageList> lists_;
  std::optional<std::unordered_map<std::string, cos::ObjectId>> names_;
};

}  // namespace vl::xfdf::detail
