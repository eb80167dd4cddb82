// Setting and removing security: a new handler and /Encrypt dictionary that
// the next (full) save encrypts every object with, or none at all.
#include "cos/document.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "detail/security_names.hpp"
#include "detail/siphash.hpp"

namespace vl::cos {
namespace {

namespace n = detail::security_names;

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
      {n::kType, name(n::kCryptFilter)},
      {n::kCfm, name(aes256 ? n::kAesV3 : n::kAesV2)},
      {n::kLength, Object::integer(aes256 ? 32 : 16)},
      {n::kAuthEvent, name(n::kDocOpen)},
  });
  return Dictionary::from_iter({{n::kStdCf, Object(std::move(std_cf))}});
}

// The /Encrypt dictionary of a new handler, entries in a fixed order so the
// same settings always give the same bytes.
Dictionary encrypt_dictionary(const crypt::EncryptionDictionary& d) {
  Dictionary out = Dictionary::from_iter({
      {n::kFilter, name(n::kStandard)},
      {n::kV, Object::integer(d.v)},
      {n::kR, Object::integer(d.r)},
      {n::kLength, Object::integer(d.length)},
      {n::kO, hex_string(d.o)},
      {n::kU, hex_string(d.u)},
      {n::kP, Object::integer_from_i32(d.p)},
  });
  if (d.v > 3) {
    out.set(n::kCf, Object(crypt_filters(d)));
    out.set(n::kStmF, name(n::kStdCf));
    out.set(n::kStrF, name(n::kStdCf));
    if (!d.encrypt_metadata) out.set(n::kEncryptMetadata, Object(false));
  }
  if (d.v > 4) {
    out.set(n::kOe, hex_string(d.oe));
    out.set(n::kUe, hex_string(d.ue));
    out.set(n::kPerms, hex_string(d.perms));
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
  const Object::Array* id = trailer_.get_array(n::kId);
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

  if (!keep_id) trailer_.set(n::kId, Object(Object::Array{hex_string(file_id), hex_string(file_id)}));
  if (const auto old = trailer_.get_reference(n::kEncrypt)) delete_object(old->number, old->generation);
  trailer_.set(n::kEncrypt, Object(encrypt_id));
  pending_security_handler_ = std::move(handler);
  pending_encrypt_object_ = encrypt_id.number;
  security_changed_ = true;
  return base::Unit{};
}

void Document::remove_security() {
  if (const auto old = trailer_.get_reference(n::kEncrypt)) delete_object(old->number, old->generation);
  trailer_.remove(n::kEncrypt);
  pending_security_handler_.reset();
  pending_encrypt_object_.reset();
  security_changed_ = true;
}

}  // namespace vl::cos
