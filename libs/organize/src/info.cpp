/*
 * Reads and writes text entries of the information dictionary that the trailer's /Info names.
 * set_info_text tidies the key and the text and hands them to set_info_entry, which edits a
 * referenced dictionary in place or else adds a new one and points the trailer at it. info_text
 * resolves references on its way and gives nothing when there is no dictionary or the value is not
 * a string.
 */
#include "organize/info.hpp"

#include <array>
#include <utility>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"

namespace vl::organize {

namespace names = cos::names;

std::optional<std::string> info_text(const cos::Document& document, std::string_view key) {
  const cos::Resolved<cos::Object> info = cos::resolve(document, document.trailer(), names::kInfo);
  const cos::Dictionary* dict = info->as_dict();
  if (!dict) return std::nullopt;
  // The key is looked up as given, without the respelling that set_info_text applies.
  const cos::Resolved<cos::Object> value = cos::resolve(document, cos::Resolved<cos::Dictionary>(info, dict), key);
  if (!value->as_string()) return std::nullopt;
  return value->as_string()->to_text();
}

// "title" comes back as "Title", while a key outside the list keeps its own spelling.
std::string standard_info_key(std::string_view key) {
  static constexpr std::array<std::string_view, 9> kStandard = {
      "Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate", "Trapped"};
  for (const std::string_view standard : kStandard) {
    if (base::equals_ignoring_ascii_case(key, standard)) return std::string(standard);
  }
  return std::string(key);
}

base::Status<Error> set_info_text(cos::Document& document, std::string_view key, std::string_view text) {
  const std::string_view trimmed = base::utf8::trim(text);
  std::optional<cos::Object> value;
  if (!trimmed.empty()) value = cos::PdfString::from_text(trimmed);
  // The key's temporary string lives until this call returns, which is long enough for the view
  // set_info_entry takes of it.
  return set_info_entry(document, standard_info_key(key), std::move(value));
}

base::Status<Error> set_info_entry(cos::Document& document, std::string_view key, std::optional<cos::Object> value) {
  const cos::Object* info = document.trailer().get(names::kInfo);
  const std::optional<cos::ObjectId> id = info ? info->as_reference() : std::nullopt;
  if (id && document.object(id->number)->as_dict()) {
    VL_CHECK(document.update_dictionary(id->number, id->generation, [&](cos::Dictionary& d) {
      if (value) {
        d.set(key, std::move(*value));
      } else {
        d.remove(key);
      }
    }));
    return base::ok_status<Error>();
  }
  if (!value) return base::ok_status<Error>();
  // A dictionary written directly in the trailer is copied, so its other entries survive the move
  // into an object of its own.
  cos::Dictionary dict = (info && !id && info->as_dict()) ? *info->as_dict() : cos::Dictionary();
  dict.set(key, std::move(*value));
  VL_TRY(const cos::ObjectId added, document.add_object(std::move(dict)));
  // The trailer changes only once the new object exists, so a failed add leaves /Info as it was.
  document.trailer_mut().set(names::kInfo, added);
  return base::ok_status<Error>();
}

}  // namespace vl::organize
