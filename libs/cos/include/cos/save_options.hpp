// cos::SaveOptions and cos::SavedFile: what a caller asks of a save and what
// it gets back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::cos {

// A plain record, copied by value.
struct SaveOptions {
  // The eight big-endian bytes of this number spell "MARROWGA".
  static constexpr std::uint64_t kDefaultIdSeed = 0x4D4152524F574741ULL;

  // When present, written as /ModDate (a literal string) into the document
  // information dictionary of the saved file; writer::pdf_date (cos/pdf_date.hpp)
  // gives the form.
  std::optional<std::string> modification_date;
  // When present, the data of the catalog's /Metadata stream in the saved
  // file, stored uncompressed: the caller's packet with the dates that
  // modification_date stamps, so that the two agree.
  std::optional<std::string> metadata;
  // Mixed into the hash that gives a loaded file without one its identifier
  // (a new document draws a fresh one).
  std::uint64_t id_seed = kDefaultIdSeed;
  // True: pack eligible objects into object streams and write a
  // cross-reference stream (header at least 1.5). False: plain objects and
  // a classic cross-reference table.
  bool object_streams = true;

  static SaveOptions defaults() { return SaveOptions{}; }
};

// The complete file a save produced. Nothing is written to disk: the caller
// stores the bytes.
struct SavedFile {
  base::ByteVec bytes;
  // Objects the save met but could not read: they are missing from the
  // file, and references to them were written as null.
  std::vector<std::string> warnings;
};

// An incremental save in its two parts: the loaded file's bytes where they
// already are (a mapped file is neither copied nor read), then the bytes the
// save appends to them. A full save has no unchanged part.
struct SavedParts {
  base::SharedBytes unchanged;  // null after a full save
  base::ByteVec appended;       // a line end the loaded bytes lack first
  std::vector<std::string> warnings;

  std::uint64_t size() const { return unchanged_size() + appended.size(); }
  std::uint64_t unchanged_size() const { return unchanged ? unchanged->size() : 0; }
  // The file's bytes, the unchanged ones first.
  std::array<base::ByteSpan, 2> spans() const {
    return {unchanged ? unchanged->span() : base::ByteSpan{}, base::ByteSpan(appended)};
  }
  base::ByteVec joined() const;
};

}  // namespace vl::cos
