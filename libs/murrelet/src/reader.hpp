// Loading a PDF file into a Document: header, cross-reference chain (with
// offset repair, or a rebuild by scanning), objects read in parallel for
// plain files, object streams, deferred stream contents, and decryption of
// encrypted files. Alive for one load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "murrelet/document.hpp"
#include "murrelet/error.hpp"
#include "object_stream.hpp"
#include "parser.hpp"

namespace vl::murrelet {

// Ids fetched on demand while one object is parsed; at most kMaxFetchChain.
using FetchGuard = std::vector<ObjectId>;

class Reader {
 public:
  // `bytes` is the whole file; the reader drops everything before "%PDF-".
  Reader(base::ByteSpan bytes, const LoadOptions& options);

  Result<Document> read() &&;

  // The guarded on-demand fetch used while an object parses. Thread-safe
  // during the parallel load (reads only the file and the table).
  Result<Object> get_object(ObjectId id, FetchGuard& guard) const;
  Result<Object> get_compressed_object(ObjectId id, FetchGuard& guard) const;
  // The parser's means to read an indirect /Length: get_object under guard,
  // which must outlive the resolver.
  parser::LengthResolver length_resolver(FetchGuard& guard) const;

  std::optional<std::uint64_t> memory_limit() const { return memory_limit_; }

  // Rebuild by scanning for object markers.
  struct Marker {
    std::uint32_t offset = 0;
    std::uint32_t number = 0;
    std::uint16_t generation = 0;
  };
  static std::optional<std::pair<std::uint32_t, std::uint16_t>> parse_object_marker(base::ByteSpan bytes);
  static std::vector<Marker> scan_object_markers(base::ByteSpan bytes);
  static std::optional<std::size_t> stream_end_from_length(base::ByteSpan bytes, std::size_t stream_pos);
  static std::optional<Dictionary> find_trailer(base::ByteSpan bytes, const Xref& table);
  std::optional<std::pair<Xref, Dictionary>> rebuild_xref();

  // Cross-reference chain.
  Result<std::uint64_t> get_xref_start() const;
  std::uint64_t adjust_xref_offset(std::uint64_t offset) const;
  Result<std::pair<Xref, Dictionary>> read_xref_at(std::uint64_t offset) const;
  Result<std::pair<Xref, Dictionary>> read_xref_and_trailer();

  // Raw bytes of the object at `offset`, from its header through "endobj".
  struct RawObject {
    ObjectId id;
    base::ByteSpan bytes;
  };
  Result<RawObject> read_raw_object(std::uint64_t offset);

 private:
  // End of the parse region of the object at `offset`, or InvalidOffset.
  Result<std::size_t> object_end(std::uint64_t offset) const;
  Result<std::pair<ObjectId, Object>> parse_at(std::uint64_t offset, std::optional<ObjectId> expected,
                                               FetchGuard& guard) const;

  void collect_object_offsets();
  Status load_objects();
  // Reads every listed offset into the document; returns the offsets where
  // no object, or not the object the table lists there, was found.
  std::vector<std::uint64_t> read_objects();
  // Moves the table entries at `missed` offsets, and members of containers
  // that are themselves members, to where a scan for object markers finds
  // their objects; true when any entry moved.
  bool relocate_missed_objects(const std::vector<std::uint64_t>& missed);
  // True when the table lists object `id` at `offset`.
  bool listed_at(ObjectId id, std::uint64_t offset) const;
  Status load_encrypted();
  Status load_encrypt_dictionary();
  // The accepted password, or none when no password opens the file.
  Result<std::optional<std::string>> open_encryption();
  Status set_stream_content(ObjectId id);

  base::ByteSpan bytes_;
  Document document_;
  std::optional<std::string> password_;
  std::optional<std::uint64_t> memory_limit_;
  unsigned threads_ = 0;  // of the parallel load; 0: the machine's
  std::vector<std::uint64_t> object_offsets_;
  std::map<ObjectId, base::ByteSpan> raw_objects_;
  std::optional<std::vector<std::size_t>> endobj_positions_;
  std::shared_ptr<const CryptState> crypt_state_;
  // Object streams unpacked for on-demand fetches, each once per load (a
  // failure to unpack is kept too; a failure to fetch the container is not,
  // as it depends on the fetch chain).
  mutable std::mutex unpacked_lock_;
  mutable std::map<std::uint32_t, std::shared_ptr<const Result<ObjectStream>>> unpacked_;
};

}  // namespace vl::murrelet
