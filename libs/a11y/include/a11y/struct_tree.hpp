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

struct StructElement {
  // Absent for roots.
  std::optional<std::size_t> parent;
  // 0-based page index: the own /Pg when it names a page of the list, else
  // the parent's.
  std::optional<std::size_t> page;
  // /S after role mapping.
  std::string type;
  std::vector<std::size_t> children;
  // Annotations reached through OBJR kids, in /K order.
  std::vector<cos::ObjectId> annotations;
  // Copies of the /A dictionaries, in /A order.
  std::vector<cos::Dictionary> attributes;
  // /Alt or /ActualText holds a non-blank text.
  bool has_alt = false;
  // Some kid is an MCID, an MCR or an OBJR.
  bool has_content = false;
};

// A child's index is always above its parent's, so the links form a forest.
struct StructTree {
  std::vector<StructElement> elements;
  std::vector<std::size_t> roots;
  // The catalog's /StructTreeRoot is a dictionary.
  bool has_root = false;

  bool has_type(std::size_t index, std::string_view name) const { return elements[index].type == name; }
  // The key's value in the first attribute dictionary holding it, read
  // directly.
  const cos::Object* attribute(std::size_t index, std::string_view key) const;
  // /ColSpan or /RowSpan: a whole number above 0, at most 10,000; else 1.
  std::uint32_t span_attribute(std::size_t index, std::string_view key) const;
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
