/*
 * Turns a document's /Encrypt dictionary into plain values for a security handler, and applies
 * such a handler to whole objects in either direction. Reading tolerates missing or mistyped
 * entries by falling back to defaults, so judging the values is left to the handler. For the
 * second task, crypt_object walks an object and returns a changed copy, leaving the input alone.
 * The walk consults is_signature_dictionary and stream_crypt_filter to decide which strings stay
 * untouched and which crypt filter a stream's data goes through.
 */
#include "cos/security.hpp"

#include <limits>
#include <utility>
#include <vector>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::cos::security {
namespace {

// Key lengths the /Encrypt dictionary implies when it gives none.
constexpr std::int64_t kDefaultLengthBits = 40;
// For /V 4 when the StdCF filter or its /Length is missing or has the wrong type.
constexpr std::int64_t kCryptFilterDefaultBits = 128;
constexpr std::int64_t kAes256Bits = 256;
// A crypt filter's /Length up to this counts bytes, above it bits.
constexpr std::int64_t kLargestByteLength = 32;
// All 32 bits set, so a missing /P denies nothing.
constexpr std::int64_t kDefaultPermissions = -1;

std::string name_text(const base::ByteVec& name) { return std::string(base::as_chars(name)); }

// Looks at the entry itself without resolving references; a missing entry or one that is not a
// name gives none.
std::optional<std::string> direct_name(const Dictionary& dict, std::string_view key) {
  const Object* value = dict.get(key);
  const base::ByteVec* name = value == nullptr ? nullptr : value->as_name();
  if (name == nullptr) return std::nullopt;
  return name_text(*name);
}

// Unlike direct_name this follows a reference. A missing entry and one that is not a string both
// give empty bytes, so the caller cannot tell them apart.
base::ByteVec string_bytes(const Document& document, const Dictionary& dict, std::string_view key) {
  const auto value = resolve(document, dict, key);
  const PdfString* string = value->as_string();
  return string == nullptr ? base::ByteVec() : string->bytes;
}

// A missing or unknown method name counts as None, the same as an explicit one.
crypt::CryptMethod method_named(const std::optional<std::string>& cfm) {
  if (cfm == names::kV2) return crypt::CryptMethod::V2;
  if (cfm == names::kAESV2) return crypt::CryptMethod::AesV2;
  if (cfm == names::kAESV3) return crypt::CryptMethod::AesV3;
  return crypt::CryptMethod::None;
}

std::vector<crypt::CryptFilter> crypt_filters(const Document& document, const Dictionary& encrypt) {
  std::vector<crypt::CryptFilter> out;
  const auto cf = resolve(document, encrypt, names::kCF);
  const Dictionary* filters = cf->kind() == Object::Kind::Dictionary ? cf->as_dict() : nullptr;
  if (filters == nullptr) return out;
  for (const auto& [key, value] : *filters) {
    const auto entry = resolve(document, value);
    // One malformed filter is skipped without losing the others.
    if (entry->kind() != Object::Kind::Dictionary) continue;
    out.push_back(crypt::CryptFilter{name_text(key), method_named(direct_name(*entry->as_dict(), names::kCFM))});
  }
  return out;
}

// /V 4 takes its key length from the StdCF crypt filter, whose /Length
// writers give in bytes or in bits.
std::int64_t crypt_filter_length(const Document& document, const Dictionary& encrypt) {
  const auto cf = resolve(document, encrypt, names::kCF);
  const Dictionary* filters = cf->kind() == Object::Kind::Dictionary ? cf->as_dict() : nullptr;
  if (filters == nullptr) return kCryptFilterDefaultBits;
  const auto std_cf = resolve(document, *filters, names::kStdCF);
  if (std_cf->kind() != Object::Kind::Dictionary) return kCryptFilterDefaultBits;
  const Object* length = std_cf->as_dict()->get(names::kLength);
  const auto value = length == nullptr ? std::nullopt : length->as_i64();
  if (!value) return kCryptFilterDefaultBits;
  // So 16 is read as bytes and gives 128 bits, while 128 is already in bits. 32 is still bytes and
  // gives 256.
  if (*value > kLargestByteLength) return *value;
  // Saturates instead of overflowing on absurd negative values; the handler
  // clamps the length anyway.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min() / 8;
  return *value < kLowest ? std::numeric_limits<std::int64_t>::min() : *value * 8;
}

// From /V 5 on the key is 256 bits whatever the dictionary says. Only versions below 4 use the
// top-level /Length, with 40 bits when it is absent.
std::int64_t key_length_bits(const Document& document, const Dictionary& encrypt, std::int64_t v) {
  if (v >= 5) return kAes256Bits;
  if (v == 4) return crypt_filter_length(document, encrypt);
  return integer(document, encrypt, names::kLength).value_or(kDefaultLengthBits);
}

// True only for a boolean false written directly in the dictionary; a missing entry or another
// type does not count as false.
bool is_direct_false(const Dictionary& dict, std::string_view key) {
  const Object* value = dict.get(key);
  return value != nullptr && value->as_bool() == false;
}

// Rebuilds one indirect object with its strings and stream data encrypted or decrypted. The number
// and generation are those of the enclosing indirect object and apply to everything nested in it,
// since keys may depend on them.
class Walker {
 public:
  Walker(const crypt::SecurityHandler& handler, std::uint32_t number, std::uint16_t generation,
         crypt::Direction direction)
      : handler_(handler), number_(number), generation_(generation), direction_(direction) {}

  // Recurses through arrays and dictionaries. Other kinds, references among them, are copied
  // unchanged, so a referenced object is not followed and has to be walked under its own number.
  Object value(const Object& object) const {
    switch (object.kind()) {
      case Object::Kind::String: return Object(string(*object.as_string()));
      case Object::Kind::Array: {
        Object::Array out;
        out.reserve(object.as_array()->size());
        for (const Object& element : *object.as_array()) out.push_back(value(element));
        return Object(std::move(out));
      }
      case Object::Kind::Dictionary: return Object(dictionary(*object.as_dict(), true));
      case Object::Kind::Stream: return Object(stream(*object.as_stream()));
      default: return object;
    }
  }

 private:
  PdfString string(const PdfString& in) const {
    const bool encrypting = direction_ == crypt::Direction::Encrypt;
    base::ByteVec bytes = encrypting ? handler_.encrypt_string(number_, generation_, in.bytes)
                                     : handler_.decrypt_string(number_, generation_, in.bytes);
    // Ciphertext is binary: always written in hex form.
    return PdfString{std::move(bytes), encrypting || in.hex};
  }

  // A signature's /Contents holds the signature bytes over the file as it
  // is stored: encrypting or decrypting them would break the signature.
  Dictionary dictionary(const Dictionary& in, bool spare_signature) const {
    // Decided from the input before any entry changes. Only a /Contents that is a string is
    // spared; the signature's other strings are processed as usual. Stream dictionaries pass false
    // and get no such exception, but dictionaries nested in them do, because value passes true.
    const bool signature = spare_signature && is_signature_dictionary(in);
    Dictionary out = in;
    out.for_each_mut([&](const base::ByteVec& key, Object& entry) {
      if (signature && base::as_chars(key) == names::kContents && entry.as_string() != nullptr) return;
      entry = value(entry);
    });
    return out;
  }

  Stream stream(const Stream& in) const {
    Dictionary dict = dictionary(in.dict, false);
    const Object* type = in.dict.get(names::kType);
    const bool is_type = type != nullptr && type->as_name() != nullptr;
    // Cross-reference streams must stay readable before any key is known,
    // and metadata may be kept plain for indexers.
    if (is_type && (type->is_name(names::kXRef) || (type->is_name(names::kMetadata) && !handler_.encrypt_metadata()))) {
      return Stream(std::move(dict), in.data);
    }
    crypt::StreamFilter filter;
    // An explicit Crypt filter on the stream wins over the embedded-file rule. With neither, the
    // default-constructed filter is used.
    if (auto name = stream_crypt_filter(in.dict)) {
      filter = crypt::StreamFilter::named(std::move(*name));
    } else if (is_type && type->is_name(names::kEmbeddedFile)) {
      filter.kind = crypt::StreamFilter::Kind::EmbeddedFile;
    }
    // Without the key, data under a real method stays as stored, sealed;
    // sealed data is written back as it was read.
    if (in.sealed || (!handler_.key_known() && handler_.method_for(filter) != crypt::CryptMethod::None)) {
      // The dictionary has been processed, but the data is carried over as stored. The flag must
      // go along with the copy, or a later pass would take ciphertext for plain data and encrypt
      // it again.
      Stream kept(std::move(dict), in.data);
      kept.sealed = true;
      return kept;
    }
    base::ByteVec bytes = direction_ == crypt::Direction::Encrypt
                              ? handler_.encrypt_stream(number_, generation_, in.data.bytes(), filter)
                              : handler_.decrypt_stream(number_, generation_, in.data.bytes(), filter);
    return Stream(std::move(dict), std::move(bytes));
  }

  // Held by reference, so the handler must outlive the walker; crypt_object uses the walker only
  // within one expression.
  const crypt::SecurityHandler& handler_;
  std::uint32_t number_;
  std::uint16_t generation_;
  crypt::Direction direction_;
};

}  // namespace

// Never fails: each entry has a fallback. /V has to be read before the length, because it decides
// where the length comes from.
crypt::EncryptionDictionary read_encryption_dictionary(const Document& document, const Dictionary& encrypt) {
  crypt::EncryptionDictionary d;
  d.crypt_filters = crypt_filters(document, encrypt);
  d.v = integer(document, encrypt, names::kV).value_or(0);
  d.length = key_length_bits(document, encrypt, d.v);
  d.filter = direct_name(encrypt, names::kFilter).value_or(std::string());
  d.r = integer(document, encrypt, names::kR).value_or(0);
  d.o = string_bytes(document, encrypt, names::kO);
  d.u = string_bytes(document, encrypt, names::kU);
  d.oe = string_bytes(document, encrypt, names::kOE);
  d.ue = string_bytes(document, encrypt, names::kUE);
  d.perms = string_bytes(document, encrypt, names::kPerms);
  // Only the low 32 bits count: /P 4294967292 and /P -4 are the same.
  d.p = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(integer(document, encrypt, names::kP).value_or(kDefaultPermissions)));
  d.encrypt_metadata = !is_direct_false(encrypt, names::kEncryptMetadata);
  // Without /StmF or /StrF the Identity filter applies, which leaves the data as it is.
  d.stream_filter = direct_name(encrypt, names::kStmF).value_or(std::string(crypt::kIdentityFilter));
  d.string_filter = direct_name(encrypt, names::kStrF).value_or(std::string(crypt::kIdentityFilter));
  // Left empty when absent, so that a missing /EFF can be told from one that names Identity.
  d.embedded_file_filter = direct_name(encrypt, names::kEFF).value_or(std::string());
  return d;
}

Object crypt_object(const crypt::SecurityHandler& handler, const Object& object, std::uint32_t number,
                    std::uint16_t generation, crypt::Direction direction) {
  return Walker(handler, number, generation, direction).value(object);
}

// The shape test catches signatures that carry no /Type: a string /Contents together with an array
// /ByteRange. Both are looked up without resolving references.
bool is_signature_dictionary(const Dictionary& dict) {
  const Object* type = dict.get(names::kType);
  if (type != nullptr && (type->is_name(names::kSig) || type->is_name(names::kDocTimeStamp))) return true;
  const Object* contents = dict.get(names::kContents);
  const Object* byte_range = dict.get(names::kByteRange);
  return contents != nullptr && contents->as_string() != nullptr && byte_range != nullptr &&
         byte_range->as_array() != nullptr;
}

// None means the stream has no Crypt filter and the document's defaults apply. A Crypt filter
// without a usable name gives Identity instead, which overrides those defaults.
std::optional<std::string> stream_crypt_filter(const Dictionary& stream_dict) {
  const Object* filter = stream_dict.get(names::kFilter);
  if (filter == nullptr) return std::nullopt;
  std::vector<const base::ByteVec*> filters;
  if (const base::ByteVec* single = filter->as_name()) {
    filters.push_back(single);
  } else if (const Object::Array* list = filter->as_array()) {
    for (const Object& entry : *list) {
      if (const base::ByteVec* name = entry.as_name()) filters.push_back(name);
    }
  } else {
    return std::nullopt;
  }
  // Ends at the first Crypt entry, or at the size of the list when there is none.
  std::size_t position = 0;
  while (position < filters.size() && base::as_chars(*filters[position]) != names::kCrypt) ++position;
  if (position == filters.size()) return std::nullopt;

  const Object* parms = stream_dict.get(names::kDecodeParms);
  const Dictionary* params = nullptr;
  if (parms != nullptr) {
    if (const Object::Array* list = parms->as_array()) {
      // Parameters pair with filters by index: for /Filter [/FlateDecode /Crypt] and /DecodeParms
      // [null << /Name /StdCF >>] the position is 1 and the result StdCF. A shorter list, or null
      // in that place, leaves params unset.
      if (position < list->size() && (*list)[position].kind() == Object::Kind::Dictionary) {
        params = (*list)[position].as_dict();
      }
    } else if (parms->kind() == Object::Kind::Dictionary && position == 0) {
      params = parms->as_dict();
    }
  }
  std::optional<std::string> name = params == nullptr ? std::nullopt : direct_name(*params, names::kName);
  return name ? std::move(*name) : std::string(crypt::kIdentityFilter);
}

}  // namespace vl::cos::security
