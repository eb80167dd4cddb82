// The copier: a value is copied whole and its references are then rewritten
// in place, so a dictionary costs one pass however many keys it has.
// Referenced objects are reserved in the target when first met and copied
// from a work list, so a long chain of references never deepens the stack.
#include <algorithm>
#include <utility>

#include "cos/names.hpp"
#include "detail/named_destination_index.hpp"
#include "detail/pdf_names.hpp"
#include "import/link_remap.hpp"
#include "import/source_pages.hpp"
#include "organize/copy.hpp"

namespace vl::organize::import {

namespace names = cos::names;
namespace pdf_names = detail::pdf_names;

namespace {

bool key_is(const base::ByteVec& key, std::string_view name) { return base::as_chars(key) == name; }

// What a dictionary's keys make it, read in one pass over them (every
// dictionary copied is asked): an annotation by its /Type, or without one
// by /Subtype and /Rect; a form field by /FT, or /T with /Kids; a root
// field has no /Parent.
struct Kinds {
  bool annotation = false;
  bool field = false;
  bool parent = false;
};

Kinds kinds_of(const cos::Dictionary& dict) {
  const cos::Object* type = nullptr;
  bool subtype = false, rect = false, ft = false, t = false, kids = false, parent = false;
  for (const auto& [key, value] : dict) {
    const std::string_view k = base::as_chars(key);
    if (k == names::kType) {
      if (!type) type = &value;
    } else if (k == names::kSubtype) {
      subtype = true;
    } else if (k == names::kRect) {
      rect = true;
    } else if (k == names::kFT) {
      ft = true;
    } else if (k == names::kT) {
      t = true;
    } else if (k == names::kKids) {
      kids = true;
    } else if (k == names::kParent) {
      parent = true;
    }
  }
  return {type ? type->is_name(names::kAnnot) : subtype && rect, ft || (t && kids), parent};
}

const cos::Object* type_of(const cos::Object& object) {
  const cos::Dictionary* dict = object.as_dict();
  return dict ? dict->get(names::kType) : nullptr;
}

// A page or a page-tree node.
bool is_page_type(const cos::Object* type) {
  return type && (type->is_name(names::kPage) || type->is_name(names::kPages));
}

void translate(CopyState& state, cos::Document& target, cos::Object& value, std::optional<cos::ObjectId> own_id,
               std::optional<cos::ObjectId> source_id = std::nullopt);

// The copy of a reference; null for a source page that has no copy.
void translate_reference(CopyState& state, cos::Document& target, cos::Object& value) {
  const std::optional<cos::ObjectId> id = copy_reference(state, target, *value.as_reference());
  value = id ? cos::Object(*id) : cos::Object();
}

// Drops the kids of a field that may not come along.
void keep_wanted_kids(const CopyState& state, cos::Dictionary& field) {
  cos::Object* kids = field.get_mut(names::kKids);
  cos::Object::Array* array = kids ? kids->as_array_mut() : nullptr;
  if (!array) return;
  std::erase_if(*array, [&](const cos::Object& kid) {
    const std::optional<cos::ObjectId> id = kid.as_reference();
    return id && !state.form_fields->contains(*id);
  });
}

// Rewrites a copied dictionary's references (source_id: the object it was
// read from, when it is one); an annotation's links are remapped and its /P
// and /StructParent dropped.
void translate_dictionary(CopyState& state, cos::Document& target, cos::Dictionary& dict,
                          std::optional<cos::ObjectId> own_id, std::optional<cos::ObjectId> source_id) {
  const Kinds kinds = kinds_of(dict);
  const bool annotation = kinds.annotation;
  const bool field = kinds.field;
  if (field && state.form_fields) keep_wanted_kids(state, dict);
  const bool root_field =
      field && !kinds.parent && (!state.form_fields || !source_id || state.form_fields->contains(*source_id));
  std::vector<std::string_view> dropped;
  dict.for_each_mut([&](const base::ByteVec& key, cos::Object& value) {
    if (annotation) {
      if (key_is(key, names::kP) || key_is(key, names::kStructParent)) {
        dropped.push_back(key_is(key, names::kP) ? names::kP : names::kStructParent);
        return;
      }
      if (key_is(key, names::kDest) || key_is(key, names::kA)) {
        const bool dest = key_is(key, names::kDest);
        std::optional<cos::Object> link =
            dest ? copy_link_destination(state, value) : copy_link_action(state, target, value);
        if (link) {
          value = std::move(*link);
        } else {
          dropped.push_back(dest ? names::kDest : names::kA);
        }
        return;
      }
    }
    translate(state, target, value, std::nullopt);
  });
  for (const std::string_view key : dropped) dict.remove(key);
  if (!own_id) return;
  if (annotation) state.annots.push_back(*own_id);
  if (root_field) state.root_fields.push_back(*own_id);
}

void translate(CopyState& state, cos::Document& target, cos::Object& value, std::optional<cos::ObjectId> own_id,
               std::optional<cos::ObjectId> source_id) {
  switch (value.kind()) {
    case cos::Object::Kind::Reference: translate_reference(state, target, value); break;
    case cos::Object::Kind::Array:
      for (cos::Object& element : *value.as_array_mut()) translate(state, target, element, std::nullopt);
      break;
    case cos::Object::Kind::Dictionary:
      translate_dictionary(state, target, *value.as_dict_mut(), own_id, source_id);
      break;
    case cos::Object::Kind::Stream:
      translate_dictionary(state, target, value.as_stream_mut()->dict, std::nullopt, std::nullopt);
      break;
    default: break;
  }
}

// Copies the reserved objects until none is left.
void drain(CopyState& state, cos::Document& target) {
  state.copying = true;
  while (!state.pending.empty()) {
    CopyState::Pending next = std::move(state.pending.back());
    state.pending.pop_back();
    cos::Object copy = std::move(next.source_object);
    translate(state, target, copy, next.target, next.source);
    target.set_object(next.target.number, next.target.generation, std::move(copy));
  }
  state.copying = false;
}

}  // namespace

cos::Object copy_object(CopyState& state, cos::Document& target, const cos::Object& value,
                        std::optional<cos::ObjectId> own_id) {
  cos::Object copy = value;
  translate(state, target, copy, own_id);
  return copy;
}

cos::Dictionary copy_dictionary(CopyState& state, cos::Document& target, const cos::Dictionary& dict,
                                std::optional<cos::ObjectId> own_id) {
  cos::Dictionary copy = dict;
  translate_dictionary(state, target, copy, own_id, std::nullopt);
  return copy;
}

std::optional<cos::ObjectId> copy_reference(CopyState& state, cos::Document& target, cos::ObjectId id) {
  if (const auto page = state.pages.find(id); page != state.pages.end()) return page->second;
  if (const auto known = state.objects.find(id); known != state.objects.end()) return known->second;
  if (state.source_pages && state.source_pages->contains(id)) return std::nullopt;
  // Each source object is read once here: owned, it becomes the copy.
  cos::Object source = state.source->detached_object(id.number);
  const cos::Object* type = type_of(source);
  if (is_page_type(type)) return std::nullopt;
  const bool layer = type && type->is_name(pdf_names::kOCG);
  auto reserved = target.add_object(cos::Object());
  // A target without free numbers left: the value reads as null.
  if (!reserved.ok()) return std::nullopt;
  const cos::ObjectId copy = reserved.value();
  state.objects.emplace(id, copy);
  if (layer) state.layers.emplace_back(id, copy);
  state.pending.push_back({std::move(source), id, copy});
  if (!state.copying) drain(state, target);
  return copy;
}

}  // namespace vl::organize::import
