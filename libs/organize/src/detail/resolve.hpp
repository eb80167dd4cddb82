// Following a value through one reference without copying it. Kept in this
// one place until the file layer offers resolved getters.
#pragma once

#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::organize::detail {

// A value followed once: the object a reference names (kept alive here), or
// the value itself, which then lives as long as whatever holds it.
class Followed {
 public:
  Followed() = default;
  Followed(cos::Document::ObjectPtr held, const cos::Object* value) : held_(std::move(held)), value_(value) {}

  // None when there was no value; a missing object reads as null.
  const cos::Object* get() const { return value_; }
  const cos::Object* operator->() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

  const cos::Dictionary* dict() const { return value_ ? value_->as_dict() : nullptr; }
  const cos::Object::Array* array() const { return value_ ? value_->as_array() : nullptr; }
  // The referenced object kept alive; null for a value that was not a
  // reference.
  const cos::Document::ObjectPtr& holder() const { return held_; }

 private:
  cos::Document::ObjectPtr held_;
  const cos::Object* value_ = nullptr;
};

inline Followed follow(const cos::Document& document, const cos::Object* value) {
  if (!value) return {};
  if (const auto id = value->as_reference()) {
    cos::Document::ObjectPtr object = document.object(id->number);
    const cos::Object* raw = object.get();
    return {std::move(object), raw};
  }
  return {nullptr, value};
}

inline Followed follow(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key) {
  return follow(document, dict.get(key));
}

// The object with that number held for reading.
inline Followed object(const cos::Document& document, cos::ObjectId id) {
  cos::Document::ObjectPtr held = document.object(id.number);
  const cos::Object* raw = held.get();
  return {std::move(held), raw};
}

}  // namespace vl::organize::detail
