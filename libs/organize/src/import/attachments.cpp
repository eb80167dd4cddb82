/*
 * Carries embedded files from source documents into one name tree of the target.
 * collect_attachments runs once per source: it reads that source's tree into a local list, then
 * appends copies to the caller's list, which gathers the entries of every source.
 * write_attachments comes last, because names can be made unique and sorted only when the whole
 * list is known. Until then the copied values are in the target but no tree lists them.
 */
#include "import/attachments.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "detail/name_tree.hpp"

namespace vl::organize::import {

namespace names = cos::names;

namespace {

// name + " (n)", the suffix in UTF-16BE when the name is a UTF-16BE text
// string, so that it stays one.
base::ByteVec numbered(const base::ByteVec& name, std::uint64_t n) {
  const std::string suffix = " (" + std::to_string(n) + ")";
  base::ByteVec out = name;
  // The bytes FE FF are the UTF-16BE byte order mark. Each suffix character is ASCII, so a zero
  // high byte before it makes a whole code unit: " (2)" adds eight bytes here and four to any
  // other name.
  const bool utf16 = name.size() >= 2 && name[0] == 0xFE && name[1] == 0xFF;
  for (const char c : suffix) {
    if (utf16) out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

}  // namespace

void name_tree_entries(const cos::Document& document, const cos::Object& root, std::vector<Attachment>& entries) {
  detail::walk_name_tree(
      document, root,
      [&](const detail::NameTreeNode& node) {
        const cos::Resolved<cos::Object> pairs = cos::resolve(document, node.dict, names::kNames);
        if (!pairs->as_array()) return;
        const cos::Object::Array& array = *pairs->as_array();
        // The bound keeps array[i + 1] in range; an odd last key has no value and is left out.
        for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
          if (std::optional<base::ByteVec> key = detail::name_key(document, array[i])) {
            entries.push_back({std::move(*key), array[i + 1]});
          }
        }
      },
      detail::KidOrder::InOrder);
}

void collect_attachments(cos::Document& target, const SourcePages& source, std::vector<Attachment>& list) {
  const cos::Document& document = *source.document;
  const std::optional<detail::Catalog> catalog = detail::find_catalog(document);
  if (!catalog) return;
  const cos::Resolved<cos::Object> names_dict = cos::resolve(document, catalog->dict(), names::kNames);
  const cos::Object* tree = names_dict->as_dict() ? names_dict->as_dict()->get(names::kEmbeddedFiles) : nullptr;
  if (!tree) return;
  std::vector<Attachment> found;
  name_tree_entries(document, *tree, found);
  // One state serves every entry, since it remembers which source objects already have a copy. A
  // new state per entry would copy a file shared by two names twice.
  CopyState state = source.state();
  for (Attachment& entry : found) {
    list.push_back({std::move(entry.name), copy_object(state, target, entry.value)});
  }
}

base::Status<Error> write_attachments(cos::Document& target, std::vector<Attachment> list) {
  if (list.empty()) return base::ok_status<Error>();
  // A name's next number to try: every lower one was taken when tried, and
  // names are never freed.
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, std::uint64_t> next_number;
  for (Attachment& entry : list) {
    const std::string name(base::as_chars(entry.name));
    if (taken.insert(name).second) continue;
    // The first holder keeps its name and repeats count from 2. For the names a, a, "a (2)", a the
    // results are a, "a (2)", "a (2) (2)", "a (3)": a generated name takes its place in the set
    // like any other, so a later entry that really has that name is renamed too.
    std::uint64_t& n = next_number.try_emplace(name, 2).first->second;
    base::ByteVec unique = numbered(entry.name, n);
    while (!taken.insert(std::string(base::as_chars(unique))).second) unique = numbered(entry.name, ++n);
    ++n;
    entry.name = std::move(unique);
  }
  // Readers search a name tree by key order, so the sort must follow the renaming, which changes
  // keys.
  std::sort(list.begin(), list.end(), [](const Attachment& a, const Attachment& b) { return a.name < b.name; });
  cos::Object::Array pairs;
  pairs.reserve(list.size() * 2);
  for (Attachment& entry : list) {
    pairs.emplace_back(cos::PdfString::literal(std::move(entry.name)));
    pairs.push_back(std::move(entry.value));
  }
  VL_TRY(const cos::ObjectId node, target.add_object(cos::Dictionary::from_iter({{names::kNames, std::move(pairs)}})));
  const std::optional<detail::Catalog> catalog = detail::find_catalog(target);
  if (!catalog) return base::err(Error(Error::NoPageTree{}));
  const cos::Object* old = catalog->dict().get(names::kNames);
  cos::Dictionary names_dict =
      old && old->kind() == cos::Object::Kind::Dictionary ? *old->as_dict() : cos::Dictionary();
  names_dict.set(names::kEmbeddedFiles, node);
  VL_CHECK(target.update_dictionary(catalog->id.number, catalog->id.generation,
                                    [&](cos::Dictionary& d) { d.set(names::kNames, std::move(names_dict)); }));
  return base::ok_status<Error>();
}

}  // namespace vl::organize::import
