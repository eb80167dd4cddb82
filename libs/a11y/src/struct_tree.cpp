#include "a11y/struct_tree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "a11y/limits.hpp"
#include "a11y/structure.hpp"
#include "base/utf8.hpp"
#include "cos/object_id_set.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "role_map_index.hpp"

namespace vl::a11y {

// The record's size at the element limit rests on this.
static_assert(sizeof(StructElement) == 24);

namespace {

// The positions [first, end) of an element in an owner list sorted
// ascending.
template <typename T>
std::span<const T> owned_by(std::span<const std::uint32_t> owners, std::span<const T> items, std::size_t index) {
  const auto [first, last] = std::equal_range(owners.begin(), owners.end(), static_cast<std::uint32_t>(index));
  return items.subspan(static_cast<std::size_t>(first - owners.begin()), static_cast<std::size_t>(last - first));
}

}  // namespace

std::span<const std::uint32_t> StructTree::children(std::size_t index) const {
  const StructElement& element = elements_[index];
  return std::span<const std::uint32_t>(child_list_).subspan(element.first_child, element.child_count);
}

std::span<const cos::ObjectId> StructTree::annotations(std::size_t index) const {
  return owned_by<cos::ObjectId>(annotation_owners_, annotation_ids_, index);
}

std::span<const std::uint32_t> StructTree::attributes(std::size_t index) const {
  return owned_by<std::uint32_t>(attribute_owners_, attribute_positions_, index);
}

const cos::Object* StructTree::attribute(std::size_t index, std::string_view key) const {
  for (const std::uint32_t position : attributes(index)) {
    if (const cos::Object* value = attribute_dicts_[position].get(key)) return value;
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
bool text_is_present(const cos::Document& document, const cos::Object& entry) {
  const Value value = cos::resolve(document, Value(entry));
  const cos::PdfString* string = value->as_string();
  return string != nullptr && !base::utf8::trim(string->to_text()).empty();
}

// The entries a kid dictionary is read by, in the order of KidKey.
constexpr std::array<std::string_view, 8> kKidKeys = {"K", "S", "Pg", "Type", "A", "Alt", "ActualText", "Obj"};
enum class KidKey { K, S, Pg, Type, A, Alt, ActualText, Obj };

// A kid dictionary's entries found in one pass over its keys (keys are
// unique, so each is the one a lookup would find); an absent one reads as
// null.
class KidEntries {
 public:
  explicit KidEntries(const cos::Dictionary& dict) {
    for (const auto& [key, value] : dict) {
      const auto known = std::find(kKidKeys.begin(), kKidKeys.end(), base::as_chars(key));
      if (known != kKidKeys.end()) found_[static_cast<std::size_t>(known - kKidKeys.begin())] = &value;
    }
  }
  const cos::Object& operator[](KidKey key) const {
    static const cos::Object kNull;
    const cos::Object* value = found_[static_cast<std::size_t>(key)];
    return value != nullptr ? *value : kNull;
  }

 private:
  std::array<const cos::Object*, kKidKeys.size()> found_{};
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

// Values inside an object are read through plain references: the object
// they lie in is held by the frame that resolved it, so no handle is
// copied per kid.
class TreeReader {
 public:
  TreeReader(const cos::Document& document, std::span<const model::Page> pages) : document_(document) {
    for (std::size_t i = 0; i < pages.size(); ++i) page_index_.emplace(pages[i].id, static_cast<std::uint32_t>(i));
  }

  StructTree run() {
    const Dict root = struct_tree_root(document_);
    if (!root) return std::move(tree_);
    tree_.has_root = true;
    role_map_ = role_map(document_, root);
    roles_.emplace(document_, role_map_);
    tree_.type_names_.assign(kStandardStructureTypes.begin(), kStandardStructureTypes.end());
    // A standard type is never remapped, so it names itself.
    for (std::size_t i = 0; i < kStandardStructureTypes.size(); ++i)
      type_ids_.emplace(kStandardStructureTypes[i], static_cast<std::uint32_t>(i));
    if (const cos::Object* kids = root->get("K")) walk_kid(*kids, StructElement::kNone, StructElement::kNone, 0);
    tree_.roots_ = std::move(collected_);
    sort_annotations();
    return std::move(tree_);
  }

 private:
  void walk_kid(const cos::Object& kid, std::uint32_t parent, std::uint32_t page, std::size_t depth) {
    if (depth > kMaxTagDepth || tree_.elements_.size() >= kMaxTreeElements) return;
    switch (kid.kind()) {
      case cos::Object::Kind::Integer:
        if (parent != StructElement::kNone) tree_.elements_[parent].has_content = true;
        return;
      case cos::Object::Kind::Array:
        for (const cos::Object& item : *kid.as_array()) walk_kid(item, parent, page, depth + 1);
        return;
      case cos::Object::Kind::Dictionary: return read_kid_dictionary(*kid.as_dict(), parent, page, depth);
      case cos::Object::Kind::Reference: {
        const cos::ObjectId id = *kid.as_reference();
        if (!visited_.insert(id)) return;
        // Each element object is read once, so only the entries read are
        // built and nothing is left in the document's cache.
        if (const std::optional<cos::Dictionary> entries = document_.peek_entries(id.number, kKidKeys)) {
          return read_kid_dictionary(*entries, parent, page, depth);
        }
        const Value object = cos::resolve(document_, Value(kid));
        if (object->kind() == cos::Object::Kind::Dictionary || object->kind() == cos::Object::Kind::Stream) {
          read_kid_dictionary(*object->as_dict(), parent, page, depth);
        }
        return;
      }
      default: return;
    }
  }

  void read_kid_dictionary(const cos::Dictionary& dict, std::uint32_t parent, std::uint32_t page, std::size_t depth) {
    const KidEntries entries(dict);
    if (entries[KidKey::Type].is_name("MCR")) {
      if (parent != StructElement::kNone) tree_.elements_[parent].has_content = true;
      return;
    }
    if (entries[KidKey::Type].is_name("OBJR")) {
      if (parent == StructElement::kNone) return;
      tree_.elements_[parent].has_content = true;
      const auto id = entries[KidKey::Obj].as_reference();
      if (!id) return;
      const Dict annotation = cos::dictionary(document_, Value(entries[KidKey::Obj]));
      if (annotation && annotation->contains_key("Subtype") && annotation->contains_key("Rect")) {
        annotations_.emplace_back(parent, *id);
      }
      return;
    }
    const base::ByteVec* s = entries[KidKey::S].as_name();
    if (s == nullptr) return;
    const auto index = static_cast<std::uint32_t>(tree_.elements_.size());
    StructElement element;
    element.parent = parent;
    element.page = page;
    if (const auto pg = entries[KidKey::Pg].as_reference()) {
      if (const auto found = page_index_.find(*pg); found != page_index_.end()) element.page = found->second;
    }
    const cos::Object& named = entries[KidKey::A];
    const Value attributes = cos::resolve(document_, Value(named));
    if (const cos::Object::Array* items = attributes->as_array()) {
      for (const cos::Object& item : *items) keep_attribute(index, item.as_reference(), Value(attributes, &item));
    } else {
      keep_attribute(index, named.as_reference(), attributes);
    }
    element.type = type_id(base::as_chars(*s));
    element.has_alt = has_text(entries[KidKey::Alt]) || has_text(entries[KidKey::ActualText]);
    tree_.elements_.push_back(element);
    collected_.push_back(index);
    // The kids' walk collects this element's children above mark, and each
    // kid takes its own children back off before the next is read.
    const std::size_t mark = collected_.size();
    walk_kid(entries[KidKey::K], index, element.page, depth + 1);
    StructElement& read = tree_.elements_[index];
    read.first_child = static_cast<std::uint32_t>(tree_.child_list_.size());
    read.child_count = static_cast<std::uint32_t>(collected_.size() - mark);
    tree_.child_list_.insert(tree_.child_list_.end(), collected_.begin() + static_cast<std::ptrdiff_t>(mark),
                             collected_.end());
    collected_.resize(mark);
  }

  // Whether a text entry is present, decided once per text object, as
  // many elements may name one long text.
  bool has_text(const cos::Object& entry) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) return text_is_present(document_, entry);
    if (const auto known = texts_.find(*id); known != texts_.end()) return known->second;
    const bool present = text_is_present(document_, entry);
    texts_.emplace(*id, present);
    return present;
  }

  // An attribute value, reference followed, kept when it is a dictionary
  // (a stream's counts too); id is the reference it was reached through.
  void keep_attribute(std::uint32_t owner, std::optional<cos::ObjectId> id, const Value& item) {
    if (id) {
      if (const auto kept = attribute_objects_.find(*id); kept != attribute_objects_.end()) {
        if (kept->second != StructElement::kNone) add_attribute(owner, kept->second);
        return;
      }
    }
    const Value attribute = cos::resolve(document_, item);
    const cos::Dictionary* found = attribute->as_dict();
    std::uint32_t position = StructElement::kNone;
    if (found != nullptr) {
      position = static_cast<std::uint32_t>(tree_.attribute_dicts_.size());
      tree_.attribute_dicts_.push_back(*found);
      add_attribute(owner, position);
    }
    if (id) attribute_objects_.emplace(*id, position);
  }

  void add_attribute(std::uint32_t owner, std::uint32_t position) {
    tree_.attribute_owners_.push_back(owner);
    tree_.attribute_positions_.push_back(position);
  }

  // Role mapping depends on the name alone, so each distinct /S is mapped
  // once.
  std::uint32_t type_id(std::string_view name) {
    // Siblings mostly share a type.
    if (last_name_ && *last_name_ == name) return last_id_;
    last_name_ = name;
    last_id_ = lookup_type(name);
    return last_id_;
  }

  std::uint32_t lookup_type(std::string_view name) {
    if (const auto found = type_ids_.find(name); found != type_ids_.end()) return found->second;
    const std::string mapped = roles_->resolve(name);
    const auto standard = std::find(kStandardStructureTypes.begin(), kStandardStructureTypes.end(), mapped);
    auto id = static_cast<std::uint32_t>(standard - kStandardStructureTypes.begin());
    if (standard == kStandardStructureTypes.end()) {
      id = static_cast<std::uint32_t>(tree_.type_names_.size());
      tree_.type_names_.push_back(mapped);
    }
    type_ids_.emplace(std::string(name), id);
    return id;
  }

  // Annotations are met in reading order, a parent's interleaved with its
  // kids'; each element's keep their /K order.
  void sort_annotations() {
    std::stable_sort(annotations_.begin(), annotations_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    tree_.annotation_owners_.reserve(annotations_.size());
    tree_.annotation_ids_.reserve(annotations_.size());
    for (const auto& [owner, id] : annotations_) {
      tree_.annotation_owners_.push_back(owner);
      tree_.annotation_ids_.push_back(id);
    }
  }

  const cos::Document& document_;
  std::map<cos::ObjectId, std::uint32_t> page_index_;
  cos::ObjectIdSet visited_;
  Dict role_map_;
  std::optional<detail::RoleMapIndex> roles_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> type_ids_;
  std::optional<std::string> last_name_;
  std::uint32_t last_id_ = 0;
  // Elements read in the walk now open: the roots at the bottom, above
  // them the children of each element whose kids are being read.
  std::vector<std::uint32_t> collected_;
  std::vector<std::pair<std::uint32_t, cos::ObjectId>> annotations_;
  // Attribute objects read, by the reference that named them: their
  // position, or kNone for one that is no dictionary.
  std::unordered_map<cos::ObjectId, std::uint32_t> attribute_objects_;
  std::unordered_map<cos::ObjectId, bool> texts_;
  StructTree tree_;
};

StructTree read_tree(const cos::Document& document, std::span<const model::Page> pages) {
  return TreeReader(document, pages).run();
}

std::vector<std::size_t> document_order(const StructTree& tree) {
  std::vector<std::size_t> order;
  order.reserve(tree.size());
  const auto roots = tree.roots();
  std::vector<std::size_t> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    const std::size_t index = stack.back();
    stack.pop_back();
    order.push_back(index);
    const auto children = tree.children(index);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return order;
}

bool parent_is_one_of(const StructTree& tree, std::size_t index, std::span<const std::string_view> names) {
  const auto parent = tree.parent(index);
  return parent && std::find(names.begin(), names.end(), tree.type(*parent)) != names.end();
}

}  // namespace structure
}  // namespace vl::a11y
