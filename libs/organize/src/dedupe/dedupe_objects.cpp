// Deduplication compares an object only with the objects kept so far under
// the same hash, and hashes each stream's bytes once for the whole run, so
// it grows with the objects and their stream bytes, not with their pairs.
// An object is hashed again in a later pass only when a reference inside it
// now leads elsewhere, so the passes after the first cost what they merge.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dedupe/object_identity.hpp"
#include "organize/dedupe.hpp"
#include "organize/limits.hpp"

namespace vl::organize::dedupe {

namespace {

struct Entry {
  cos::ObjectId id;
  cos::Document::ObjectPtr object;
  bool candidate = false;
  std::uint64_t data_hash = 0;  // of a stream's raw bytes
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

// Which eligible objects refer to an id, and which ids were merged into
// it: what must be hashed again when the id is merged away.
class Referrers {
 public:
  explicit Referrers(const std::vector<Entry>& eligible) {
    for (std::size_t i = 0; i < eligible.size(); ++i) {
      eligible[i].object->for_each_reference([&](cos::ObjectId id) { pairs_.emplace_back(id, i); });
    }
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
  std::vector<std::pair<cos::ObjectId, std::size_t>> pairs_;  // (referenced id, eligible index), sorted
  std::unordered_map<cos::ObjectId, std::vector<cos::ObjectId>> merged_into_;
};

}  // namespace

std::uint64_t dedupe_objects(cos::Document& document, std::span<const cos::ObjectId> candidate_ids,
                             bool include_others) {
  std::vector<cos::ObjectId> candidates(candidate_ids.begin(), candidate_ids.end());
  std::sort(candidates.begin(), candidates.end(), [](cos::ObjectId a, cos::ObjectId b) { return a.number < b.number; });
  const std::unordered_set<cos::ObjectId> candidate_set(candidates.begin(), candidates.end());
  std::vector<Entry> entries = read_entries(document, candidates, candidate_set, include_others);

  std::unordered_set<cos::ObjectId> resource_refs;
  for (const Entry& entry : entries) collect_resource_refs(document, *entry.object, resource_refs);
  std::vector<Entry> eligible;
  for (Entry& entry : entries) {
    if (is_resource_object(*entry.object) || (resource_refs.contains(entry.id) && !entry.object->is_null())) {
      if (const cos::Stream* stream = entry.object->as_stream()) entry.data_hash = ObjectIdentity::data_hash(*stream);
      eligible.push_back(std::move(entry));
    }
  }

  Replacements replacements;
  const ObjectIdentity identity(document, replacements);
  Referrers referrers(eligible);
  std::vector<std::uint64_t> hashes(eligible.size());
  std::vector<bool> stale(eligible.size(), true);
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
        hashes[i] = identity.hash(*entry.object, entry.data_hash);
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
  if (replacements.empty()) return 0;

  for (const cos::ObjectId id : candidates) {
    if (replacements.contains(id)) continue;
    const cos::Document::ObjectPtr object = document.object(id.number);
    if (references_any(*object, replacements)) {
      document.set_object(id.number, id.generation, rewrite_references(*object, replacements));
    }
  }
  for (const auto& [id, survivor] : replacements) document.delete_object(id.number, id.generation);
  return replacements.size();
}

}  // namespace vl::organize::dedupe
