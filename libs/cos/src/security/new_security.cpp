// Setting and removing security: a new handler and /Encrypt dictionary that
// the next (full) save encrypts every object with, or none at all.
#include "cos/document.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "cos/names.hpp"
#include "security/siphash.hpp"

namespace vl::cos {
namespace {

constexpr std::string_view kFileIdLabel = "vellarin id";
constexpr std::size_t kFileIdHalves = 2;

void append_le64(base::ByteVec& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Object hex_string(base::ByteSpan bytes) { return Object(PdfString{base::ByteVec(bytes.begin(), bytes.end()), true}); }

Object name(std::string_view text) { return Object::name(text); }

Dictionary crypt_filters(const crypt::EncryptionDictionary& d) {
  const bool aes256 = d.v > 4;
  Dictionary std_cf = Dictionary::from_iter({
      {names::kType, name(names::kCryptFilter)},
      {names::kCFM, name(aes256 ? names::kAESV3 : names::kAESV2)},
      {names::kLength, Object::integer(aes256 ? 32 : 16)},
      {names::kAuthEvent, name(names::kDocOpen)},
  });
  return Dictionary::from_iter({{names::kStdCF, Object(std::move(std_cf))}});
}

// The /Encrypt dictionary of a new handler, entries in a fixed order so the
// same settings always give the same bytes.
Dictionary encrypt_dictionary(const crypt::EncryptionDictionary& d) {
  Dictionary out = Dictionary::from_iter({
      {names::kFilter, name(names::kStandard)},
      {names::kV, Object::integer(d.v)},
      {names::kR, Object::integer(d.r)},
      {names::kLength, Object::integer(d.length)},
      {names::kO, hex_string(d.o)},
      {names::kU, hex_string(d.u)},
      {names::kP, Object::integer_from_i32(d.p)},
  });
  if (d.v > 3) {
    out.set(names::kCF, Object(crypt_filters(d)));
    out.set(names::kStmF, name(names::kStdCF));
    out.set(names::kStrF, name(names::kStdCF));
    if (!d.encrypt_metadata) out.set(names::kEncryptMetadata, Object(false));
  }
  if (d.v > 4) {
    out.set(names::kOE, hex_string(d.oe));
    out.set(names::kUE, hex_string(d.ue));
    out.set(names::kPerms, hex_string(d.perms));
  }
  return out;
}

}  // namespace

std::array<std::uint8_t, 16> Document::new_file_id(const crypt::SecurityOptions& options) {
  std::array<std::uint8_t, 16> id{};
  for (std::size_t half = 0; half < kFileIdHalves; ++half) {
    base::ByteVec input;
    append_le64(input, options.seed.size());
    input.insert(input.end(), options.seed.begin(), options.seed.end());
    input.push_back(static_cast<std::uint8_t>(half));
    append_le64(input, kFileIdLabel.size());
    const base::ByteSpan label = base::as_bytes(kFileIdLabel);
    input.insert(input.end(), label.begin(), label.end());
    const std::uint64_t h = detail::siphash13(0, 0, input);
    for (std::size_t i = 0; i < 8; ++i) id[half * 8 + i] = static_cast<std::uint8_t>(h >> (56 - 8 * i));
  }
  return id;
}

base::Status<Error> Document::set_security(const crypt::SecurityOptions& options) {
  // Keys of revisions 2 to 4 depend on the file identifier, so the file
  // must keep the one they were made with.
  const Object::Array* id = trailer_.get_array(names::kID);
  const bool keep_id = id != nullptr && id->size() == 2;
  base::ByteVec file_id;
  if (keep_id) {
    if (const PdfString* first = (*id)[0].as_string()) file_id = first->bytes;
  } else {
    const auto fresh = new_file_id(options);
    file_id.assign(fresh.begin(), fresh.end());
  }

  auto handler = std::make_shared<const crypt::SecurityHandler>(crypt::SecurityHandler::create(options, file_id));
  // Added before anything else changes, so a refusal leaves the document
  // as it was.
  VL_TRY(const ObjectId encrypt_id, add_object(Object(encrypt_dictionary(handler->dictionary()))));

  if (!keep_id) trailer_.set(names::kID, Object(Object::Array{hex_string(file_id), hex_string(file_id)}));
  if (const auto old = trailer_.get_reference(names::kEncrypt)) delete_object(old->number, old->generation);
  trailer_.set(names::kEncrypt, Object(encrypt_id));
  pending_security_handler_ = std::move(handler);
  pending_encrypt_object_ = encrypt_id.number;
  security_changed_ = true;
  return base::Unit{};
}

void Document::remove_security() {
  if (const auto old = trailer_.get_reference(names::kEncrypt)) delete_object(old->number, old->generation);
  trailer_.remove(names::kEncrypt);
  pending_security_handler_.reset();
  pending_encrypt_object_.reset();
  security_changed_ = true;
}

}  // namespace vl::cos
