#include "prune/unscanned_streams.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "detail/pdf_names.hpp"

namespace vl::organize::prune {

namespace names = cos::names;
namespace pdf_names = detail::pdf_names;
using detail::Followed;
using detail::follow;

namespace {

// A walk over the objects that draw with resources of their own, each
// object once, from an explicit work list.
class Reach {
 public:
  Reach(const cos::Document& document, std::unordered_set<XObjectKey>& kept_whole)
      : document_(document), kept_whole_(kept_whole) {}

  // Patterns, soft-mask groups and Type3 fonts of a resource dictionary.
  void add_owners_in(const Resources& resources) {
    const cos::Dictionary& dict = *resources.dict.dict();
    const cos::Document::ObjectPtr& holder = resources.dict.holder();
    for_each_value(dict, names::kPattern, holder, [&](const cos::Object& value, const cos::Document::ObjectPtr& in) {
      add(value, in);
    });
    for_each_value(dict, names::kExtGState, holder, [&](const cos::Object& value, const cos::Document::ObjectPtr& in) {
      const Followed state = follow(document_, &value);
      const Followed mask = state.dict() ? follow(document_, *state.dict(), names::kSMask) : Followed();
      const cos::Object* group = mask.dict() ? mask.dict()->get(names::kG) : nullptr;
      if (group) add(*group, inner_holder(mask, inner_holder(state, in)));
    });
    for_each_value(dict, names::kFont, holder, [&](const cos::Object& value, const cos::Document::ObjectPtr& in) {
      const Followed font = follow(document_, &value);
      const cos::Object* subtype = font.dict() ? font.dict()->get(names::kSubtype) : nullptr;
      if (subtype && subtype->is_name(names::kType3)) add(value, in);
    });
  }

  // The appearance streams and button icons of a page's annotations.
  void add_annotations(const PageEntry& page) {
    const Followed object = detail::object(document_, page.id);
    const Followed annots = object.dict() ? follow(document_, *object.dict(), names::kAnnots) : Followed();
    if (!annots.array()) return;
    for (const cos::Object& element : *annots.array()) {
      const Followed annotation = follow(document_, &element);
      if (!annotation.dict()) continue;
      const cos::Document::ObjectPtr& kept_by = inner_holder(annotation, object.holder());
      const Followed appearances = follow(document_, *annotation.dict(), names::kAP);
      if (appearances.dict()) {
        for (const std::string_view kind : {names::kN, names::kR, names::kD}) {
          const cos::Object* value = appearances.dict()->get(kind);
          if (!value) continue;
          const Followed states = follow(document_, value);
          if (states.dict() && !states->as_stream()) {
            const cos::Document::ObjectPtr& in = inner_holder(states, inner_holder(appearances, kept_by));
            for (const auto& [state, stream] : *states.dict()) add(stream, in);
          } else {
            add(*value, inner_holder(appearances, kept_by));
          }
        }
      }
      const Followed icons = follow(document_, *annotation.dict(), pdf_names::kMK);
      if (!icons.dict()) continue;
      for (const std::string_view icon : {names::kI, pdf_names::kRI, pdf_names::kIX}) {
        if (const cos::Object* value = icons.dict()->get(icon)) {
          add(*value, inner_holder(icons, kept_by));
        }
      }
    }
  }

  // Keeps whole what everything added draws with.
  void run() {
    while (!work_.empty()) {
      const Owner owner = std::move(work_.back());
      work_.pop_back();
      const cos::Dictionary* dict = owner.object.dict();
      if (!dict) continue;
      const std::optional<Resources> resources =
          resources_of(document_, owner.object.holder(), dict->get(names::kResources), owner.id);
      if (resources) keep(*resources);
    }
  }

 private:
  struct Owner {
    Followed object;
    std::optional<cos::ObjectId> id;
  };

  // What keeps a value read inside `value` alive: the object it was read
  // from, else whatever kept the value itself alive.
  static const cos::Document::ObjectPtr& inner_holder(const Followed& value, const cos::Document::ObjectPtr& outer) {
    return value.holder() ? value.holder() : outer;
  }

  // f(value, holder) for each value of a category dictionary (/Font,
  // /Pattern...) of a resource dictionary held by holder.
  template <typename F>
  void for_each_value(const cos::Dictionary& dict, std::string_view key, const cos::Document::ObjectPtr& holder,
                      F&& f) {
    const Followed category = follow(document_, dict, key);
    if (!category.dict()) return;
    for (const auto& [name, value] : *category.dict()) f(value, inner_holder(category, holder));
  }

  // An object drawing with resources of its own (value lives in holder when
  // it is not a reference).
  void add(const cos::Object& value, const cos::Document::ObjectPtr& holder) {
    if (const std::optional<cos::ObjectId> id = value.as_reference()) {
      if (!seen_.insert(*id).second) return;
      work_.push_back({detail::object(document_, *id), id});
    } else if (value.as_dict()) {
      work_.push_back({Followed(holder, &value), std::nullopt});
    }
  }

  void keep(const Resources& resources) {
    if (resources.key && !kept_resources_.insert(*resources.key).second) return;
    add_owners_in(resources);
    const std::optional<XObjects> xobjects = xobjects_of(document_, resources);
    if (!xobjects) return;
    if (xobjects->key) kept_whole_.insert(*xobjects->key);
    for (const auto& [name, value] : *xobjects->dict.dict()) {
      const Followed xobject = follow(document_, &value);
      const cos::Object* subtype = xobject.dict() ? xobject.dict()->get(names::kSubtype) : nullptr;
      if (subtype && subtype->is_name(names::kForm)) add(value, xobjects->dict.holder());
    }
  }

  const cos::Document& document_;
  std::unordered_set<XObjectKey>& kept_whole_;
  std::vector<Owner> work_;
  std::unordered_set<cos::ObjectId> seen_;
  std::unordered_set<ResourcesKey> kept_resources_;
};

}  // namespace

void keep_what_unscanned_streams_draw(const cos::Document& document, std::span<const PageEntry> pages,
                                      std::span<const Resources> scanned,
                                      std::unordered_set<XObjectKey>& kept_whole) {
  Reach reach(document, kept_whole);
  for (const Resources& resources : scanned) reach.add_owners_in(resources);
  for (const PageEntry& page : pages) reach.add_annotations(page);
  reach.run();
}

}  // namespace vl::organize::prune
