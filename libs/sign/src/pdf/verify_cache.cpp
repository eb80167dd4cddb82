/*
 * Keeps the costly results of signature checking so that repeated checks of one file need not redo
 * them: hash states, range digests, parsed signed revisions and the security store. A hit needs
 * both a matching key and the same live file buffer. Each kind of result has its own lock, held
 * for lookups and inserts but not for the hashing or parsing between them, so two threads may
 * compute the same result and the later one is stored. A cache past its limit is emptied whole,
 * which costs time but changes no answer.
 */
#include "sign/verify_cache.hpp"

#include <algorithm>

#include "base/read_only_bytes.hpp"
#include "pdf/security_store.hpp"

namespace vl::sign::pdf {
namespace {

constexpr std::size_t kWindows = 64;
constexpr std::size_t kWindow = 1024;

// Two pointers own the same buffer if neither orders before the other. Comparing addresses would
// not do, since a freed buffer's address can be used again. The expired test also turns away a
// pair of empty pointers, which compare as equal owners.
template <typename Entry>
bool same_buffer(const Entry& e, const FileBytes& file) {
  return !e.buffer.owner_before(file) && !file.owner_before(e.buffer) && !e.buffer.expired();
}

}  // namespace

// Hashes 64 evenly spread windows of 1024 bytes and the length, so the cost stays flat for large
// files. Up to 65,536 bytes the windows cover all the input; beyond that they are samples, which
// is why lookups also ask same_buffer.
std::array<std::uint8_t, 32> file_fingerprint(base::ByteSpan bytes) {
  const std::size_t n = bytes.size();
  // The last possible window start. For 1,000,000 bytes it is 998,976, so window 1 starts at
  // 15,856 and window 63 ends exactly at the end. Below 1024 bytes it is 0 and each window is the
  // whole input.
  const std::size_t span = n < kWindow ? 0 : n - kWindow;
  std::vector<base::ByteSpan> parts;
  for (std::size_t i = 0; i < kWindows; ++i) {
    const std::size_t start = i * span / (kWindows - 1);
    parts.push_back(bytes.subspan(start, std::min(start + kWindow, n) - start));
  }
  std::array<std::uint8_t, 8> length{};
  // The length goes in as eight bytes, highest first, so 1024 becomes 0 0 0 0 0 0 4 0. It tells
  // apart inputs whose windows happen to join to the same bytes.
  for (std::size_t i = 0; i < 8; ++i)
    length[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (56 - 8 * i));
  base::ByteVec joined;
  for (const base::ByteSpan& p : parts) joined.insert(joined.end(), p.begin(), p.end());
  const base::ByteVec d = digest(HashAlgorithm::Sha256, {joined, length});
  std::array<std::uint8_t, 32> out{};
  std::copy(d.begin(), d.end(), out.begin());
  return out;
}

// Digests the bytes from 0 to b and from c to end, resuming from a saved hash state where one
// fits. With a state saved at 5,000 and b at 8,000, just 3,000 bytes of the first part are hashed.
// The caller must ensure b <= c <= end <= file size.
base::ByteVec VerifyCache::prefixed_digest(HashAlgorithm hash, const FileBytes& file, std::uint64_t b, std::uint64_t c,
                                           std::uint64_t end) {
  const base::ByteSpan bytes(*file);
  std::optional<Hasher> state;
  std::uint64_t from = 0;
  {
    std::lock_guard lock(prefix_lock_);
    for (const Prefix& p : prefixes_)
      if (p.hash == hash && p.length <= b && (!state || p.length > from) && same_buffer(p, file)) {
        // The longest saved prefix that does not pass b wins. The state is copied, so the saved
        // one can be resumed again.
        state = p.state;
        from = p.length;
      }
  }
  if (!state) state.emplace(hash);
  state->update(bytes.subspan(from, b - from));
  bytes_hashed_ += (b - from) + (end - c);
  // The state has to be saved before the second part is fed in, while it still stands for a plain
  // prefix of the file. If from equals b, that prefix is already in the list.
  if (from < b) {
    std::lock_guard lock(prefix_lock_);
    if (prefixes_.size() > kMaxPrefixes) prefixes_.clear();
    prefixes_.push_back({file, hash, b, *state});
  }
  state->update(bytes.subspan(c, end - c));
  return state->finish();
}

// The fingerprint covers the bytes up to end, so end must not exceed the file size. The hash is
// part of the key because one range may be digested with several algorithms.
base::ByteVec VerifyCache::signed_range_digest(HashAlgorithm hash, const FileBytes& file, std::uint64_t b,
                                               std::uint64_t c, std::uint64_t end) {
  const base::ByteSpan bytes(*file);
  const DigestKey key{file.get(), file_fingerprint(bytes.first(end)), b, c, end, static_cast<int>(hash)};
  {
    std::lock_guard lock(digest_lock_);
    if (auto it = digests_.find(key); it != digests_.end() && same_buffer(it->second, file)) return it->second.value;
  }
  base::ByteVec d = prefixed_digest(hash, file, b, c, end);
  ++digests_made_;
  std::lock_guard lock(digest_lock_);
  if (digests_.size() > kMaxDigests) digests_.clear();
  digests_[key] = {file, d};
  return d;
}

// Lets a caller that already has a range's digest store it for signed_range_digest, so the key
// must be built the same way in both. The digest is taken as given; offsets that are out of order
// or past the end are ignored.
void VerifyCache::remember_range_digest(HashAlgorithm hash, const FileBytes& file, std::uint64_t b, std::uint64_t c,
                                        std::uint64_t end, base::ByteVec digest) {
  const base::ByteSpan bytes(*file);
  if (b > c || c > end || end > bytes.size()) return;
  const DigestKey key{file.get(), file_fingerprint(bytes.first(end)), b, c, end, static_cast<int>(hash)};
  std::lock_guard lock(digest_lock_);
  if (digests_.size() > kMaxDigests) digests_.clear();
  digests_[key] = {file, std::move(digest)};
}

std::optional<cos::Document> VerifyCache::signed_revision(const cos::Document& open, const FileBytes& file,
                                                          std::uint64_t end) {
  const base::ByteSpan bytes(*file);
  const RevisionKey key{file.get(), file_fingerprint(bytes.first(end)), end};
  {
    std::lock_guard lock(revision_lock_);
    if (auto it = revisions_.find(key); it != revisions_.end() && same_buffer(it->second, file))
      return it->second.value;
  }
  ++revisions_read_;
  // A range to the end of the file (the last signature's, as a rule) needs
  // no copy.
  auto doc = cos::Document::load_revision(end == bytes.size()
                                              ? file
                                              : std::make_shared<const base::ReadOnlyBytes>(
                                                    bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                                          open);
  // A failed load is not remembered, so the next call tries again.
  if (!doc.ok()) return std::nullopt;
  // A revision larger than the whole budget is handed out without being stored, since emptying the
  // cache would not make room for it.
  if (end > max_revision_bytes_) return std::move(*doc);
  std::lock_guard lock(revision_lock_);
  if (revisions_.size() > kMaxRevisions || revision_bytes_ + end > max_revision_bytes_) {
    revisions_.clear();
    revision_bytes_ = 0;
  }
  // The size is added only for a new key. If another thread stored the same revision in the
  // meantime, it is replaced and its bytes are not counted twice.
  if (revisions_.insert_or_assign(key, Entry<cos::Document>{file, *doc}).second) revision_bytes_ += end;
  return std::move(*doc);
}

std::shared_ptr<const detail::SecurityStore> VerifyCache::security_store(const cos::Document& document,
                                                                         const FileBytes& file) {
  // Changes in the session may touch the store; the file alone keys it.
  const bool keep = !document.security_changed() && document.changed_number_list().empty();
  if (keep) {
    std::lock_guard lock(store_lock_);
    if (store_ && same_buffer(*store_, file)) return store_->value;
  }
  auto store = detail::read_security_store(document);
  if (store) store_items_decoded_ += store->streams_decoded;
  if (keep) {
    std::lock_guard lock(store_lock_);
    // There is one slot, so a different file replaces the previous one. A null result is kept too
    // and is not read again for the same file.
    store_ = Entry<std::shared_ptr<const detail::SecurityStore>>{file, store};
  }
  return store;
}

}  // namespace vl::sign::pdf
