/*
 * Gives the other preflight code its basic reads of a document: the catalog, the XMP packet,
 * names, action tests and object walks. Absent or mistyped data comes back as an empty dictionary,
 * none or false, except that is_forbidden_action counts null as forbidden. The two walks
 * complement each other: for_each_object visits the numbered objects, and
 * for_each_nested_dictionary searches inside a single value.
 */
#include "reading.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "preflight/finding.hpp"
#include "preflight/limits.hpp"

namespace vl::preflight::detail {

namespace names = cos::names;

// Returns a copy. A missing root, an object that cannot be fetched and a root that is not a
// dictionary all give the same empty dictionary.
cos::Dictionary catalog(const cos::Document& document) {
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return {};
  const auto object = document.object(root->number);
  if (!object) return {};
  if (const cos::Dictionary* dict = object->as_dict()) return *dict;
  return {};
}

std::optional<std::string> read_xmp(const cos::Document& document, const cos::Dictionary& catalog) {
  const cos::Resolved<cos::Stream> stream = cos::stream(document, catalog, names::kMetadata);
  if (!stream) return std::nullopt;
  auto decoded = stream->decoded_content_limited(kMaxDecodedBytes);
  if (!decoded) return std::nullopt;
  return base::utf8::lossy(*decoded);
}

std::optional<std::string> name_text(const cos::Dictionary& dict, std::string_view key) {
  const base::ByteVec* name = dict.get_name(key);
  if (name == nullptr) return std::nullopt;
  return base::utf8::lossy(*name);
}

bool is_name_in(const std::optional<std::string>& name, std::span<const std::string_view> list) {
  return name && std::find(list.begin(), list.end(), *name) != list.end();
}

// A /Type name decides alone, and a /Type that is not a name rules an action out. Without /Type, a
// dictionary counts as an action unless it has both /P and /K, as structure elements do; even an
// empty one passes.
bool is_action(const cos::Dictionary& dict) {
  if (const base::ByteVec* type = dict.get_name(names::kType)) return base::as_chars(*type) == "Action";
  if (dict.contains_key(names::kType)) return false;
  return !(dict.contains_key(names::kP) && dict.contains_key(names::kK));
}

bool has_forbidden_type(const cos::Dictionary& dict) {
  return is_name_in(name_text(dict, names::kS), FORBIDDEN_ACTIONS);
}

bool is_forbidden_action(const cos::Document& document, const cos::Object& value) {
  const Value resolved = cos::resolve(document, Value(value));
  // Null is tested first because it has no dictionary and would otherwise come out as false.
  if (resolved->is_null()) return true;
  const cos::Dictionary* dict = resolved->as_dict();
  return dict != nullptr && !resolved->as_stream() && has_forbidden_type(*dict);
}

void for_each_object(const cos::Document& document,
                     const std::function<void(cos::ObjectId, const cos::Object&)>& visit) {
  for (const std::uint32_t number : document.object_numbers()) {
    const auto object = document.object(number);
    // Numbers whose object cannot be fetched are skipped without telling the visitor.
    if (!object) continue;
    visit(cos::ObjectId{number, document.generation(number)}, *object);
  }
}

// Walks with its own stack, so deep nesting does not consume the call stack. References are not
// followed, as there is no document to resolve them with. The stack holds pointers into value,
// which must stay unchanged during the walk.
void for_each_nested_dictionary(const cos::Object& value,
                                const std::function<bool(const cos::Dictionary&, bool top)>& visit) {
  struct Pending {
    const cos::Object* value;
    std::size_t depth;
  };
  std::vector<Pending> stack{{&value, 0}};
  while (!stack.empty()) {
    // Copied before the pop, which destroys the stack's element.
    const Pending at = stack.back();
    stack.pop_back();
    const cos::Object& object = *at.value;
    if (const cos::Dictionary* dict = object.as_dict()) {
      // When visit returns false, the children of this dictionary are left out, but its siblings
      // are still visited. Dictionaries inside an array value get top as false.
      if (!visit(*dict, at.depth == 0)) continue;
    } else if (!object.as_array()) {
      continue;
    }
    // A dictionary at the depth limit is itself visited; only its children are dropped.
    if (at.depth >= kMaxNestingDepth) continue;
    // Pushed in reverse so that children are visited in stored order.
    if (const cos::Object::Array* array = object.as_array()) {
      for (auto it = array->rbegin(); it != array->rend(); ++it) stack.push_back({&*it, at.depth + 1});
    } else {
      const auto& entries = object.as_dict()->iter();
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) stack.push_back({&it->second, at.depth + 1});
    }
  }
}

}  // namespace vl::preflight::detail
