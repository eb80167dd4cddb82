// Rebuilding the cross-reference index of a damaged file by scanning it for
// object headers, object streams and trailer dictionaries.
#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "base/log.hpp"
#include "cos/document.hpp"
#include "cos/indirect_object.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "reading/header_index.hpp"
#include "reading/load_context.hpp"
#include "reading/no_length.hpp"
#include "reading/section_keys.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kTrailer = "trailer";

// A trailer candidate and where the file holds it; the last one in the file
// whose /Root works wins, as the newest update is appended last.
struct TrailerCandidate {
  std::uint64_t position = 0;
  Dictionary dict;
};

// Dictionaries after every "trailer" keyword. Each parse runs inside a
// window of the remaining work budget, so a file made of "trailer <<"
// repeated costs linear time; a parse that completes inside its window took
// exactly the steps it would take without one.
std::vector<TrailerCandidate> trailer_keyword_dictionaries(base::ByteSpan bytes) {
  std::vector<TrailerCandidate> out;
  const std::uint64_t budget = kHeaderSearchBudgetFactor * bytes.size() + kHeaderSearchBudgetFloor;
  std::uint64_t spent = 0;
  const auto kw = base::as_bytes(kTrailer);
  const std::boyer_moore_horspool_searcher searcher(kw.begin(), kw.end());
  std::size_t f = 0;
  while (f < bytes.size()) {
    const auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(f), bytes.end(), searcher);
    if (it == bytes.end()) break;
    f = static_cast<std::size_t>(it - bytes.begin()) + kw.size();
    const std::size_t window_end = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), f + (budget > spent ? budget - spent : 0)));
    ObjectParser parser(bytes.first(window_end), f);
    auto parsed = parser.parse_object();
    if (parser.pos() >= window_end && window_end < bytes.size()) {
      VL_LOG(Warn, "vellarin::cos", "trailer search stopped: its work budget for this file is spent");
      break;
    }
    spent += parser.pos() - f;
    if (parsed.ok() && parsed->kind() == Object::Kind::Dictionary) {
      out.push_back({f - kw.size(), std::move(*parsed->as_dict_mut())});
    }
  }
  return out;
}

}  // namespace

base::Status<Error> Document::rebuild_xref(std::optional<std::string_view> password,
                                           std::vector<std::string>& warnings) {
  const detail::HeaderScan& scan = header_index_->scan(data_);
  XrefMap working;
  for (const auto& h : scan.repair_headers) {
    working.insert_or_assign(h.number, XrefEntry::in_file(h.position, h.generation));
  }
  if (working.empty()) return base::err(Error::syntax("no objects found", 0));
  xref_ = std::make_shared<const XrefMap>(working);
  VL_CHECK(object_cache_->clear());

  // The dictionaries of cross-reference streams, which may hold the only
  // trailer keys of a file, and the object streams found.
  std::vector<TrailerCandidate> candidates;
  std::vector<std::uint32_t> object_streams;
  std::unordered_set<std::uint32_t> seen;
  for (const auto& h : scan.repair_headers) {
    if (!seen.insert(h.number).second) continue;
    auto read = try_object(h.number);
    if (!read.ok()) continue;
    const Stream* stream = (*read)->as_stream();
    if (!stream) continue;
    const Object* type = stream->dict.get(names::kType);
    if (type && type->is_name(names::kXRef)) {
      // Cross-reference streams are never encrypted: take the dictionary as
      // stored, so that /ID is not run through a decryption.
      const std::uint64_t position = xref_->at(h.number).position;
      auto stored = parse_indirect_object_shared(data_, static_cast<std::size_t>(position),
                                                 detail::kNoLength);
      if (!stored.ok() || !stored->object.as_dict()) continue;
      Dictionary dict = *stored->object.as_dict();
      detail::remove_section_keys(dict);
      candidates.push_back({position, std::move(dict)});
      continue;
    }
    if (type && type->is_name(names::kObjStm)) object_streams.push_back(h.number);
  }
  for (auto& c : trailer_keyword_dictionaries(*data_)) candidates.push_back(std::move(c));
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.position < b.position; });

  // Object streams of an encrypted file are ciphertext until the key is
  // known: their members (the catalog among them, possibly) can only be
  // listed after decryption is set up from the newest /Encrypt found.
  if (!security_handler_) {
    const auto with_encrypt = std::find_if(candidates.rbegin(), candidates.rend(),
                                           [](const auto& c) { return c.dict.contains_key(names::kEncrypt); });
    if (with_encrypt != candidates.rend()) {
      // Keys of revisions 2 to 4 depend on the /ID that goes with /Encrypt,
      // which security reads from the trailer; the final trailer is chosen
      // below.
      trailer_ = with_encrypt->dict;
      VL_CHECK(load_security(*with_encrypt->dict.get(names::kEncrypt), password, warnings));
    }
  }
  for (const std::uint32_t s : object_streams) {
    detail::LoadContext ctx;
    auto container = object_stream(s, ctx);
    if (!container.ok()) continue;
    const auto& members = (*container)->members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      working.emplace(members[i].first, XrefEntry::in_object_stream(s, static_cast<std::uint32_t>(i)));
    }
  }
  xref_ = std::make_shared<const XrefMap>(std::move(working));
  VL_CHECK(object_cache_->clear());
  std::optional<Dictionary> trailer;
  for (auto& c : candidates) {
    const auto root = c.dict.get_reference(names::kRoot);
    if (!root) continue;
    auto catalog = try_object(root->number);
    if (catalog.ok() && (*catalog)->kind() == Object::Kind::Dictionary) trailer = std::move(c.dict);
  }
  if (!trailer) {
    for (const auto& [number, entry] : *xref_) {
      auto read = try_object(number);
      if (!read.ok() || (*read)->kind() != Object::Kind::Dictionary) continue;
      const Object* type = (*read)->as_dict()->get(names::kType);
      if (type && type->is_name(names::kCatalog)) {
        trailer = Dictionary::from_iter({{names::kRoot, Object(ObjectId{number, generation(number)})}});
        break;
      }
    }
  }
  if (!trailer) return base::err(Error::syntax("no document catalog found", 0));
  trailer->remove(names::kPrev);
  trailer->remove(names::kXRefStm);
  // Objects are decrypted with the security set up from the trailer held
  // until now; a rebuilt trailer without it would let a save write their
  // ciphertext into a file that claims to be plain.
  if (security_handler_ && !trailer->contains_key(names::kEncrypt)) {
    for (const std::string_view key : {names::kEncrypt, names::kID}) {
      if (const Object* value = trailer_.get(key); value && !trailer->contains_key(key)) trailer->set(key, *value);
    }
  }
  trailer_ = std::move(*trailer);
  xref_offsets_ = std::make_shared<const std::vector<XrefOffset>>();
  warnings.push_back("rebuilt cross-reference index from " + std::to_string(xref_->size()) +
                     " object headers");
  return base::ok_status<Error>();
}

}  // namespace vl::cos
