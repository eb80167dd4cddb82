/*
 * Finds the document time stamps among a document's objects and avoids a full scan where an
 * earlier one still holds. VerifyCache keeps one slot with a file buffer, a list of changed
 * numbers and the ids found. The slot's ids count only for numbers outside that list; the listed
 * ones are tested again on each reuse. carry_timestamp_discovery moves the slot to a later file
 * that extends the earlier one, adding the rewritten numbers to the list. Both methods hold
 * timestamp_lock_ throughout.
 */
#include <algorithm>
#include <array>
#include <iterator>

#include "cos/document_snapshot.hpp"
#include "cos/names.hpp"
#include "pdf/sig_names.hpp"
#include "sign/pdf_verify.hpp"
#include "sign/verify_cache.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

constexpr std::array<std::string_view, 3> kTestedKeys{names::kType, sig::kSubFilter, names::kByteRange};

bool dictionary_or_null(const cos::Object& o) { return o.as_dict() || o.kind() == cos::Object::Kind::Null; }

// A kept result also answers for other documents over the same buffer, so these conditions limit
// it to files read without warnings whose list of changed numbers is short.
bool cacheable(const cos::Document& doc, std::size_t changed) {
  return doc.warnings().empty() && !doc.xref_offsets().empty() && !doc.security_changed() &&
         changed <= VerifyCache::kMaxSlotNumbers;
}

// Every live object not among the changed ones; complete is false when
// one of them could not be read. A stream whose dictionary shows it is no
// time stamp is not read in full: its entries decide as they would read
// in full, and a stream that could not be read is no time stamp either.
std::vector<cos::ObjectId> scan(const cos::Document& doc, const std::vector<std::uint32_t>& changed, bool& complete) {
  std::vector<cos::ObjectId> out;
  complete = true;
  for (const std::uint32_t n : doc.object_numbers()) {
    // The search needs changed in ascending order. These numbers are left to
    // recheck_timestamp_candidates.
    if (std::binary_search(changed.begin(), changed.end(), n)) continue;
    // Only the three keys the test needs, where the file lets them be read
    // without building the object.
    if (const auto peeked = doc.peek_entries(n, kTestedKeys, true)) {
      if (is_document_timestamp_object(cos::Object(*peeked))) out.push_back({n, doc.generation(n)});
      continue;
    }
    auto object = doc.try_object(n);
    if (!object.ok()) {
      // The scan goes on with the other objects, but its result will not be kept in the slot.
      complete = false;
      continue;
    }
    if (is_document_timestamp_object(**object)) out.push_back({n, doc.generation(n)});
  }
  return out;
}

// Orders by number and then generation, which puts equal ids side by side for unique: numbers {9,
// 5} and {5, 7} of one generation give {5, 7, 9}.
std::vector<cos::ObjectId> sorted_union(std::vector<cos::ObjectId> a, const std::vector<cos::ObjectId>& b) {
  a.insert(a.end(), b.begin(), b.end());
  const auto key = [](const cos::ObjectId& id) { return std::pair(id.number, id.generation); };
  std::sort(a.begin(), a.end(), [&](const auto& x, const auto& y) { return key(x) < key(y); });
  a.erase(std::unique(a.begin(), a.end()), a.end());
  return a;
}

// Compares ownership and not addresses, so a new buffer at a reused address is not taken for the
// old one. The expired test also keeps an empty slot from matching a null buffer.
bool same_buffer(const std::weak_ptr<const base::ReadOnlyBytes>& slot, const FileBytes& buffer) {
  return !slot.owner_before(buffer) && !buffer.owner_before(slot) && !slot.expired();
}

// The numbers of later's cross-reference whose entries differ from
// earlier's, with those stored in an object stream that is among them.
std::vector<std::uint32_t> rewritten_numbers(const cos::Document& earlier, const cos::Document& later) {
  std::vector<std::uint32_t> out;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stored;  // (number, its object stream)
  // The binary search and set_union below rely on this loop visiting the numbers in ascending
  // order, which leaves out and moved sorted.
  for (const auto& [number, entry] : later.xref()) {
    const cos::XrefEntry* before = earlier.xref().find(number);
    if (!before || !(*before == entry)) {
      out.push_back(number);
    } else if (entry.kind == cos::XrefEntry::kInObjectStream) {
      stored.emplace_back(number, entry.stream_number);
    }
  }
  std::vector<std::uint32_t> moved;
  // An entry can stay the same while the stream around it is replaced: if object 12 lies in object
  // stream 40 and the entry of 40 differs, 12 counts as rewritten too.
  for (const auto& [number, stream] : stored)
    if (std::binary_search(out.begin(), out.end(), stream)) moved.push_back(number);
  std::vector<std::uint32_t> all;
  std::set_union(out.begin(), out.end(), moved.begin(), moved.end(), std::back_inserter(all));
  return all;
}

}  // namespace

// Returns nullopt when the numbers can't be vouched for, which is not the same as an empty list,
// meaning that none is a time stamp. The objects are checked first as the file stores them and
// then as they stand in the document; the second pass picks the ids.
std::optional<std::vector<cos::ObjectId>> recheck_timestamp_candidates(const cos::Document& document,
                                                                       const std::vector<std::uint32_t>& numbers) {
  cos::SnapshotObjects stored = document.read_stored_objects(numbers);
  while (auto item = stored.next()) {
    if (!item->second.ok()) return std::nullopt;
    const cos::Object& o = **item->second;
    if (!dictionary_or_null(o)) return std::nullopt;
    const auto entry = document.xref_entry(item->first.number);
    // Null is accepted only for a number with no entry or a free one. Where the cross-reference
    // lists an object in use, null gives no answer.
    if (!o.as_dict() && entry && entry->kind != cos::XrefEntry::kFree) return std::nullopt;
  }
  std::vector<cos::ObjectId> out;
  for (const std::uint32_t n : numbers) {
    auto now = document.try_object(n);
    if (!now.ok() || !dictionary_or_null(**now)) return std::nullopt;
    if (is_document_timestamp_object(**now)) out.push_back({n, document.generation(n)});
  }
  return out;
}

std::vector<cos::ObjectId> VerifyCache::document_timestamp_ids(const cos::Document& document) {
  std::lock_guard lock(timestamp_lock_);
  const std::vector<std::uint32_t> changed = document.changed_number_list();
  const bool can_keep = cacheable(document, changed.size());
  const auto store = [&](std::vector<cos::ObjectId> ids) {
    // Too many ids leave the slot as it was.
    if (ids.size() <= kMaxSlotNumbers) timestamp_slot_ = TimestampSlot{document.data(), changed, std::move(ids)};
  };
  if (can_keep && timestamp_slot_ && same_buffer(timestamp_slot_->buffer, document.data())) {
    std::vector<std::uint32_t> recheck;
    // The slot's own changed numbers are tested again even if this document did not change them,
    // because the slot has no reliable answer for them.
    std::set_union(timestamp_slot_->changed.begin(), timestamp_slot_->changed.end(), changed.begin(), changed.end(),
                   std::back_inserter(recheck));
    if (recheck.size() <= kMaxSlotNumbers) {
      if (auto found = recheck_timestamp_candidates(document, recheck)) {
        std::vector<cos::ObjectId> kept;
        for (const cos::ObjectId& id : timestamp_slot_->ids)
          if (!std::binary_search(recheck.begin(), recheck.end(), id.number)) kept.push_back(id);
        std::vector<cos::ObjectId> result = sorted_union(std::move(kept), *found);
        store(result);
        return result;
      }
    }
  }
  ++timestamp_scans_;
  bool complete = false;
  std::vector<cos::ObjectId> ids = scan(document, changed, complete);
  const auto among_changed = recheck_timestamp_candidates(document, changed);
  // ids lacks the changed numbers, which is enough: the slot lists them as changed, so the next
  // reuse tests them again.
  if (can_keep && complete && among_changed) store(ids);
  if (among_changed) return sorted_union(std::move(ids), *among_changed);
  // Changed objects the recheck could not vouch for are tested as they are.
  for (const std::uint32_t n : changed)
    if (auto o = document.try_object(n); o.ok() && is_document_timestamp_object(**o))
      ids.push_back({n, document.generation(n)});
  return sorted_union(std::move(ids), {});
}

// Only moves the slot and tests no object; the added numbers are tested when
// document_timestamp_ids next uses it.
void VerifyCache::carry_timestamp_discovery(const cos::Document& earlier, const cos::Document& later) {
  std::lock_guard lock(timestamp_lock_);
  if (!timestamp_slot_ || !same_buffer(timestamp_slot_->buffer, earlier.data())) return;
  const base::ReadOnlyBytes& from = *earlier.data();
  const base::ReadOnlyBytes& to = *later.data();
  // The later file must begin with all the bytes of the earlier one, as after an incremental save.
  // Otherwise the slot stays with the earlier buffer.
  if (to.size() < from.size() || !std::equal(from.begin(), from.end(), to.begin())) return;
  const std::vector<std::uint32_t> rewritten = rewritten_numbers(earlier, later);
  std::vector<std::uint32_t> changed;
  std::set_union(timestamp_slot_->changed.begin(), timestamp_slot_->changed.end(), rewritten.begin(), rewritten.end(),
                 std::back_inserter(changed));
  if (changed.size() > kMaxSlotNumbers) {
    // With too many numbers to recheck the slot is dropped, and the next lookup scans in full.
    timestamp_slot_.reset();
    return;
  }
  // The ids stay as they are, since those among the changed numbers are filtered out on reuse.
  // Buffer and list must move together, or old ids would be taken as valid for rewritten objects.
  timestamp_slot_->buffer = later.data();
  timestamp_slot_->changed = std::move(changed);
}

}  // namespace vl::sign::pdf
