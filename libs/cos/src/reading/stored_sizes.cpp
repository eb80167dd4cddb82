// Document::stored_sizes: how the loaded file's bytes divide among its live
// objects.
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "cos/document.hpp"
#include "cos/indirect_object.hpp"
#include "reading/load_context.hpp"

namespace vl::cos {

std::unordered_map<std::uint32_t, std::uint64_t> Document::stored_sizes() const {
  std::unordered_map<std::uint32_t, std::uint64_t> sizes;
  std::map<std::uint32_t, std::vector<std::uint32_t>> members_of;  // container -> live members
  detail::LoadContext ctx;
  const LengthResolver length = [&](ObjectId id) { return resolve_length(id, ctx); };
  for (const auto [number, entry] : *xref_) {
    if (changes_.contains(number)) continue;
    if (entry.kind == XrefEntry::kInObjectStream) {
      members_of[entry.stream_number].push_back(number);
      continue;
    }
    if (entry.kind != XrefEntry::kInFile) continue;
    // Where the object is read from: at the offset, or shifted by bytes
    // before the header.
    for (const std::uint64_t shift : {std::uint64_t{0}, header_offset_}) {
      if (entry.position > std::numeric_limits<std::uint64_t>::max() - shift) break;
      const std::uint64_t at = entry.position + shift;
      if (at >= data_->size()) continue;
      auto parsed = parse_indirect_object_shared(data_, static_cast<std::size_t>(at), length);
      if (parsed.ok() && parsed->id.number == number) {
        sizes.emplace(number, parsed->end - at);
        break;
      }
      if (header_offset_ == 0) break;
    }
  }

  for (const auto& [container, live] : members_of) {
    const auto own = sizes.find(container);
    if (own == sizes.end()) continue;  // not read from the file: its members are not accounted
    const std::uint64_t bytes = own->second;
    sizes.erase(own);
    auto read = object_stream(container, ctx);
    if (!read.ok()) continue;
    const ObjectStream& stream = **read;
    // Each pair's part of the decoded data runs to the next pair's start.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> starts;  // position, number
    starts.reserve(stream.members.size());
    for (const auto& [number, position] : stream.members) {
      starts.emplace_back(std::min<std::uint64_t>(position, stream.decoded->size()), number);
    }
    std::sort(starts.begin(), starts.end());
    std::unordered_map<std::uint64_t, std::uint32_t> live_at;  // position -> live member
    for (const std::uint32_t number : live) {
      const XrefEntry* entry = xref_->find(number);
      const auto position = stream.position_of(number, static_cast<std::uint32_t>(entry->position));
      if (position) live_at.emplace(std::min<std::uint64_t>(*position, stream.decoded->size()), number);
    }
    const std::uint64_t first = starts.empty() ? 0 : starts.front().first;
    const std::uint64_t total = stream.decoded->size() - first;
    if (total == 0) continue;
    // Shares by running totals, so that they add up to the stream's bytes
    // exactly.
    std::uint64_t given = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1].first : stream.decoded->size();
      const auto upto = static_cast<std::uint64_t>(static_cast<unsigned __int128>(bytes) * (end - first) / total);
      const auto it = live_at.find(starts[i].first);
      if (it != live_at.end() && it->second == starts[i].second) sizes[it->second] += upto - given;
      given = upto;
    }
  }
  return sizes;
}

}  // namespace vl::cos
