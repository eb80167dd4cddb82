// Read side of the standard security handler: the decryption state of a
// document whose password was accepted, and decryption of its objects.
//
// Loader hook, in calling order:
//   1. doc.check_password("") and then, if refused, doc.check_password(pw)
//      (Document members, defined with this code) tell whether a password
//      opens the document. They need the trailer (/Encrypt, /ID) and, when
//      /Encrypt is a reference, the dictionary's object in doc.objects. A
//      direct /Encrypt dictionary in the trailer is accepted as well.
//   2. CryptState::from_document(doc, accepted_password) builds the state.
//   3. state.decrypt(id, object) decrypts one indirect object in place, with
//      the id of that object. Never call it for the /Encrypt dictionary's
//      own object, nor for objects taken out of an object stream (the stream
//      was decrypted as a whole).
// Errors leave this code as Error::Decryption (holding a CryptError), except
// the ones Document and the object model report themselves (NotEncrypted,
// DictKey, ObjectType, TryFromInt, UnsupportedSecurityHandler).
// Passwords and keys are never logged and never appear in an error.
//
// Thread-safety: a built CryptState is immutable; decrypt() may run on any
// number of threads at once, each call touching only the object it is given.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "murrelet/crypt_error.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

class CryptFilter;
class Document;
class Object;
struct Stream;

// The /P entry kept as a 64-bit set; a negative /P keeps its two's-complement
// bits.
struct Permissions {
  std::uint64_t bits = 0;

  bool operator==(const Permissions&) const = default;
};

// Crypt filter name (as in /CF, compared byte for byte) to its shared,
// stateless filter.
using CryptFilterTable = std::map<std::string, std::shared_ptr<const CryptFilter>, std::less<>>;

// The /CF table of the document's encryption dictionary. Never fails: no
// encryption dictionary, or a missing or malformed /CF, gives an empty table.
// Entries that are not dictionaries, whose /Type is not /CryptFilter, or
// whose /CFM is none of Identity, V2, AESV2, AESV3 are left out.
CryptFilterTable crypt_filters(const Document& doc);

// What the reader keeps about a protected document once a password has been
// accepted. Built once, then never changed; copies share the filters.
class CryptState {
 public:
  std::int64_t version = 0;
  std::int64_t revision = 0;
  // Bits: /Length, else 128 for V 4 and 256 for V 5, else none.
  std::optional<std::uint64_t> key_length;
  bool encrypt_metadata = true;
  // Empty whenever V is below 4.
  CryptFilterTable crypt_filters;
  // 5 to 16 bytes for revisions 2 to 4, 32 bytes for 5 and 6.
  base::ByteVec file_key;
  // /StmF and /StrF names; empty when absent, not a name, or V below 4.
  std::string stream_filter_name;
  std::string string_filter_name;
  base::ByteVec owner_value;
  base::ByteVec owner_encrypted;
  base::ByteVec user_value;
  base::ByteVec user_encrypted;
  Permissions permissions;
  base::ByteVec perms;

  // Builds the state from the document's /Encrypt dictionary and /ID with a
  // password the caller has already accepted (Document::check_password).
  // Errors: NotEncrypted without a usable /Encrypt dictionary; DictKey or
  // ObjectType for /Filter; UnsupportedSecurityHandler (holding the name)
  // for a handler other than Standard; the handler's parameter errors;
  // Decryption when the password cannot be prepared or the key derived.
  static Result<CryptState> from_document(const Document& doc, std::string_view password);
  // Security whose stream and string filters are both Identity protects only
  // embedded files: the state without a key, which leaves those sealed.
  // None for any other security.
  static std::optional<CryptState> without_password(const Document& doc);

  // False for the state of without_password.
  bool key_known() const { return !file_key.empty(); }
  // Whether a stream's data stays as stored for want of the key.
  bool seals(const Stream& stream) const;

  // Default filters for stream data and for strings. A name missing from
  // the table gives Identity when it is "Identity" (or empty with V 4 or 5),
  // else RC4 (so V 1 and 2 documents decrypt with RC4).
  std::shared_ptr<const CryptFilter> stream_filter() const;
  std::shared_ptr<const CryptFilter> string_filter() const;

  // Decrypts every string and stream of one indirect object in place, using
  // the object's own id for the keys of everything nested in it. Leaves
  // /Type /XRef streams, and /Type /Metadata dictionaries and streams when
  // /EncryptMetadata is false, untouched. On failure the strings and streams
  // visited before the failing one stay decrypted, the rest unchanged.
  base::Status<CryptError> decrypt(ObjectId id, Object& object) const;
};

}  // namespace vl::murrelet
