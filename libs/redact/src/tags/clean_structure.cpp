// Rewriting the structure elements of a redacted page.
#include <unordered_map>
#include <unordered_set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "redact/limits.hpp"
#include "redact/tags.hpp"

namespace vl::redact::tags {
namespace {

namespace cn = cos::names;

// Text that stands in for an element's content. The three keys are dropped as a group, both from
// an element whose content changed and from its ancestors.
constexpr std::string_view kReplacementKeys[] = {cn::kAlt, cn::kActualText, cn::kE};

// One object the tree walk has still to look at. The page is the one in force above it and the
// parent is the element whose /K led here; both are empty at the top of the tree.
struct Pending {
  cos::Object object;
  std::optional<cos::ObjectId> page;
  std::optional<cos::ObjectId> parent;
};

// The dictionary is a copy taken during the walk, so the rewrite judges the same kids that got the
// element recorded. The page is the element's own /Pg or the inherited one, needed again to tell
// which page its bare MCIDs belong to.
struct Recorded {
  cos::Dictionary dict;
  cos::ObjectId id;
  std::optional<cos::ObjectId> page;
};

// /K may hold a single kid or an array of them; callers get a list either way, empty when there is
// no /K.
std::vector<cos::Object> kids_of(const cos::Dictionary& element) {
  const cos::Object* k = element.get(cn::kK);
  if (k == nullptr) return {};
  if (const cos::Object::Array* items = k->as_array()) return *items;
  return {*k};
}

bool names_one_of(const cos::Object& kid, std::optional<cos::ObjectId> element_page, cos::ObjectId page,
                  const std::set<std::int64_t>& set) {
  const std::optional<std::int64_t> mcid = kid_mcid(kid, element_page, page);
  return mcid && set.count(*mcid) > 0;
}

}  // namespace

// Yields an MCID only when the kid names content of the redacted page itself. MCIDs are unique
// only within a page, so MCID 0 of another page must not match.
std::optional<std::int64_t> kid_mcid(const cos::Object& kid, std::optional<cos::ObjectId> element_page,
                                     cos::ObjectId redacted_page) {
  if (kid.kind() == cos::Object::Kind::Integer) {
    // A bare integer relies on the element's page; when none is known the comparison is false and
    // the kid is left alone.
    if (element_page == redacted_page) return kid.as_i64();
    return std::nullopt;
  }
  const cos::Dictionary* dict = kid.kind() == cos::Object::Kind::Dictionary ? kid.as_dict() : nullptr;
  if (dict == nullptr) return std::nullopt;
  const base::ByteVec* type = dict->get_name(cn::kType);
  if (type == nullptr || base::as_chars(*type) != cn::kMCR) return std::nullopt;
  // A section of a form's content stream: its MCIDs are that stream's own.
  if (dict->contains_key(cn::kStm)) return std::nullopt;
  std::optional<cos::ObjectId> page = element_page;
  // A marked-content reference's own /Pg wins over the element's, so one element can hold content
  // from several pages.
  if (const std::optional<cos::ObjectId> own = dict->get_reference(cn::kPg)) page = own;
  if (page != redacted_page) return std::nullopt;
  const cos::Object* mcid = dict->get(cn::kMCID);
  return mcid != nullptr ? mcid->as_i64() : std::nullopt;
}

// Walks the tree first and only records the elements that name a changed section, then rewrites
// those, then strips replacement text from their ancestors. Returns how many elements were
// updated, which is zero for a document without a structure tree.
base::Result<std::uint64_t, cos::Error> clean_structure(cos::Document& document, cos::ObjectId page,
                                                        const McidChanges& changes) {
  if (changes.changed.empty()) return std::uint64_t{0};
  const std::optional<cos::ObjectId> root_id = document.root_id();
  if (!root_id) return std::uint64_t{0};
  const cos::Document::ObjectPtr catalog = document.object(root_id->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  if (catalog_dict == nullptr) return std::uint64_t{0};
  const cos::Resolved<cos::Dictionary> tree = cos::dictionary(
      document, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(catalog), catalog_dict), cn::kStructTreeRoot);
  if (!tree) return std::uint64_t{0};

  std::vector<Pending> stack;
  if (const cos::Object* k = tree->get(cn::kK)) stack.push_back({*k, std::nullopt, std::nullopt});
  std::unordered_set<std::uint32_t> visited;
  std::unordered_map<std::uint32_t, cos::ObjectId> parents;
  std::vector<Recorded> recorded;
  while (!stack.empty()) {
    Pending item = std::move(stack.back());
    stack.pop_back();
    if (const cos::Object::Array* items = item.object.as_array()) {
      // Pushed in reverse so that kids come off the stack in document order.
      for (auto it = items->rbegin(); it != items->rend(); ++it) stack.push_back({*it, item.page, item.parent});
      continue;
    }
    const std::optional<cos::ObjectId> id = item.object.as_reference();
    if (!id) continue;
    // Each object number is entered once, so a cycle or a shared element can't loop the walk, and
    // parent links can't form a ring.
    if (!visited.insert(id->number).second || visited.size() > kMaxStructureVisited) continue;
    const cos::Document::ObjectPtr object = document.object(id->number);
    const cos::Dictionary* element = object->as_dict();
    if (element == nullptr || !element->contains_key(cn::kS)) continue;
    if (item.parent) parents.emplace(id->number, *item.parent);
    std::optional<cos::ObjectId> element_page = item.page;
    // An element without its own /Pg uses the nearest ancestor's, and hands it on to its kids.
    if (const std::optional<cos::ObjectId> own = element->get_reference(cn::kPg)) element_page = own;
    const std::vector<cos::Object> kids = kids_of(*element);
    for (const cos::Object& kid : kids) {
      if (names_one_of(kid, element_page, page, changes.changed)) {
        recorded.push_back({*element, *id, element_page});
        break;
      }
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, element_page, *id});
  }

  std::uint64_t count = 0;
  std::unordered_set<std::uint32_t> rewritten;
  for (const Recorded& r : recorded) {
    VL_CHECK(document.update_dictionary(r.id.number, r.id.generation, [&](cos::Dictionary& dict) {
      for (std::string_view key : kReplacementKeys) dict.remove(key);
      const cos::Object* k = r.dict.get(cn::kK);
      if (k == nullptr) return;
      if (const cos::Object::Array* items = k->as_array()) {
        // Only kids in the removed set go; a section that changed but still paints stays. With /K
        // [0 1 2], changed {1, 2} and removed {2}, the result is [0 1].
        cos::Object::Array kept;
        for (const cos::Object& kid : *items) {
          if (!names_one_of(kid, r.page, page, changes.removed)) kept.push_back(kid);
        }
        dict.set(cn::kK, cos::Object(std::move(kept)));
      } else if (names_one_of(*k, r.page, page, changes.removed)) {
        dict.remove(cn::kK);
      }
    }));
    rewritten.insert(r.id.number);
    count += 1;
  }
  // An ancestor's replacement text stands for its descendants' content, so
  // it repeats what was cut as well.
  for (const Recorded& r : recorded) {
    // Climbs by the parents noted during the walk, not by the elements' own /P entries.
    for (auto it = parents.find(r.id.number); it != parents.end(); it = parents.find(it->second.number)) {
      const cos::ObjectId ancestor = it->second;
      // Stopping here misses nothing: this ancestor was either climbed through already or is
      // recorded and gets its own climb. If A holds B, B holds C, and B and C are recorded, C
      // stops at B and B's turn reaches A. This needs the rewriting loop to have finished first.
      if (!rewritten.insert(ancestor.number).second) break;
      const cos::Document::ObjectPtr object = document.object(ancestor.number);
      const cos::Dictionary* dict = object->as_dict();
      if (dict == nullptr) continue;
      bool has_text = false;
      for (std::string_view key : kReplacementKeys) has_text = has_text || dict->contains_key(key);
      if (!has_text) continue;
      VL_CHECK(document.update_dictionary(ancestor.number, ancestor.generation, [&](cos::Dictionary& d) {
        for (std::string_view key : kReplacementKeys) d.remove(key);
      }));
      count += 1;
    }
  }
  return count;
}

}  // namespace vl::redact::tags
