/*
 * Finds named resources in two steps: the category's dictionary, resolved on first use and then
 * remembered, and the name within it. Holders stored beside the pointers keep the resolved
 * dictionaries alive for as long as this object.
 */
#include "resources/resources.hpp"

#include "cos/names.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

std::string_view key_of(Resources::Category category) {
  switch (category) {
    case Resources::Category::Font: return names::kFont;
    case Resources::Category::ExtGState: return names::kExtGState;
    case Resources::Category::ColorSpace: return names::kColorSpace;
    case Resources::Category::Pattern: return names::kPattern;
    case Resources::Category::Shading: return names::kShading;
    case Resources::Category::XObject: return names::kXObject;
    default: return names::kProperties;
  }
}

}  // namespace

// A value that is missing or no dictionary leaves dict_ null. The object then counts as empty and
// every lookup gives nothing.
Resources::Resources(const cos::Document& doc, const cos::Object* value, Holder owner)
    : doc_(&doc), owner_(std::move(owner)) {
  const cos::Object* o = resolve(doc, value, holder_);
  if (o && o->kind() == cos::Object::Kind::Dictionary) dict_ = o->as_dict();
}

const cos::Dictionary* Resources::category(Category c) const {
  const auto i = static_cast<std::size_t>(c);
  if (!dict_) return nullptr;
  // The flag is separate from the pointer so that an absent category, whose pointer stays null, is
  // not searched for again.
  if (!looked_up_[i]) {
    looked_up_[i] = true;
    categories_[i] = dict_entry(*doc_, *dict_, key_of(c), category_holders_[i]);
  }
  return categories_[i];
}

const cos::Object* Resources::find(Category c, base::ByteSpan name, Holder& holder) const {
  const cos::Dictionary* d = category(c);
  if (!d) return nullptr;
  const cos::Object* value = d->get(name);
  return value ? resolve(*doc_, value, holder) : nullptr;
}

// Reads the entry before its reference is followed, as the value from find() no longer tells the
// id. A resource written directly gives nullopt.
std::optional<cos::ObjectId> Resources::id_of(Category c, base::ByteSpan name) const {
  const cos::Dictionary* d = category(c);
  const cos::Object* value = d ? d->get(name) : nullptr;
  return value ? value->as_reference() : std::nullopt;
}

}  // namespace vl::interp::detail
