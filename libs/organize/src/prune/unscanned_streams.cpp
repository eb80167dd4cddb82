/*
 * Walks from annotations and from the resources of scanned content to the objects that draw with
 * resources of their own, and adds the keys of the /XObject dictionaries they can use to the kept
 * set. Reach is first filled through add_owners_in and add_annotations; run() then empties the
 * work list, while keep() adds more work for nested resources and forms. None of the streams is
 * decoded: being reachable is enough to count as drawn.
 */
#include "prune/unscanned_streams.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/pdf_names.hpp"

namespace vl::organize::prune {

namespace names = cos::names;
namespace pdf_names = detail::pdf_names;
using Value = cos::Resolved<cos::Object>;

namespace {

// A value read inside another, keeping what holds it alive.
Value inside(const Value& holder, const cos::Object* value) { return value ? Value(holder, value) : Value(); }

// The entry of a dictionary value, followed through references.
Value entry_of(const cos::Document& document, const Value& dict, std::string_view key) {
  return dict->as_dict() ? cos::resolve(document, cos::Resolved<cos::Dictionary>(dict, dict->as_dict()), key)
                         : cos::resolve(document, Value());
}

// A walk over the objects that draw with resources of their own, each
// object once, from an explicit work list.
class Reach {
 public:
  Reach(const cos::Document& document, std::unordered_set<XObjectKey>& kept_whole)
      : document_(document), kept_whole_(kept_whole) {}

  // Patterns, soft-mask groups and Type3 fonts of a resource dictionary.
  void add_owners_in(const Resources& resources) {
    // Patterns are passed on unresolved so that add() can see the reference and its id. A pattern
    // without /Resources, such as a shading pattern, drops out later in run().
    for_each_value(resources, names::kPattern, [&](const Value& value) { add(value); });
    for_each_value(resources, names::kExtGState, [&](const Value& value) {
      const Value mask = entry_of(document_, cos::resolve(document_, value), names::kSMask);
      // /SMask may also be the name /None, which has no dictionary and is passed over.
      if (mask->as_dict()) add(inside(mask, mask->as_dict()->get(names::kG)));
    });
    for_each_value(resources, names::kFont, [&](const Value& value) {
      const Value font = cos::resolve(document_, value);
      const cos::Object* subtype = font->as_dict() ? font->as_dict()->get(names::kSubtype) : nullptr;
      // The font is resolved only to check its subtype; the original value is queued, because the
      // reference carries the id that add() remembers.
      if (subtype && subtype->is_name(names::kType3)) add(value);
    });
  }

  // The appearance streams and button icons of a page's annotations.
  void add_annotations(const PageEntry& page) {
    const Value annots = entry_of(document_, Value(document_.object(page.id.number)), names::kAnnots);
    if (!annots->as_array()) return;
    for (const cos::Object& element : *annots->as_array()) {
      const Value annotation = cos::resolve(document_, inside(annots, &element));
      if (!annotation->as_dict()) continue;
      const Value appearances = entry_of(document_, annotation, names::kAP);
      for (const std::string_view kind : {names::kN, names::kR, names::kD}) {
        if (!appearances->as_dict()) break;
        const Value value = inside(appearances, appearances->as_dict()->get(kind));
        if (!value) continue;
        const Value states = cos::resolve(document_, value);
        // An appearance entry is either one stream or a dictionary of streams by state. The kind
        // is tested rather than as_dict(), which would also accept a single stream and take the
        // entries of its dictionary for states.
        if (states->kind() == cos::Object::Kind::Dictionary) {
          for (const auto& [state, stream] : *states->as_dict()) add(inside(states, &stream));
        } else {
          add(value);
        }
      }
      const Value icons = entry_of(document_, annotation, names::kMK);
      if (!icons->as_dict()) continue;
      for (const std::string_view icon : {names::kI, pdf_names::kRI, pdf_names::kIX}) {
        add(inside(icons, icons->as_dict()->get(icon)));
      }
    }
  }

  // Keeps whole what everything added draws with.
  void run() {
    while (!work_.empty()) {
      // Moved out of the list before any work is done on it, because keep() can push to work_ and
      // so invalidate a reference into the vector.
      const Owner owner = std::move(work_.back());
      work_.pop_back();
      const cos::Dictionary* dict = owner.object->as_dict();
      if (!dict) continue;
      // An owner written in place has no id, so /Resources written in place inside it get no key;
      // a referenced /Resources is keyed all the same.
      const std::optional<Resources> resources =
          resources_of(document_, inside(owner.object, dict->get(names::kResources)), owner.id);
      if (resources) keep(*resources);
    }
  }

 private:
  struct Owner {
    Value object;
    std::optional<cos::ObjectId> id;
  };

  // f(value) for each value of a category dictionary (/Font, /Pattern...)
  // of a resource dictionary.
  template <typename F>
  void for_each_value(const Resources& resources, std::string_view key, F&& f) {
    const Value category = cos::resolve(document_, resources.dict, key);
    if (!category->as_dict()) return;
    for (const auto& [name, value] : *category->as_dict()) f(inside(category, &value));
  }

  // An object drawing with resources of its own.
  void add(const Value& value) {
    if (!value) return;
    if (const std::optional<cos::ObjectId> id = value->as_reference()) {
      // A referenced object is queued only the first time it is met, so a form whose resources
      // name the form itself is not queued again.
      if (!seen_.insert(*id).second) return;
      work_.push_back({Value(document_.object(id->number)), id});
    } else if (value->as_dict()) {
      work_.push_back({value, std::nullopt});
    }
  }

  void keep(const Resources& resources) {
    if (resources.key && !kept_resources_.insert(*resources.key).second) return;
    // Done before the /XObject lookup, which may return early: resources without /XObject can
    // still hold patterns, soft masks or Type3 fonts that lead to further dictionaries.
    add_owners_in(resources);
    const std::optional<XObjects> xobjects = xobjects_of(document_, resources);
    if (!xobjects) return;
    // With the drawing streams unread, there is no telling which names they use, so the dictionary
    // is kept as a whole.
    if (xobjects->key) kept_whole_.insert(*xobjects->key);
    for (const auto& [name, value] : *xobjects->dict) {
      const Value xobject = cos::resolve(document_, value);
      const cos::Object* subtype = xobject->as_dict() ? xobject->as_dict()->get(names::kSubtype) : nullptr;
      // Forms can bring /Resources of their own and are followed; other XObjects, such as images,
      // are not.
      if (subtype && subtype->is_name(names::kForm)) add(Value(xobjects->dict, &value));
    }
  }

  const cos::Document& document_;
  // The caller's set, added to but never cleared here, so marks made while scanning pages remain.
  std::unordered_set<XObjectKey>& kept_whole_;
  std::vector<Owner> work_;
  std::unordered_set<cos::ObjectId> seen_;
  std::unordered_set<ResourcesKey> kept_resources_;
};

}  // namespace

void keep_what_unscanned_streams_draw(const cos::Document& document, std::span<const PageEntry> pages,
                                      std::span<const Resources> scanned, std::unordered_set<XObjectKey>& kept_whole) {
  Reach reach(document, kept_whole);
  for (const Resources& resources : scanned) reach.add_owners_in(resources);
  for (const PageEntry& page : pages) reach.add_annotations(page);
  // Runs last, once both sources of starting objects have been queued.
  reach.run();
}

}  // namespace vl::organize::prune
