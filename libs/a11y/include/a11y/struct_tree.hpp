// The tag tree read once into a flat record: elements with role-mapped
// types, parent and child links, pages, alternate-text and content facts,
// annotations and attribute dictionaries. The checks read only this record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "model/page.hpp"

namespace vl::a11y {

namespace structure {
class TreeReader;
}  // namespace structure

// One element, 24 bytes: indexes into the tree's shared lists rather than
// strings and lists of its own, so a tree at the element limit stays small.
struct StructElement {
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // kNone for roots.
  std::uint32_t parent = kNone;
  // 0-based page index: the own /Pg when it names a page of the list, else
  // the parent's; kNone for none.
  std::uint32_t page = kNone;
  // /S after role mapping, as a position in the tree's type names.
  std::uint32_t type = 0;
  // The element's children: this many indexes from first_child on in the
  // tree's child list, in /K order.
  std::uint32_t first_child = 0;
  std::uint32_t child_count = 0;
  // /Alt or /ActualText holds a non-blank text.
  bool has_alt = false;
  // Some kid is an MCID, an MCR or an OBJR.
  bool has_content = false;
};

// Elements are stored in document order: each is read before its kids, and
// a kid's whole subtree before the next kid. A child's index is therefore
// always above its parent's, and the links form a forest.
class StructTree {
 public:
  // The catalog's /StructTreeRoot is a dictionary.
  bool has_root = false;

  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  const StructElement& element(std::size_t index) const { return elements_[index]; }
  std::span<const std::uint32_t> roots() const { return roots_; }

  std::optional<std::size_t> parent(std::size_t index) const { return optional_index(elements_[index].parent); }
  std::optional<std::size_t> page(std::size_t index) const { return optional_index(elements_[index].page); }
  std::string_view type(std::size_t index) const { return type_names_[elements_[index].type]; }
  bool has_type(std::size_t index, std::string_view name) const { return type(index) == name; }
  std::span<const std::uint32_t> children(std::size_t index) const;
  // Annotations reached through OBJR kids, in /K order.
  std::span<const cos::ObjectId> annotations(std::size_t index) const;
  // Every element's annotations, element by element.
  std::span<const cos::ObjectId> all_annotations() const { return annotation_ids_; }
  // The element holding each of all_annotations, ascending.
  std::span<const std::uint32_t> annotation_owners() const { return annotation_owners_; }
  // The /A dictionaries, in /A order, as positions for
  // attribute_dictionary. Each is a copy; an object that many elements name
  // is copied once, so shared attributes can't multiply memory.
  std::span<const std::uint32_t> attributes(std::size_t index) const;
  const cos::Dictionary& attribute_dictionary(std::uint32_t position) const { return attribute_dicts_[position]; }
  // The key's value in the first attribute dictionary holding it, read
  // directly.
  const cos::Object* attribute(std::size_t index, std::string_view key) const;
  // /ColSpan or /RowSpan: a whole number above 0, at most 10,000; else 1.
  std::uint32_t span_attribute(std::size_t index, std::string_view key) const;

 private:
  friend class structure::TreeReader;

  static std::optional<std::size_t> optional_index(std::uint32_t index) {
    return index == StructElement::kNone ? std::nullopt : std::optional<std::size_t>(index);
  }

  std::vector<StructElement> elements_;
  std::vector<std::uint32_t> roots_;
  std::vector<std::uint32_t> child_list_;
  // Each distinct type once; the standard types come first, in their order.
  std::vector<std::string> type_names_;
  // Parallel lists sorted by owning element.
  std::vector<std::uint32_t> annotation_owners_;
  std::vector<cos::ObjectId> annotation_ids_;
  std::vector<std::uint32_t> attribute_owners_;
  std::vector<std::uint32_t> attribute_positions_;
  std::vector<cos::Dictionary> attribute_dicts_;
};

namespace structure {

// Never fails: no catalog or /StructTreeRoot gives an empty record. The
// walk stops at /K depth 256 and at 2,000,000 elements.
StructTree read_tree(const cos::Document& document, std::span<const model::Page> pages);

// Every element reachable from the roots: each before its children's
// subtrees, roots in order.
std::vector<std::size_t> document_order(const StructTree& tree);
bool parent_is_one_of(const StructTree& tree, std::size_t index, std::span<const std::string_view> names);

}  // namespace structure
}  // namespace vl::a11y
