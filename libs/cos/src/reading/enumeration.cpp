// Queries over the whole index (live numbers, generations, revision ends)
// and bounded reading through snapshots whose caches are trimmed as they go.
#include "cos/document.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "cos/document_snapshot.hpp"
#include "cos/limits.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kEofMarker = "%%EOF";
constexpr int kMaxEolAfterEof = 2;
constexpr std::uint64_t kBytesPerCachedMember = 16;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                          : a + b;
}

// Bytes an object holds beyond its file's buffer, measured down to a fixed
// depth: enough to tell a cache that grows large from one that does not.
std::uint64_t approximate_size(const Object& object, const base::ByteVec* left_out, std::uint32_t depth) {
  if (depth > kApproximateSizeDepth) return 0;
  std::uint64_t sum = 0;
  const auto values = [&](const Dictionary& dict) {
    for (const auto& [key, value] : dict) sum = saturating_add(sum, approximate_size(value, left_out, depth + 1));
  };
  switch (object.kind()) {
    case Object::Kind::String:
      return object.as_string()->bytes.size();
    case Object::Kind::Array:
      for (const Object& e : *object.as_array()) sum = saturating_add(sum, approximate_size(e, left_out, depth + 1));
      return sum;
    case Object::Kind::Dictionary:
      values(*object.as_dict());
      return sum;
    case Object::Kind::Stream: {
      const Stream& s = *object.as_stream();
      if (s.data.buffer().get() != left_out) sum = s.data.size();
      values(s.dict);
      return sum;
    }
    default:
      return 0;
  }
}

}  // namespace

std::optional<XrefEntry> Document::xref_entry(std::uint32_t number) const {
  auto it = xref_->find(number);
  if (it == xref_->end()) return std::nullopt;
  return it->second;
}

std::uint16_t Document::generation(std::uint32_t number) const {
  if (auto it = changes_.find(number); it != changes_.end()) return it->second.generation;
  auto it = xref_->find(number);
  if (it == xref_->end() || it->second.kind == XrefEntry::kInObjectStream) return 0;
  return it->second.generation;
}

std::vector<std::uint32_t> Document::object_numbers() const {
  std::vector<std::uint32_t> out;
  out.reserve(xref_->size() + changes_.size());
  auto x = xref_->begin();
  auto c = changes_.begin();
  while (x != xref_->end() || c != changes_.end()) {
    if (c != changes_.end() && (x == xref_->end() || c->first <= x->first)) {
      if (x != xref_->end() && x->first == c->first) ++x;
      if (!c->second.is_deletion()) out.push_back(c->first);
      ++c;
    } else {
      if (x->second.kind != XrefEntry::kFree) out.push_back(x->first);
      ++x;
    }
  }
  return out;
}

std::vector<std::uint32_t> Document::changed_number_list() const {
  const auto numbers = changed_numbers();
  return std::vector<std::uint32_t>(numbers.begin(), numbers.end());
}

std::vector<std::uint64_t> Document::revision_ends() const {
  std::vector<std::uint64_t> ends;
  const base::ByteSpan bytes(*data_);
  const auto marker = base::as_bytes(kEofMarker);
  for (const XrefOffset& section : *xref_offsets_) {
    const std::uint64_t s = std::min<std::uint64_t>(saturating_add(section.offset, offset_base_), bytes.size());
    const auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(s), bytes.end(), marker.begin(),
                                marker.end());
    if (it == bytes.end()) continue;
    std::size_t e = static_cast<std::size_t>(it - bytes.begin()) + marker.size();
    for (int taken = 0; taken < kMaxEolAfterEof && e < bytes.size() && (bytes[e] == '\n' || bytes[e] == '\r');
         ++taken) {
      ++e;
    }
    if (ends.empty() || e > ends.back()) ends.push_back(e);
  }
  return ends;
}

DocumentSnapshot Document::snapshot() const { return DocumentSnapshot(*this); }

base::Result<Document::ObjectPtr, Error> Document::read_bounded(DocumentSnapshot& snapshot,
                                                                std::uint32_t number) {
  auto result = snapshot.document.try_object(number);
  trim_snapshot_caches(snapshot, number);
  return result;
}

Document::ObjectPtr Document::object_or_null(DocumentSnapshot& snapshot, std::uint32_t number) {
  auto r = read_bounded(snapshot, number);
  return r.ok() ? std::move(r).value() : std::make_shared<const Object>();
}

void Document::trim_snapshot_caches(DocumentSnapshot& snapshot, std::uint32_t number) {
  const Document& doc = snapshot.document;
  // A poisoned lock only means that cache is not trimmed.
  (void)doc.object_stream_cache_->locked([&](ObjectStreamCache::Map& streams) {
    if (streams.size() == snapshot.seen_stream_count) return base::Unit{};
    std::uint64_t total = 0;
    for (const auto& [n, s] : streams) {
      total = saturating_add(total, saturating_add(s->decoded->size(),
                                                   kBytesPerCachedMember * s->members.size()));
    }
    if (total > kSnapshotCacheBytes || streams.size() >= kSnapshotCacheEntries) {
      // Keep the stream of the object just read: its next members follow.
      std::optional<std::uint32_t> keep;
      if (auto e = doc.xref_entry(number); e && e->kind == XrefEntry::kInObjectStream) keep = e->stream_number;
      std::erase_if(streams, [&](const auto& entry) { return entry.first != keep; });
    }
    snapshot.seen_stream_count = streams.size();
    return base::Unit{};
  });
  (void)doc.object_cache_->locked([&](ObjectCache::Map& objects) {
    if (objects.size() >= kSnapshotCacheEntries) {
      objects.clear();
      return base::Unit{};
    }
    std::uint64_t total = 0;
    for (const auto& [n, o] : objects) total = saturating_add(total, approximate_size(*o, doc.data_.get(), 0));
    if (total > kSnapshotCacheBytes) objects.clear();
    return base::Unit{};
  });
}

SnapshotObjects Document::read_objects(std::vector<std::uint32_t> numbers) const {
  return SnapshotObjects(snapshot(), std::move(numbers));
}

SnapshotObjects Document::read_all_objects() const {
  return SnapshotObjects(snapshot(), object_numbers());
}

SnapshotObjects Document::read_stored_objects(std::vector<std::uint32_t> numbers) const {
  DocumentSnapshot snap = snapshot();
  snap.document.changes_.clear();
  return SnapshotObjects(std::move(snap), std::move(numbers));
}

}  // namespace vl::cos
