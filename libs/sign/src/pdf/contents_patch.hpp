// The last steps that signing, time-stamping and adding validation data
// share: the incremental save (with its placeholders), the byte range written over its
// placeholder, and the container written into /Contents.
#pragma once

#include <cstdint>
#include <string>

#include "cos/document.hpp"
#include "sign/hash_algorithm.hpp"
#include "sign/pdf_sign.hpp"

namespace vl::sign::pdf::detail {

// The placeholders lie in the appended part, where the signature
// dictionary is written: the unchanged part is hashed where it lies.
struct SavedForSigning {
  cos::SavedParts file;
  Placeholders at;                  // offsets in the whole file
  std::uint64_t contents_size = 0;  // bytes /Contents can hold

  // The digest of everything but /Contents.
  base::ByteVec range_digest(HashAlgorithm hash) const;
  // The container in hexadecimal over the placeholder's zeros.
  base::Status<Error> fill(base::ByteSpan container);
};

// A full rewrite (no cross-reference to chain to, a repaired file, a
// rewrite asked for) would move every signed byte.
base::Status<Error> refuse_full_rewrite(const cos::Document& document);

// The copy saved as one incremental update, without object streams so
// that the placeholders stay readable.
Result<base::ByteVec> save_update(const cos::Document& copy, const std::string& date);

// Saves the prepared copy incrementally and fixes its byte range.
Result<SavedForSigning> save_for_signing(const cos::Document& copy, const std::string& date,
                                         std::uint64_t contents_size);

}  // namespace vl::sign::pdf::detail
