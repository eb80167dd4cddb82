// The document side of the standard security handler: reading an /Encrypt
// dictionary into the handler's record, and the walk that decrypts an
// indirect object read from the file or encrypts one about to be written.
// Objects in memory are always plain; encryption lives at the file boundary.
//
// Thread-safety: pure functions of their inputs (the handler is immutable);
// read_encryption_dictionary only reads the document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cos/object.hpp"
#include "crypt/encryption_dictionary.hpp"
#include "crypt/security_handler.hpp"

namespace vl::cos {

class Document;

namespace security {

// The values of an /Encrypt dictionary, with the defaults of absent entries.
// Integer and string entries are followed through references (resolved in
// document); names must be direct. Never fails.
crypt::EncryptionDictionary read_encryption_dictionary(const Document& document, const Dictionary& encrypt);

// A copy of object with every string and stream's data decrypted or
// encrypted with the key of indirect object number/generation. Left alone:
// a signature dictionary's direct /Contents string, the data of /Type /XRef
// streams and, when the handler does not encrypt metadata, of /Type
// /Metadata streams. Encrypted strings are marked hex. The caller skips the
// /Encrypt dictionary object itself and anything inside object streams.
Object crypt_object(const crypt::SecurityHandler& handler, const Object& object, std::uint32_t number,
                    std::uint16_t generation, crypt::Direction direction);

// /Type /Sig or /DocTimeStamp, or else a direct /Contents string together
// with a direct /ByteRange array.
bool is_signature_dictionary(const Dictionary& dict);

// The crypt filter a stream names itself through a /Crypt entry of /Filter
// (with its /DecodeParms /Name, "Identity" when none); none without /Crypt.
std::optional<std::string> stream_crypt_filter(const Dictionary& stream_dict);

}  // namespace security
}  // namespace vl::cos
