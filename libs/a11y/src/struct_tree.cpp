#include "a11y/struct_tree.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "a11y/limits.hpp"
#include "a11y/structure.hpp"
#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"

namespace vl::a11y {

const cos::Object* StructTree::attribute(std::size_t index, std::string_view key) const {
  for (const cos::Dictionary& dict : elements[index].attributes) {
    if (const cos::Object* value = dict.get(key)) return value;
  }
  return nullptr;
}

std::uint32_t StructTree::span_attribute(std::size_t index, std::string_view key) const {
  const cos::Object* value = attribute(index, key);
  if (value == nullptr) return 1;
  if (value->kind() != cos::Object::Kind::Integer && value->kind() != cos::Object::Kind::Real) return 1;
  const double number = *value->as_f64();
  if (!std::isfinite(number) || number <= 0 || std::floor(number) != number) return 1;
  return number >= kMaxTableSpan ? kMaxTableSpan : static_cast<std::uint32_t>(number);
}

namespace structure {
namespace {

using Value = cos::Resolved<cos::Object>;
using Dict = cos::Resolved<cos::Dictionary>;

// A text entry, reference followed, whose decoded text is not blank.
bool has_text(const cos::Document& document, const Dict& dict, std::string_view key) {
  const Value value = cos::resolve(document, dict, key);
  const cos::PdfString* string = value->as_string();
  return string != nullptr && !base::utf8::trim(string->to_text()).empty();
}

class TreeReader {
 public:
  TreeReader(const cos::Document& document, std::span<const model::Page> pages) : document_(document) {
    for (std::size_t i = 0; i < pages.size(); ++i) page_index_.emplace(pages[i].id, i);
  }

  StructTree run() {
    const Dict root = struct_tree_root(document_);
    if (!root) return std::move(tree_);
    tree_.has_root = true;
    role_map_ = role_map(document_, root);
    if (const cos::Object* kids = root->get("K"))
      walk_kid(Value(root, kids), std::nullopt, std::nullopt, tree_.roots, 0);
    return std::move(tree_);
  }

 private:
  void walk_kid(const Value& kid, std::optional<std::size_t> parent, std::optional<std::size_t> page,
                std::vector<std::size_t>& collected, std::size_t depth) {
    if (depth > kMaxTagDepth || tree_.elements.size() >= kMaxTreeElements) return;
    switch (kid->kind()) {
      case cos::Object::Kind::Integer:
        if (parent) tree_.elements[*parent].has_content = true;
        return;
      case cos::Object::Kind::Array:
        for (const cos::Object& item : *kid->as_array())
          walk_kid(Value(kid, &item), parent, page, collected, depth + 1);
        return;
      case cos::Object::Kind::Dictionary:
        return read_kid_dictionary(Dict(kid, kid->as_dict()), parent, page, collected, depth);
      case cos::Object::Kind::Reference: {
        if (!visited_.insert(*kid->as_reference()).second) return;
        const Value object = cos::resolve(document_, kid);
        if (object->kind() == cos::Object::Kind::Dictionary || object->kind() == cos::Object::Kind::Stream) {
          read_kid_dictionary(Dict(object, object->as_dict()), parent, page, collected, depth);
        }
        return;
      }
      default: return;
    }
  }

  void read_kid_dictionary(const Dict& dict, std::optional<std::size_t> parent, std::optional<std::size_t> page,
                           std::vector<std::size_t>& collected, std::size_t depth) {
    const cos::Object* type = dict->get("Type");
    if (type != nullptr && type->is_name("MCR")) {
      if (parent) tree_.elements[*parent].has_content = true;
      return;
    }
    if (type != nullptr && type->is_name("OBJR")) {
      if (!parent) return;
      tree_.elements[*parent].has_content = true;
      const auto id = dict->get_reference("Obj");
      if (!id) return;
      const Dict annotation = cos::dictionary(document_, Value(dict, dict->get("Obj")));
      if (annotation && annotation->contains_key("Subtype") && annotation->contains_key("Rect")) {
        tree_.elements[*parent].annotations.push_back(*id);
      }
      return;
    }
    const base::ByteVec* s = dict->get_name("S");
    if (s == nullptr) return;
    StructElement element;
    element.parent = parent;
    element.page = page;
    if (const auto pg = dict->get_reference("Pg")) {
      if (const auto found = page_index_.find(*pg); found != page_index_.end()) element.page = found->second;
    }
    const Value attributes = cos::resolve(document_, dict, "A");
    // A stream's dictionary counts as an attribute dictionary too.
    auto keep_attribute = [&](const Value& item) {
      const Value attribute = cos::resolve(document_, item);
      if (const cos::Dictionary* dict = attribute->as_dict()) element.attributes.push_back(*dict);
    };
    if (const cos::Object::Array* items = attributes->as_array()) {
      for (const cos::Object& item : *items) keep_attribute(Value(attributes, &item));
    } else {
      keep_attribute(attributes);
    }
    element.type = resolve_role(document_, role_map_, std::string(s->begin(), s->end()));
    element.has_alt = has_text(document_, dict, "Alt") || has_text(document_, dict, "ActualText");
    const std::size_t index = tree_.elements.size();
    const std::optional<std::size_t> own_page = element.page;
    tree_.elements.push_back(std::move(element));
    if (parent) tree_.elements[*parent].children.push_back(index);
    collected.push_back(index);
    if (const cos::Object* kids = dict->get("K")) {
      std::vector<std::size_t> discarded;
      walk_kid(Value(dict, kids), index, own_page, discarded, depth + 1);
    }
  }

  const cos::Document& document_;
  std::map<cos::ObjectId, std::size_t> page_index_;
  std::set<cos::ObjectId> visited_;
  Dict role_map_;
  StructTree tree_;
};

}  // namespace

StructTree read_tree(const cos::Document& document, std::span<const model::Page> pages) {
  return TreeReader(document, pages).run();
}

std::vector<std::size_t> document_order(const StructTree& tree) {
  std::vector<std::size_t> order;
  order.reserve(tree.elements.size());
  std::vector<std::size_t> stack(tree.roots.rbegin(), tree.roots.rend());
  while (!stack.empty()) {
    const std::size_t index = stack.back();
    stack.pop_back();
    order.push_back(index);
    const auto& children = tree.elements[index].children;
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return order;
}

bool parent_is_one_of(const StructTree& tree, std::size_t index, std::span<const std::string_view> names) {
  const auto parent = tree.elements[index].parent;
  return parent && std::find(names.begin(), names.end(), tree.elements[*parent].type) != names.end();
}

}  // namespace structure
}  // namespace vl::a11y
