// What verification remembers per document session: the digests of signed
// byte ranges, the documents cut at a signature's end, which objects are
// document time stamps and the revocation data of the security store. Keys name the
// shared file buffer itself as well as a sampled fingerprint of its bytes,
// so that a file of the same length whose bytes differ outside the
// samples never hits another file's entry.
//
// Thread-safety: each part has its own lock. The maps' locks are held only
// for a lookup or an insert (digests are made and revisions read outside
// them); the time-stamp slot stays locked for a whole discovery, so
// concurrent verifications of one session scan one after the other.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "cos/document.hpp"
#include "sign/hash_algorithm.hpp"

namespace vl::sign::pdf {
namespace detail {
struct SecurityStore;
}

using FileBytes = cos::Document::FileBytes;

// SHA-256 of 64 evenly spaced 1 KiB windows and the length.
std::array<std::uint8_t, 32> file_fingerprint(base::ByteSpan bytes);

// Of the numbers, the ids of the document time stamps among their
// current objects; none when an object as stored in the file, or as it is
// now, cannot be read or is neither a dictionary nor null, so that a
// stored scan could not vouch for the others.
std::optional<std::vector<cos::ObjectId>> recheck_timestamp_candidates(const cos::Document& document,
                                                                       const std::vector<std::uint32_t>& numbers);

class VerifyCache {
 public:
  // More changed objects or more time stamps than this leave the slot alone.
  static constexpr std::size_t kMaxSlotNumbers = 4096;
  static constexpr std::size_t kMaxDigests = 64;   // emptied before an insert beyond this
  static constexpr std::size_t kMaxRevisions = 8;  // documents are large: fewer of them
  // Each held document holds its cut bytes too: eight of a large file
  // would hold gigabytes. A larger cut is read but not kept.
  static constexpr std::uint64_t kMaxRevisionBytes = 256ull << 20;
  static constexpr std::size_t kMaxPrefixes = 64;  // hash states, a few hundred bytes each

  explicit VerifyCache(std::uint64_t max_revision_bytes = kMaxRevisionBytes)
      : max_revision_bytes_(max_revision_bytes) {}

  // The digest of [0, b) followed by [c, end) of the file. The signed
  // ranges of a file's signatures begin alike (a later one holds the
  // earlier ones whole), so the hash state at each b is kept and the next
  // digest goes on from the nearest one before its own b.
  base::ByteVec signed_range_digest(HashAlgorithm hash, const FileBytes& file, std::uint64_t b, std::uint64_t c,
                                    std::uint64_t end);
  // That digest as one who just made it over the file's bytes knows it (a
  // signing in this session), so that verifying the new signature does
  // not hash the file again.
  void remember_range_digest(HashAlgorithm hash, const FileBytes& file, std::uint64_t b, std::uint64_t c,
                             std::uint64_t end, base::ByteVec digest);
  // The file's bytes [0, end) read as a document of their own, an
  // encrypted one with the key of open (the document read from file); none
  // when they do not read. The map keeps at most 9 documents, cut at most
  // max_revision_bytes long in all: it is emptied before an insert past
  // either bound.
  std::optional<cos::Document> signed_revision(const cos::Document& open, const FileBytes& file, std::uint64_t end);

  // Candidate document-time-stamp dictionaries, each to be checked again
  // by the caller. While the session's file buffer stays the same, only
  // the objects changed since are looked at again.
  std::vector<cos::ObjectId> document_timestamp_ids(const cos::Document& document);
  // later read from earlier's file followed by an update (a signing's or
  // a save's): the objects whose cross-reference entries the update left
  // as they were read as before, so the discovery made for earlier's file
  // goes on for later's, looking again only at the others. Nothing changes
  // when there is no such discovery or later's file does not begin with
  // earlier's.
  void carry_timestamp_discovery(const cos::Document& earlier, const cos::Document& later);

  // The revocation data of the document's security store, none without
  // one. Kept while the session's file buffer stays the same and the
  // document holds no changes; read again otherwise.
  std::shared_ptr<const detail::SecurityStore> security_store(const cos::Document& document, const FileBytes& file);

  // How often a digest was made, a revision read, every object scanned and
  // a security store's item decoded (not found here).
  std::uint64_t digests_made() const { return digests_made_; }
  std::uint64_t bytes_hashed() const { return bytes_hashed_; }
  std::uint64_t store_items_decoded() const { return store_items_decoded_; }
  std::uint64_t revisions_read() const { return revisions_read_; }
  std::uint64_t timestamp_scans() const { return timestamp_scans_; }

 private:
  base::ByteVec prefixed_digest(HashAlgorithm hash, const FileBytes& file, std::uint64_t b, std::uint64_t c,
                                std::uint64_t end);

  using Fingerprint = std::array<std::uint8_t, 32>;
  using DigestKey = std::tuple<const void*, Fingerprint, std::uint64_t, std::uint64_t, std::uint64_t, int>;
  using RevisionKey = std::tuple<const void*, Fingerprint, std::uint64_t>;
  template <typename T>
  struct Entry {
    std::weak_ptr<const base::ReadOnlyBytes> buffer;  // the address in the key is this buffer's while it lives
    T value;
  };

  std::mutex digest_lock_;
  std::map<DigestKey, Entry<base::ByteVec>> digests_;
  struct Prefix {
    std::weak_ptr<const base::ReadOnlyBytes> buffer;
    HashAlgorithm hash;
    std::uint64_t length;
    Hasher state;  // after the buffer's first length bytes
  };
  std::mutex prefix_lock_;
  std::vector<Prefix> prefixes_;
  std::atomic<std::uint64_t> bytes_hashed_{0};
  std::mutex revision_lock_;
  std::map<RevisionKey, Entry<cos::Document>> revisions_;
  std::uint64_t revision_bytes_ = 0;  // the held documents' cut lengths
  const std::uint64_t max_revision_bytes_;
  struct TimestampSlot {
    std::weak_ptr<const base::ReadOnlyBytes> buffer;
    std::vector<std::uint32_t> changed;  // the change table's numbers when made
    std::vector<cos::ObjectId> ids;      // found among the other objects
  };
  std::mutex timestamp_lock_;
  std::optional<TimestampSlot> timestamp_slot_;
  std::atomic<std::uint64_t> timestamp_scans_{0};
  std::mutex store_lock_;
  std::optional<Entry<std::shared_ptr<const detail::SecurityStore>>> store_;
  std::atomic<std::uint64_t> store_items_decoded_{0};
  std::atomic<std::uint64_t> digests_made_{0};
  std::atomic<std::uint64_t> revisions_read_{0};
};

}  // namespace vl::sign::pdf
