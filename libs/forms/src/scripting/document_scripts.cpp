// The document-level scripts: the catalog's /Names /JavaScript name tree,
// listed within bounds and rewritten sorted as one flat leaf.
#include <algorithm>
#include <deque>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/limits.hpp"
#include "forms/scripting/script_edits.hpp"
#include "forms/texts.hpp"
#include "reader_detail.hpp"

namespace vl::forms::scripting {

namespace names = cos::names;

namespace {

// The text of a name key; a key that is no string sorts as the empty text.
std::string key_text(const cos::Document& document, const cos::Object& key) {
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(key));
  const cos::PdfString* s = resolved->as_string();
  return s ? s->to_text() : std::string();
}

// Follows catalog, /Names and /JavaScript, and gives an empty handle as soon as one step is
// missing, so callers need a single test.
cos::Resolved<cos::Dictionary> javascript_tree(const cos::Document& document) {
  const auto root = document.root_id();
  const cos::Resolved<cos::Dictionary> catalog =
      root ? detail::dict_at(document, *root) : cos::Resolved<cos::Dictionary>();
  const cos::Resolved<cos::Dictionary> names_dict =
      catalog ? cos::dictionary(document, catalog, names::kNames) : cos::Resolved<cos::Dictionary>();
  return names_dict ? cos::dictionary(document, names_dict, names::kJavaScript) : cos::Resolved<cos::Dictionary>();
}

}  // namespace

// Walks the tree with its own stack instead of recursion, so deep nesting cannot exhaust the call
// stack. The result is sorted at the end and does not depend on how the tree was split into nodes.
std::vector<DocumentScript> document_scripts(const cos::Document& document) {
  std::vector<DocumentScript> out;
  const cos::Resolved<cos::Dictionary> tree = javascript_tree(document);
  if (!tree) return out;
  // Depth first; kids that are no dictionaries are passed over. Entries at
  // the bottom of the stack beyond what the node budget can still visit are
  // dropped, so a node listing itself many times cannot fill memory.
  std::deque<cos::Resolved<cos::Dictionary>> stack{tree};
  // The count of visited nodes is what ends the walk when a kid points back to one of its
  // ancestors, since visited nodes are not remembered.
  for (std::size_t visited = 0; !stack.empty() && visited < limits::kMaxNameTreeNodes; ++visited) {
    const cos::Resolved<cos::Dictionary> node = stack.back();
    stack.pop_back();
    if (const cos::Resolved<cos::Object::Array> kids = cos::array(document, node, names::kKids)) {
      for (const cos::Object& kid : *kids) {
        if (auto dict = cos::dictionary(document, cos::Resolved<cos::Object>(kids, &kid))) stack.push_back(dict);
        // Were the limit 100 and visited 40, the stack could hold 60 nodes at most. The loop
        // condition keeps visited below the limit, so the subtraction cannot wrap.
        if (stack.size() > limits::kMaxNameTreeNodes - visited) stack.pop_front();
      }
    }
    const cos::Resolved<cos::Object::Array> pairs = cos::array(document, node, names::kNames);
    if (!pairs) continue;
    // Keys and values alternate. Testing i + 1 leaves out a last key without a value, and is also
    // right for an empty array, where size() - 1 would wrap.
    for (std::size_t i = 0; i + 1 < pairs->size(); i += 2) {
      const cos::Resolved<cos::Object> key = cos::resolve(document, cos::Resolved<cos::Object>(pairs, &(*pairs)[i]));
      if (key->as_string() == nullptr) continue;
      const cos::Resolved<cos::Object> value =
          cos::resolve(document, cos::Resolved<cos::Object>(pairs, &(*pairs)[i + 1]));
      const cos::Resolved<cos::Dictionary> action = cos::dictionary(document, value);
      if (!action) continue;
      // An action whose script cannot be read is still listed, flagged and with an empty text, as
      // long as it has a /JS entry; an action without one is left out.
      if (std::optional<std::string> script = read_action_script(document, *value)) {
        out.push_back({key->as_string()->to_text(), std::move(*script), false});
      } else if (action->contains_key(names::kJS)) {
        out.push_back({key->as_string()->to_text(), {}, true});
      }
    }
  }
  // Scripts of the same name are ordered by their text, so duplicates come out in a fixed order
  // too.
  std::sort(out.begin(), out.end(), [](const DocumentScript& a, const DocumentScript& b) {
    return a.name != b.name ? a.name < b.name : a.script < b.script;
  });
  return out;
}

// Keeps the name order of document_scripts. Unreadable entries are dropped because their text is
// empty and would look like a script that does nothing.
std::vector<std::string> document_script_texts(const cos::Document& document) {
  std::vector<std::string> texts;
  for (DocumentScript& s : document_scripts(document)) {
    if (!s.unreadable) texts.push_back(std::move(s.script));
  }
  return texts;
}

// Adds or replaces the script of that name, or removes it when none is given. The work is done on
// copies, and the catalog is written once at the end, so an earlier error leaves the tree as it
// was.
base::Status<Error> set_document_script(cos::Document& document, std::string_view name,
                                        const std::optional<std::string>& script) {
  const auto root = document.root_id();
  const cos::Resolved<cos::Dictionary> catalog =
      root ? detail::dict_at(document, *root) : cos::Resolved<cos::Dictionary>();
  if (!catalog) return base::err(Error(Error::NoFields{}));
  const cos::Resolved<cos::Dictionary> names_found = cos::dictionary(document, catalog, names::kNames);
  // The whole dictionary is copied because /Names also holds other trees, such as the named
  // destinations, and these have to survive the write.
  cos::Dictionary names_dict = names_found ? *names_found : cos::Dictionary();
  const cos::Resolved<cos::Dictionary> tree =
      names_found ? cos::dictionary(document, names_found, names::kJavaScript) : cos::Resolved<cos::Dictionary>();
  // Only the root's own pairs are read below, so writing a flat leaf over a tree with kids would
  // lose the scripts in them.
  if (tree && tree->contains_key(names::kKids)) {
    return base::err(Error::invalid("the document's JavaScript name tree has kids; edit it with a full editor"));
  }
  struct Entry {
    std::string sort_key;
    cos::Object key;
    cos::Object value;
  };
  std::vector<Entry> entries;
  if (const cos::Resolved<cos::Object::Array> pairs =
          tree ? cos::array(document, tree, names::kNames) : cos::Resolved<cos::Object::Array>()) {
    for (std::size_t i = 0; i + 1 < pairs->size(); i += 2) {
      std::string text = key_text(document, (*pairs)[i]);
      const bool is_string = cos::resolve(document, cos::Resolved<cos::Object>(pairs, &(*pairs)[i]))->as_string();
      // Every entry of this name goes, duplicates included. A key that is no string has the empty
      // text as well; is_string keeps it from being dropped when the name itself is empty.
      if (is_string && text == name) continue;
      entries.push_back({std::move(text), (*pairs)[i], (*pairs)[i + 1]});
    }
  }
  // With no script given, leaving out the old entry above was already the removal.
  if (script) {
    VL_TRY(const cos::ObjectId action, javascript_action(document, *script));
    entries.push_back(
        {std::string(name), cos::Object::from_string(cos::PdfString::from_text(name)), cos::Object(action)});
  }
  // Readers may search a name tree by halves, so its keys have to be in order. The sort is stable,
  // so entries of equal text keep their places relative to each other.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.sort_key < b.sort_key; });
  cos::Object::Array flat;
  for (Entry& e : entries) {
    flat.push_back(std::move(e.key));
    flat.push_back(std::move(e.value));
  }
  // Built new instead of copied, so nothing but the pairs is carried over from the old leaf.
  // Removing the last script leaves an empty array here.
  cos::Dictionary javascript;
  javascript.set(names::kNames, cos::Object(std::move(flat)));
  names_dict.set(names::kJavaScript, cos::Object(std::move(javascript)));
  return detail::update(document, *root, [&](cos::Dictionary& d) { set_names(d, std::move(names_dict)); });
}

}  // namespace vl::forms::scripting
