// Deduplication compares an object only with the objects kept so far under
// the same hash, and hashes each stream's bytes once for the whole run, so
// it grows with the objects and their stream bytes, not with their pairs.
// An object is hashed again in a later pass only when a reference inside it
// now leads elsewhere, and then from its references alone (the rest of its
// hash is kept), so the passes after the first cost what they merge.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/parallel_chunks.hpp"
#include "cos/foreign_pages.hpp"
#include "dedupe/object_identity.hpp"
#include "organize/dedupe.hpp"
#include "organize/limits.hpp"

namespace vl::organize::dedupe {

namespace {

struct Entry {
  cos::ObjectId id;
  cos::Document::ObjectPtr object;
  bool candidate = false;
  bool resource = false;        // a resource object by its own kind
  std::uint64_t data_hash = 0;  // of a resource stream's raw bytes
};

std::vector<Entry> read_entries(const cos::Document& document, const std::vector<cos::ObjectId>& candidates,
                                const std::unordered_set<cos::ObjectId>& candidate_set, bool include_others) {
  std::vector<Entry> entries;
  if (include_others) {
    for (const std::uint32_t number : document.object_numbers()) {
      const cos::ObjectId id{number, document.generation(number)};
      if (!candidate_set.contains(id)) entries.push_back({id, document.object(number), false});
    }
  }
  for (const cos::ObjectId id : candidates) entries.push_back({id, document.object(id.number), true});
  return entries;
}

// The scans below read each object on its own, and a large document has
// tens of thousands of them: they run in ranges on several threads. An
// object takes a microsecond or so, so a range is thousands of them: a
// smaller one cost more CPU time to hand to a thread than it saved.
constexpr std::size_t kMaxRanges = 8;
constexpr std::size_t kObjectsPerRange = 4096;

template <typename Body>
void in_ranges(std::size_t count, const Body& body) {
  base::for_each_range(count, kObjectsPerRange, kMaxRanges, kMaxRanges, body);
}

// Which eligible objects refer to an id, and which ids were merged into
// it: what must be hashed again when the id is merged away.
class Referrers {
 public:
  // pairs: (referenced id, eligible index), in any order.
  explicit Referrers(std::vector<std::pair<cos::ObjectId, std::size_t>> pairs) : pairs_(std::move(pairs)) {
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
  }

  // `merged` now leads to `survivor`: marks stale every object whose
  // references lead through `merged`.
  void merge(cos::ObjectId merged, cos::ObjectId survivor, std::vector<bool>& stale) {
    std::vector<cos::ObjectId> moved = {merged};
    if (const auto found = merged_into_.find(merged); found != merged_into_.end()) {
      moved.insert(moved.end(), found->second.begin(), found->second.end());
      merged_into_.erase(found);
    }
    for (const cos::ObjectId id : moved) {
      const auto first = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<cos::ObjectId, std::size_t>{id, 0});
      for (auto it = first; it != pairs_.end() && it->first == id; ++it) stale[it->second] = true;
    }
    std::vector<cos::ObjectId>& into = merged_into_[survivor];
    into.insert(into.end(), moved.begin(), moved.end());
  }

 private:
  std::vector<std::pair<cos::ObjectId, std::size_t>> pairs_;  // sorted
  std::unordered_map<cos::ObjectId, std::vector<cos::ObjectId>> merged_into_;
};

// The objects that can merge: resource objects, and what resource
// dictionaries name.
std::vector<Entry> eligible_entries(const cos::Document& document, std::vector<Entry> entries) {
  std::vector<std::vector<cos::ObjectId>> refs_of_range(kMaxRanges);
  in_ranges(entries.size(), [&](std::size_t r, std::size_t from, std::size_t to) {
    // A combination's streams view their sources' files, one source after
    // another in object order.
    cos::ForeignPages sources(document.data());
    for (std::size_t i = from; i < to; ++i) {
      Entry& entry = entries[i];
      collect_resource_refs(document, *entry.object, refs_of_range[r]);
      entry.resource = is_resource_object(*entry.object);
      if (const cos::Stream* stream = entry.object->as_stream(); stream && entry.resource) {
        sources.reading(*entry.object);
        entry.data_hash = ObjectIdentity::data_hash(*stream);
      }
    }
  });
  std::vector<cos::ObjectId> resource_refs;
  for (const std::vector<cos::ObjectId>& refs : refs_of_range)
    resource_refs.insert(resource_refs.end(), refs.begin(), refs.end());
  std::sort(resource_refs.begin(), resource_refs.end());
  std::vector<Entry> eligible;
  for (Entry& entry : entries) {
    if (entry.resource ||
        (std::binary_search(resource_refs.begin(), resource_refs.end(), entry.id) && !entry.object->is_null())) {
      if (const cos::Stream* stream = entry.object->as_stream(); stream && !entry.resource) {
        entry.data_hash = ObjectIdentity::data_hash(*stream);
      }
      eligible.push_back(std::move(entry));
    }
  }
  return eligible;
}

// Which candidates merge into which object kept (candidates sorted by
// number).
Replacements find_replacements(const cos::Document& document, const std::vector<cos::ObjectId>& candidates,
                               bool include_others) {
  const std::unordered_set<cos::ObjectId> candidate_set(candidates.begin(), candidates.end());
  const std::vector<Entry> eligible =
      eligible_entries(document, read_entries(document, candidates, candidate_set, include_others));

  // Every object is read for its hash once, each range with an identity of
  // its own (it keeps what it reads); nothing is merged yet.
  Replacements replacements;
  std::vector<HashParts> parts(eligible.size());
  std::vector<std::uint64_t> hashes(eligible.size());
  std::vector<std::vector<std::pair<cos::ObjectId, std::size_t>>> pairs_of_range(kMaxRanges);
  in_ranges(eligible.size(), [&](std::size_t r, std::size_t from, std::size_t to) {
    const ObjectIdentity identity(document, replacements);
    for (std::size_t i = from; i < to; ++i) {
      parts[i] = identity.hash_parts(*eligible[i].object, eligible[i].data_hash);
      hashes[i] = identity.hash(parts[i]);
      for (const auto& [place, id] : parts[i].references) pairs_of_range[r].emplace_back(id, i);
    }
  });
  std::vector<std::pair<cos::ObjectId, std::size_t>> pairs;
  for (const auto& range : pairs_of_range) pairs.insert(pairs.end(), range.begin(), range.end());
  Referrers referrers(std::move(pairs));
  const ObjectIdentity identity(document, replacements);
  std::vector<bool> stale(eligible.size(), false);
  // The entries kept under each hash, in the order kept: a chain through
  // next_kept from the first to the last, so a hash costs no list of its own.
  struct Chain {
    std::size_t first;
    std::size_t last;
  };
  constexpr std::size_t kChainEnd = static_cast<std::size_t>(-1);
  std::unordered_map<std::uint64_t, Chain> kept;
  std::vector<std::size_t> next_kept(eligible.size());
  for (std::size_t pass = 0; pass < kMaxDedupePasses; ++pass) {
    kept.clear();
    kept.reserve(eligible.size());
    bool merged = false;
    for (std::size_t i = 0; i < eligible.size(); ++i) {
      const Entry& entry = eligible[i];
      if (replacements.contains(entry.id)) continue;
      if (stale[i]) {
        hashes[i] = identity.hash(parts[i]);
        stale[i] = false;
      }
      next_kept[i] = kChainEnd;
      const auto [chain, fresh] = kept.try_emplace(hashes[i], Chain{i, i});
      if (fresh) continue;
      std::size_t same = chain->second.first;
      while (same != kChainEnd && !identity.equal(*eligible[same].object, *entry.object)) same = next_kept[same];
      if (same != kChainEnd && entry.candidate) {
        replacements.emplace(entry.id, eligible[same].id);
        referrers.merge(entry.id, eligible[same].id, stale);
        merged = true;
      } else {
        next_kept[chain->second.last] = i;
        chain->second.last = i;
      }
    }
    if (!merged) break;
  }
  return replacements;
}

}  // namespace

std::uint64_t dedupe_objects(cos::Document& document, std::span<const cos::ObjectId> candidate_ids,
                             bool include_others) {
  std::vector<cos::ObjectId> candidates(candidate_ids.begin(), candidate_ids.end());
  std::sort(candidates.begin(), candidates.end(), [](cos::ObjectId a, cos::ObjectId b) { return a.number < b.number; });
  // What the matching read is let go before the rewriting, so that an
  // object the document alone holds is rewritten where it lies.
  const Replacements replacements = find_replacements(document, candidates, include_others);
  if (replacements.empty()) return 0;

  // Every object that names a merged one, rewritten on the ranges' threads:
  // in place when the document alone holds it, else as a copy stored here.
  std::vector<std::optional<cos::Object>> rewritten(candidates.size());
  in_ranges(candidates.size(), [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const cos::ObjectId id = candidates[i];
      if (replacements.contains(id)) continue;
      if (cos::Object* held = document.object_held_alone(id.number, id.generation)) {
        // One walk: a reference to nothing merged is set to itself.
        rewrite_references(*held, replacements);
        continue;
      }
      const cos::Document::ObjectPtr object = document.object(id.number);
      if (!references_any(*object, replacements)) continue;
      rewritten[i] = *object;
      rewrite_references(*rewritten[i], replacements);
    }
  });
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (rewritten[i]) document.set_object(candidates[i].number, candidates[i].generation, std::move(*rewritten[i]));
  }
  for (const auto& [id, survivor] : replacements) document.delete_object(id.number, id.generation);
  return replacements.size();
}

}  // namespace vl::organize::dedupe
