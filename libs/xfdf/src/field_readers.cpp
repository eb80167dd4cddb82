/*
 * Flattens the nested field trees of FDF dictionaries and XFDF elements into one list of full
 * names with their values. Both walks keep a stack of levels, each with its own position and name
 * prefix, so deep nesting uses heap instead of call stack. A node's own entry is added before its
 * children are pushed, which puts parents ahead of their descendants. Entries are appended through
 * one capped function, and its error ends the walk.
 */
#include "field_readers.hpp"

#include <unordered_set>

#include "cos/names.hpp"
#include "formats.hpp"
#include "forms/texts.hpp"
#include "xfdf/limits.hpp"

namespace vl::xfdf::detail {

namespace names = cos::names;

namespace {

// Prefix "a" and part "b" give "a.b"; an empty prefix gives just "b", so top-level names carry no
// leading dot.
std::string joined_name(const std::string& prefix, std::string_view part) {
  return prefix.empty() ? std::string(part) : prefix + "." + std::string(part);
}

// A string or a name gives one value, an array one per string element, with its other elements
// skipped. For any other kind the list is empty, and the caller still adds an entry with no
// values.
std::vector<std::string> fdf_values(const cos::Document& fdf, const cos::Object& value) {
  const auto v = follow(fdf, value);
  if (const cos::PdfString* s = v->as_string()) return {s->to_text()};
  if (const base::ByteVec* n = v->as_name()) return {forms::name_text(*n)};
  std::vector<std::string> out;
  if (const cos::Object::Array* a = v->as_array()) {
    for (const cos::Object& element : *a) {
      const auto e = follow(fdf, element);
      if (const cos::PdfString* s = e->as_string()) out.push_back(s->to_text());
    }
  }
  return out;
}

}  // namespace

base::Status<Error> add_entry(FieldValues& values, FieldEntry entry) {
  if (values.size() == kMaxFieldEntries) return base::err(Error(Error::TooManyEntries{}));
  values.push_back(std::move(entry));
  return base::ok_status<Error>();
}

base::Result<FieldValues, Error> collect_fdf_fields(const cos::Document& fdf, const cos::Object::Array& fields) {
  FieldValues out;
  // Object numbers of the nodes already read. Nodes stored directly in an array have no number, so
  // only the depth limit bounds those.
  std::unordered_set<std::uint32_t> seen;
  // (array, next index, prefix, depth); the arrays live in objects held by
  // `held` for as long as they are walked.
  struct Level {
    // Empty for the first level, whose array belongs to the caller.
    cos::Resolved<cos::Object> holder;
    const cos::Object::Array* array;
    std::size_t next;
    std::string prefix;
    int depth;
  };
  std::vector<Level> stack;
  stack.push_back({{}, &fields, 0, "", 0});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.array->size()) {
      stack.pop_back();
      continue;
    }
    const cos::Object& element = (*level.array)[level.next++];
    if (auto id = element.as_reference(); id && !seen.insert(id->number).second) continue;
    const auto node = follow(fdf, element);
    const cos::Dictionary* dict = node->as_dict();
    if (dict == nullptr) continue;
    const cos::Object* t = dict->get(names::kT);
    // Skipping a node here also skips everything below it, because its kids are never pushed.
    if (t == nullptr) continue;
    const auto title = follow(fdf, *t);
    const cos::PdfString* partial = title->as_string();
    if (partial == nullptr) continue;
    const std::string name = joined_name(level.prefix, partial->to_text());
    if (const cos::Object* v = dict->get(names::kV)) VL_CHECK(add_entry(out, {name, fdf_values(fdf, *v)}));
    const cos::Object* kids_entry = dict->get(names::kKids);
    // At the deepest level a node's value has already been added; only its kids are left out,
    // without an error.
    if (kids_entry == nullptr || level.depth + 1 > kMaxFdfFieldDepth) continue;
    auto kids = follow(fdf, *kids_entry);
    // A direct /Kids array lives inside the node's dictionary, and follow gives only a view of it.
    // Tying the handle to node keeps that dictionary alive after this iteration ends.
    if (kids.get() == kids_entry) kids = cos::Resolved<cos::Object>(node, kids_entry);
    if (const cos::Object::Array* array = kids->as_array()) {
      const int depth = level.depth + 1;
      // The push can move the stack's elements, so level must not be used after it.
      stack.push_back({kids, array, 0, name, depth});
    }
  }
  return out;
}

base::Result<FieldValues, Error> collect_xfdf_fields(const xmlNode* fields) {
  FieldValues out;
  struct Level {
    std::vector<const xmlNode*> children;
    std::size_t next;
    std::string prefix;
  };
  std::vector<Level> stack;
  stack.push_back({child_elements(fields), 0, ""});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.children.size()) {
      stack.pop_back();
      continue;
    }
    const xmlNode* field = level.children[level.next++];
    if (local_name(field) != "field") continue;
    const auto part = attribute(field, "name");
    if (!part) continue;
    std::string name = joined_name(level.prefix, *part);
    std::vector<std::string> values;
    for (const xmlNode* child : child_elements(field)) {
      if (local_name(child) == "value") values.push_back(leading_text(child));
    }
    // Several value children make one entry with several values. A field with none adds no entry,
    // but still lends its name to the fields below it.
    if (!values.empty()) VL_CHECK(add_entry(out, {name, std::move(values)}));
    stack.push_back({child_elements(field), 0, std::move(name)});
  }
  return out;
}

}  // namespace vl::xfdf::detail
