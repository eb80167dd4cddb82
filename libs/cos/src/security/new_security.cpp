// Setting and removing security: a new handler and /Encrypt dictionary that
// the next (full) save encrypts every object with, or none at all.
#include "cos/document.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "cos/names.hpp"
#include "cos/siphash.hpp"
#include "writing/fresh_file_id.hpp"

namespace vl::cos {
namespace {

// Part of the hashed input, so a change here changes the ID that a given seed produces.
constexpr std::string_view kFileIdLabel = "vellarin id";
constexpr std::size_t kFileIdHalves = 2;

// Low byte first, and always eight bytes: 10 becomes 0A and seven zero bytes.
void append_le64(base::ByteVec& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The flag marks the string to be written in hex form, which suits binary values.
Object hex_string(base::ByteSpan bytes) { return Object(PdfString{base::ByteVec(bytes.begin(), bytes.end()), true}); }

Object name(std::string_view text) { return Object::name(text); }

std::string_view method_name(crypt::CryptMethod method) {
  switch (method) {
    case crypt::CryptMethod::V2: return names::kV2;
    case crypt::CryptMethod::AesV2: return names::kAESV2;
    case crypt::CryptMethod::AesV3: return names::kAESV3;
    case crypt::CryptMethod::None: break;
  }
  return names::kNone;
}

Dictionary crypt_filters(const crypt::EncryptionDictionary& d) {
  Dictionary out;
  for (const crypt::CryptFilter& filter : d.crypt_filters) {
    // In bytes, unlike the top-level /Length, which is in bits: a 128-bit key is written as 16
    // here. Reading accepts this, since crypt_filter_length takes values up to 32 as bytes.
    const std::int64_t key_bytes = filter.method == crypt::CryptMethod::AesV3 ? 32 : d.length / 8;
    out.set(filter.name, Object(Dictionary::from_iter({
                             {names::kType, name(names::kCryptFilter)},
                             {names::kCFM, name(method_name(filter.method))},
                             {names::kLength, Object::integer(key_bytes)},
                             {names::kAuthEvent, name(names::kDocOpen)},
                         })));
  }
  return out;
}

// The /Encrypt dictionary of a handler's values, entries in a fixed order so
// the same values always give the same bytes.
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
  // Crypt filters exist from /V 4 on; below that, /Length and /V alone describe the encryption.
  if (d.v > 3) {
    if (!d.crypt_filters.empty()) out.set(names::kCF, Object(crypt_filters(d)));
    out.set(names::kStmF, name(d.stream_filter));
    out.set(names::kStrF, name(d.string_filter));
    if (!d.embedded_file_filter.empty()) out.set(names::kEFF, name(d.embedded_file_filter));
    // Written only when false, because a missing entry is read back as true.
    if (!d.encrypt_metadata) out.set(names::kEncryptMetadata, Object(false));
  }
  if (d.v > 4) {
    out.set(names::kOE, hex_string(d.oe));
    out.set(names::kUE, hex_string(d.ue));
    out.set(names::kPerms, hex_string(d.perms));
  }
  return out;
}

// The first element of a two-element /ID: what revision 2 to 4 keys are
// made with, so a file that has one keeps it.
std::optional<base::ByteVec> kept_file_id(const Dictionary& trailer) {
  const Object::Array* id = trailer.get_array(names::kID);
  if (id == nullptr || id->size() != 2) return std::nullopt;
  const PdfString* first = (*id)[0].as_string();
  // A first element that is not a string gives empty bytes, not none: the /ID still counts as kept
  // and is not replaced.
  return first != nullptr ? first->bytes : base::ByteVec();
}

}  // namespace

// Depends on the seed alone, so equal seeds give equal IDs. Each eight-byte half is a SipHash of
// the seed's length, the seed, the half's index and the label; the index is what makes the two
// halves differ, and the lengths keep the seed and label from running together.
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
    const std::uint64_t h = cos::siphash13(0, 0, input);
    // High byte first: half 0 fills bytes 0 to 7 and half 1 bytes 8 to 15.
    for (std::size_t i = 0; i < 8; ++i) id[half * 8 + i] = static_cast<std::uint8_t>(h >> (56 - 8 * i));
  }
  return id;
}

// Refuses when a handler is present but its key is not known. Streams it could not decrypt are
// still sealed ciphertext, which a new handler could not turn into readable data. A document
// without a handler passes.
base::Status<Error> Document::security_changeable() const {
  if (security_handler_ && !security_handler_->key_known()) {
    return base::err(Error(Error::UnsupportedSecurity{
        "the embedded files are protected by a password that was not given; open the document with it to change its "
        "security"}));
  }
  return base::ok_status<Error>();
}

// The file ID has to be settled before the handler is created, since it goes into making the keys.
// A kept ID is passed on as none, which tells install_security to leave /ID alone.
base::Status<Error> Document::set_security(const crypt::SecurityOptions& options) {
  VL_CHECK(security_changeable());
  const std::optional<base::ByteVec> kept = kept_file_id(trailer_);
  const auto fresh = new_file_id(options);
  const base::ByteVec file_id = kept ? *kept : base::ByteVec(fresh.begin(), fresh.end());
  return install_security(crypt::SecurityHandler::create(options, file_id),
                          kept ? std::nullopt : std::optional(file_id));
}

// Takes over another handler's security, fitted to this document's file ID. If the source cannot
// be fitted, the error returns before the document has been touched.
base::Status<Error> Document::adopt_security(const crypt::SecurityHandler& source) {
  VL_CHECK(security_changeable());
  const std::optional<base::ByteVec> kept = kept_file_id(trailer_);
  const auto fresh = detail::fresh_file_id({});
  const base::ByteVec file_id = kept ? *kept : base::ByteVec(fresh.begin(), fresh.end());
  auto handler = source.for_file(file_id);
  if (!handler.ok()) return base::err(Error(Error::UnsupportedSecurity{handler.error().fmt()}));
  return install_security(std::move(handler).value(), kept ? std::nullopt : std::optional(file_id));
}

base::Status<Error> Document::install_security(crypt::SecurityHandler handler, std::optional<base::ByteVec> new_id) {
  auto shared = std::make_shared<const crypt::SecurityHandler>(std::move(handler));
  // Added before anything else changes, so a refusal leaves the document
  // as it was.
  VL_TRY(const ObjectId encrypt_id, add_object(Object(encrypt_dictionary(shared->dictionary()))));

  // A new ID goes into both elements, and its first must be the very bytes the handler was made
  // with, or the keys derived on opening would not match.
  if (new_id) trailer_.set(names::kID, Object(Object::Array{hex_string(*new_id), hex_string(*new_id)}));
  // Only an /Encrypt held by reference has an object of its own to delete; a direct dictionary
  // just disappears when the entry is overwritten.
  if (const auto old = trailer_.get_reference(names::kEncrypt)) delete_object(old->number, old->generation);
  trailer_.set(names::kEncrypt, Object(encrypt_id));
  // The handler waits as pending and security_handler_ is left as it is. The encrypt object's
  // number is kept beside it so that this object can be told from the rest.
  pending_security_handler_ = std::move(shared);
  pending_encrypt_object_ = encrypt_id.number;
  security_changed_ = true;
  return base::Unit{};
}

// Undoes a pending set_security or adopt_security too: the trailer then points at the object they
// added, which is deleted here, and both pending values are cleared. The /ID stays.
base::Status<Error> Document::remove_security() {
  VL_CHECK(security_changeable());
  if (const auto old = trailer_.get_reference(names::kEncrypt)) delete_object(old->number, old->generation);
  trailer_.remove(names::kEncrypt);
  pending_security_handler_.reset();
  pending_encrypt_object_.reset();
  security_changed_ = true;
  return base::ok_status<Error>();
}

}  // namespace vl::cos
