// Pointing a value's references elsewhere, where the value lies: for the
// copier, the renumbering of a save and the merge of equal objects.
#pragma once

#include "cos/object.hpp"

namespace vl::cos {

// Calls replace(reference) for every Reference inside value (value itself
// included, at any depth, stream dictionaries too), depth-first in stored
// order; replace may set it to another Reference or to Null.
template <typename F>
void replace_references(Object& value, F&& replace) {
  if (value.kind() == Object::Kind::Reference) {
    replace(value);
  } else if (Object::Array* array = value.as_array_mut()) {
    for (Object& element : *array) replace_references(element, replace);
  } else if (Dictionary* dict = value.as_dict_mut()) {
    dict->for_each_mut([&](const base::ByteVec&, Object& entry) { replace_references(entry, replace); });
  }
}

}  // namespace vl::cos
