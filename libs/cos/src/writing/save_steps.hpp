// The steps both saves share: stamping /ModDate and the metadata, giving
// the trailer a file identifier, and the hook through which every written
// object passes for encryption.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"

namespace vl::cos::detail {

// Writes options.modification_date as /ModDate into the working copy's
// information dictionary: the one the trailer references (a failed update
// of it is ignored), else a new one referenced from the trailer. Fails only
// when no object number is left for a new dictionary.
base::Status<Error> set_modification_date(Document& copy, const SaveOptions& options);

// Writes options.metadata as the data of the stream the working copy's
// catalog names under /Metadata, its other entries kept; nothing without
// such a stream.
void set_metadata(Document& copy, const SaveOptions& options);

// Leaves a two-element /ID alone; otherwise sets /ID to two equal 16-byte
// hex strings. A loaded file's are hashed from id_seed and a sample of
// file_bytes, so the same seed and bytes always give the same identifier; a
// new document (no file bytes) gets a fresh one, which only the written
// bytes stand in for when the system's generator fails.
void ensure_file_id(Dictionary& trailer, const SaveOptions& options, base::ByteSpan file_bytes, base::ByteSpan written);

// The single point where objects are encrypted on their way into a file.
// old_number is the object's number before renumbering (none for objects
// the save creates); the /Encrypt dictionary object is never encrypted.
// Without effective security the object comes back unchanged.
Object encrypt_for_write(const EffectiveSecurity& security, std::optional<std::uint32_t> old_number,
                         std::uint32_t number, std::uint16_t generation, Object object);

}  // namespace vl::cos::detail
