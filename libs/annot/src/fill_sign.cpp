#include "annot/fill_sign.hpp"

#include <string_view>

#include "annot/stored.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// The subject the fill-and-sign tool gives drawn signatures.
constexpr std::string_view kSignatureSubject = "Signature";

bool resolves_to_true(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key) {
  return cos::boolean(document, dict, key) == std::optional<bool>(true);
}

bool name_is(const cos::Dictionary& dict, cos::KeyView key, std::string_view name) {
  const cos::Object* value = dict.get(key);
  return value != nullptr && value->is_name(name);
}

bool name_is_one_of(const cos::Dictionary& dict, cos::KeyView key, std::initializer_list<std::string_view> names) {
  const cos::Object* value = dict.get(key);
  if (value == nullptr) return false;
  for (const std::string_view name : names) {
    if (value->is_name(name)) return true;
  }
  return false;
}

}  // namespace

bool is_fill_sign_item(const cos::Document& document, const cos::Dictionary& annotation) {
  if (resolves_to_true(document, annotation, names::kVLFillSign)) return true;
  if (name_is(annotation, names::kSubtype, names::kFreeText) &&
      name_is(annotation, names::kIT, names::kFreeTextTypeWriter)) {
    return true;
  }
  if (name_is(annotation, names::kSubtype, names::kStamp)) {
    if (name_is_one_of(annotation, names::kName,
                       {names::kVLCheck, names::kVLCross, names::kVLDot, names::kVLLine, names::kVLTypedSignature})) {
      return true;
    }
    if (name_is_one_of(annotation, names::kName, {names::kVLCustomSignature, names::kVLCustomInitials}) &&
        resolves_to_true(document, annotation, names::kVLPictureImage)) {
      return true;
    }
  }
  if (name_is(annotation, names::kSubtype, names::kInk)) {
    return read_text(document, annotation, names::kSubj) == kSignatureSubject;
  }
  return false;
}

}  // namespace vl::annot
