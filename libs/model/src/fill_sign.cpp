/*
 * Decides whether an annotation is a fill-and-sign item. is_fill_sign_item tries the marker entry
 * first, then typewriter text boxes, stamps with known names, and ink drawings whose subject is
 * the signature one; the first match settles it.
 */
#include "model/fill_sign.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

// The subject the fill-and-sign tool gives drawn signatures.
constexpr std::string_view kSignatureSubject = "Signature";

// A missing entry or one that is no boolean counts as false.
bool is_true(const cos::Dictionary& dict, cos::KeyView key, const ObjectLookup& lookup) {
  const cos::Object* value = followed(dict, key, lookup);
  return value && value->as_bool() == std::optional<bool>(true);
}

// Compares the entry as stored, without following references: a name held in an object of its own
// does not match, whereas is_true and is_signature_subject do follow.
bool name_is_one_of(const cos::Dictionary& dict, cos::KeyView key, std::initializer_list<std::string_view> names) {
  const cos::Object* value = dict.get(key);
  if (value == nullptr) return false;
  for (const std::string_view name : names) {
    if (value->is_name(name)) return true;
  }
  return false;
}

// A value neither string nor name leaves the text empty, which ends at the npos test. NUL padding
// is cut before the trim, and the comparison is exact, including case.
bool is_signature_subject(const cos::Dictionary& dict, const ObjectLookup& lookup) {
  const cos::Object* value = followed(dict, names::kSubj, lookup);
  if (!value) return false;
  std::string text;
  if (const cos::PdfString* s = value->as_string()) {
    text = s->to_text();
  } else if (const base::ByteVec* name = value->as_name()) {
    text = base::utf8::lossy(*name);
  }
  std::string_view view = text;
  const std::size_t first = view.find_first_not_of('\0');
  if (first == std::string_view::npos) return false;
  view = view.substr(first, view.find_last_not_of('\0') - first + 1);
  return base::utf8::trim(view) == kSignatureSubject;
}

}  // namespace

bool is_fill_sign_item(const cos::Dictionary& annotation, const ObjectLookup& lookup) {
  if (is_true(annotation, names::kVLFillSign, lookup)) return true;
  if (name_is_one_of(annotation, names::kSubtype, {names::kFreeText}) &&
      name_is_one_of(annotation, names::kIT, {names::kFreeTextTypeWriter})) {
    return true;
  }
  if (name_is_one_of(annotation, names::kSubtype, {names::kStamp})) {
    if (name_is_one_of(annotation, names::kName,
                       {names::kVLCheck, names::kVLCross, names::kVLDot, names::kVLLine, names::kVLTypedSignature})) {
      return true;
    }
    // These two names are not enough alone; the stamp must also carry the picture flag.
    if (name_is_one_of(annotation, names::kName, {names::kVLCustomSignature, names::kVLCustomInitials}) &&
        is_true(annotation, names::kVLPictureImage, lookup)) {
      return true;
    }
  }
  return name_is_one_of(annotation, names::kSubtype, {names::kInk}) && is_signature_subject(annotation, lookup);
}

}  // namespace vl::model
