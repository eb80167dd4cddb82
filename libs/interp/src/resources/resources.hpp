// The resources of one content stream (page, form, pattern, glyph program,
// appearance): named fonts, graphics states, colour spaces, patterns,
// shadings, external objects and property lists.
#pragma once

#include <array>
#include <string_view>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "detail/resolve.hpp"

namespace vl::interp::detail {

class Resources {
 public:
  enum class Category { Font, ExtGState, ColorSpace, Pattern, Shading, XObject, Properties, kCount };

  Resources() = default;
  // value: the /Resources entry (dictionary or reference), or nullptr;
  // owner keeps the object holding value alive.
  Resources(const cos::Document& doc, const cos::Object* value, Holder owner = {});

  bool empty() const { return dict_ == nullptr; }
  const cos::Dictionary* dict() const { return dict_; }

  // The named resource, references followed; nullptr when absent.
  const cos::Object* find(Category category, base::ByteSpan name, Holder& holder) const;
  // The id of the named resource when it is stored as a reference.
  std::optional<cos::ObjectId> id_of(Category category, base::ByteSpan name) const;

 private:
  const cos::Dictionary* category(Category category) const;

  const cos::Document* doc_ = nullptr;
  Holder owner_;
  Holder holder_;
  const cos::Dictionary* dict_ = nullptr;
  // Category dictionaries, looked up once each.
  mutable std::array<const cos::Dictionary*, static_cast<std::size_t>(Category::kCount)> categories_{};
  mutable std::array<Holder, static_cast<std::size_t>(Category::kCount)> category_holders_{};
  mutable std::array<bool, static_cast<std::size_t>(Category::kCount)> looked_up_{};
};

}  // namespace vl::interp::detail
