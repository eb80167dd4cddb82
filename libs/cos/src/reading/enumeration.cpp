// Queries over the whole index (live numbers, generations, revision ends)
// and bounded reading through snapshots whose caches bound themselves.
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

// Keeps a damaged, huge section offset from wrapping round to a small position that would look
// valid.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

// Looks only at the stored index; pending changes are not consulted.
std::optional<XrefEntry> Document::xref_entry(std::uint32_t number) const {
  const XrefEntry* entry = xref_->find(number);
  if (!entry) return std::nullopt;
  return *entry;
}

// A pending change decides first, even over a stored entry. Objects kept in object streams have
// generation 0 by the PDF format, so their entry's field is not used.
std::uint16_t Document::generation(std::uint32_t number) const {
  if (const Change* change = changes_.find(number)) return change->generation;
  const XrefEntry* entry = xref_->find(number);
  if (!entry || entry->kind == XrefEntry::kInObjectStream) return 0;
  return entry->generation;
}

// Merges the stored index and the pending changes in one pass, relying on both iterating in
// ascending number order. The result is ascending and without repeats.
std::vector<std::uint32_t> Document::object_numbers() const {
  std::vector<std::uint32_t> out;
  out.reserve(xref_->size() + changes_.size());
  auto x = xref_->begin();
  auto c = changes_.begin();
  while (x != xref_->end() || c != changes_.end()) {
    // On equal numbers the change is taken and the stored entry stepped over, so a deletion hides
    // it. Stored 1, 2, 4 with 2 deleted and 5 added gives 1, 4, 5.
    if (c != changes_.end() && (x == xref_->end() || (*c).first <= (*x).first)) {
      const auto [number, change] = *c;
      if (x != xref_->end() && (*x).first == number) ++x;
      if (!change.is_deletion()) out.push_back(number);
      ++c;
    } else {
      const auto [number, entry] = *x;
      if (entry.kind != XrefEntry::kFree) out.push_back(number);
      ++x;
    }
  }
  return out;
}

std::vector<std::uint32_t> Document::changed_number_list() const {
  const auto numbers = changed_numbers();
  return std::vector<std::uint32_t>(numbers.begin(), numbers.end());
}

// For each cross-reference section, finds the first end marker at or after its start and takes the
// position just past it.
std::vector<std::uint64_t> Document::revision_ends() const {
  std::vector<std::uint64_t> ends;
  const base::ByteSpan bytes(*data_);
  const auto marker = base::as_bytes(kEofMarker);
  for (const XrefOffset& section : *xref_offsets_) {
    // Clamping to the file size keeps the start iterator within the bytes; a section past the end
    // then finds no marker and is passed over.
    const std::uint64_t s = std::min<std::uint64_t>(saturating_add(section.offset, offset_base_), bytes.size());
    const auto it =
        std::search(bytes.begin() + static_cast<std::ptrdiff_t>(s), bytes.end(), marker.begin(), marker.end());
    if (it == bytes.end()) continue;
    std::size_t e = static_cast<std::size_t>(it - bytes.begin()) + marker.size();
    // Up to two line-end bytes belong to the revision, enough for a CR LF pair.
    for (int taken = 0; taken < kMaxEolAfterEof && e < bytes.size() && (bytes[e] == '\n' || bytes[e] == '\r');
         ++taken) {
      ++e;
    }
    // Keeps the list strictly ascending, so sections that lead to the same marker yield one end.
    if (ends.empty() || e > ends.back()) ends.push_back(e);
  }
  return ends;
}

DocumentSnapshot Document::snapshot() const { return DocumentSnapshot(*this); }

base::Result<Document::ObjectPtr, Error> Document::read_bounded(DocumentSnapshot& snapshot, std::uint32_t number) {
  // The snapshot's caches bound themselves as they are filled.
  return snapshot.document.try_object(number);
}

// Drops the error of a failed read and gives a default Object instead, for callers that need no
// reason.
Document::ObjectPtr Document::object_or_null(DocumentSnapshot& snapshot, std::uint32_t number) {
  auto r = read_bounded(snapshot, number);
  return r.ok() ? std::move(r).value() : std::make_shared<const Object>();
}

SnapshotObjects Document::read_objects(std::vector<std::uint32_t> numbers) const {
  return SnapshotObjects(snapshot(), std::move(numbers));
}

SnapshotObjects Document::read_all_objects() const { return SnapshotObjects(snapshot(), object_numbers()); }

SnapshotObjects Document::read_stored_objects(std::vector<std::uint32_t> numbers) const {
  DocumentSnapshot snap = snapshot();
  // Clears the changes of the snapshot's copy only, so numbers resolve through the stored index
  // while this document keeps its edits.
  snap.document.changes_.clear();
  return SnapshotObjects(std::move(snap), std::move(numbers));
}

}  // namespace vl::cos
