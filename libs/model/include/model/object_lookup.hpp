// How the structure readers of this library reach indirect objects, whichever
// file reader holds them: the editing document or the inspection's sources.
#pragma once

#include <functional>
#include <optional>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::model {

// The object an id names, valid for as long as the read that asked for it;
// nullptr when the file lacks it, it cannot be read or it is Null.
using ObjectLookup = std::function<const cos::Object*(cos::ObjectId)>;

// Looks objects up in an editing document; the lookup keeps each object it
// returned alive for as long as it lives.
ObjectLookup document_lookup(const cos::Document& document);

struct Followed {
  const cos::Object* object = nullptr;  // never nullptr: a missing object reads as Null
  bool missing = false;                 // a reference led to nothing
};

// The object at the end of a value's chain of references; none when the
// chain runs in a cycle or longer than cos::kMaxReferenceChain links.
std::optional<Followed> follow(const ObjectLookup& lookup, const cos::Object& value);

// The entry at key with its references followed; nullptr when the entry is
// missing or its chain fails.
const cos::Object* followed(const cos::Dictionary& dict, cos::KeyView key, const ObjectLookup& lookup);

}  // namespace vl::model
