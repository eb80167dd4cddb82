// Rebuilding the cross-reference index of a damaged file by scanning it for
// object headers, object streams and trailer dictionaries.
#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "cos/document.hpp"
#include "cos/indirect_object.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "reading/header_index.hpp"
#include "reading/load_context.hpp"
#include "reading/no_length.hpp"
#include "reading/parse_budget.hpp"
#include "reading/section_keys.hpp"
#include "reading/xref_data.hpp"

namespace vl::cos {

namespace {

constexpr std::string_view kTrailer = "trailer";
constexpr std::string_view kTrailerBudgetSpent = "trailer search stopped: its work budget for this file is spent";
constexpr std::string_view kObjectBudgetSpent =
    "reading the objects found while rebuilding stopped: its work budget for this file is spent";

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
std::vector<TrailerCandidate> trailer_keyword_dictionaries(base::ByteSpan bytes, std::vector<std::string>& warnings) {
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
    const std::size_t window_end =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), f + (budget > spent ? budget - spent : 0)));
    ObjectParser parser(bytes.first(window_end), f);
    auto parsed = parser.parse_object();
    if (parser.pos() >= window_end && window_end < bytes.size()) {
      warnings.emplace_back(kTrailerBudgetSpent);
      break;
    }
    spent += parser.pos() - f;
    if (parsed.ok() && parsed->kind() == Object::Kind::Dictionary) {
      out.push_back({f - kw.size(), std::move(*parsed->as_dict_mut())});
    }
  }
  return out;
}

// Reads objects for the repair under one parse budget: a number's first
// read from the file is measured first, so nested or unterminated objects
// cannot make every read cross the rest of the file. Once the budget is
// spent, reads of numbers not measured yet answer none and the warning is
// given once; measured ones are read again after the caches are emptied
// (a few times at most), at the cost already charged.
class BudgetedReader {
 public:
  BudgetedReader(const Document& doc, std::vector<std::string>& warnings)
      : doc_(doc), budget_(*doc.data()), warnings_(warnings) {}

  std::optional<base::Result<Document::ObjectPtr, Error>> read(std::uint32_t number) {
    const std::optional<XrefEntry> entry = doc_.xref_entry(number);
    if (!entry || entry->kind != XrefEntry::kInFile || measured_.contains(number)) return doc_.try_object(number);
    std::optional<bool> parsed = budget_.parse(static_cast<std::size_t>(entry->position));
    // A read that fails at the position tries it again shifted by the
    // bytes before the header.
    const std::uint64_t shifted = entry->position + doc_.header_offset();
    if (parsed && !*parsed && doc_.header_offset() != 0 && shifted < doc_.data()->size()) {
      parsed = budget_.parse(static_cast<std::size_t>(shifted));
    }
    if (!parsed) {
      if (!warned_) warnings_.emplace_back(kObjectBudgetSpent);
      warned_ = true;
      return std::nullopt;
    }
    measured_.insert(number);
    auto read = doc_.try_object(number);
    std::optional<std::size_t> data_end;
    if (read.ok()) {
      const Stream* stream = (*read)->as_stream();
      if (stream && stream->data.buffer() == doc_.data()) data_end = stream->data.end();
    }
    budget_.charge_read(read.ok(), *parsed, data_end);
    return read;
  }

 private:
  const Document& doc_;
  detail::ParseBudget budget_;
  std::vector<std::string>& warnings_;
  std::unordered_set<std::uint32_t> measured_;
  bool warned_ = false;
};

// The dictionaries of cross-reference streams, which may hold the only
// trailer keys of a file, and the object streams found among the objects
// the scan found headers of.
struct StreamScan {
  std::vector<TrailerCandidate> candidates;
  std::vector<std::uint32_t> object_streams;
};

StreamScan scan_streams(const Document& doc, const detail::HeaderScan& scan, BudgetedReader& reader) {
  StreamScan out;
  std::unordered_set<std::uint32_t> seen;
  for (const auto& h : scan.repair_headers) {
    if (!seen.insert(h.number).second) continue;
    const auto read = reader.read(h.number);
    if (!read) break;
    const Stream* stream = read->ok() ? (**read)->as_stream() : nullptr;
    if (!stream) continue;
    const Object* type = stream->dict.get(names::kType);
    if (type && type->is_name(names::kXRef)) {
      // Cross-reference streams are never encrypted: take the dictionary as
      // stored, so that /ID is not run through a decryption.
      const std::uint64_t position = doc.xref().find(h.number)->position;
      auto stored = parse_indirect_object_shared(doc.data(), static_cast<std::size_t>(position), detail::kNoLength);
      if (!stored.ok() || !stored->object.as_dict()) continue;
      Dictionary dict = *stored->object.as_dict();
      detail::remove_section_keys(dict);
      out.candidates.push_back({position, std::move(dict)});
      continue;
    }
    if (type && type->is_name(names::kObjStm)) out.object_streams.push_back(h.number);
  }
  return out;
}

// A catalog leads to pages when its /Pages names a dictionary with kids.
bool leads_to_pages(BudgetedReader& reader, std::uint32_t number) {
  const auto catalog = reader.read(number);
  if (!catalog || !catalog->ok() || (**catalog)->as_dict() == nullptr) return false;
  const auto pages = (**catalog)->as_dict()->get_reference(names::kPages);
  if (!pages) return false;
  const auto tree = reader.read(pages->number);
  if (!tree || !tree->ok() || (**tree)->as_dict() == nullptr) return false;
  const Object::Array* kids = (**tree)->as_dict()->get_array(names::kKids);
  return kids != nullptr && !kids->empty();
}

// The last candidate whose /Root leads to pages, else the last whose /Root
// names a dictionary at all.
TrailerCandidate* chosen_trailer(std::vector<TrailerCandidate>& candidates, BudgetedReader& reader) {
  TrailerCandidate* chosen = nullptr;
  TrailerCandidate* with_pages = nullptr;
  for (auto& c : candidates) {
    const auto root = c.dict.get_reference(names::kRoot);
    if (!root) continue;
    const auto catalog = reader.read(root->number);
    if (!catalog || !catalog->ok() || (**catalog)->kind() != Object::Kind::Dictionary) continue;
    chosen = &c;
    if (leads_to_pages(reader, root->number)) with_pages = &c;
  }
  return with_pages != nullptr ? with_pages : chosen;
}

// The catalog the scan finds under the rebuilt index: the first that leads
// to pages, else (when no trailer was found) the first at all.
std::optional<std::uint32_t> scanned_catalog(const Document& doc, BudgetedReader& reader, bool have_trailer) {
  std::optional<std::uint32_t> first_catalog;
  for (const auto& [number, entry] : doc.xref()) {
    const auto read = reader.read(number);
    if (!read) break;
    if (!read->ok() || (**read)->kind() != Object::Kind::Dictionary) continue;
    const Object* type = (**read)->as_dict()->get(names::kType);
    if (!type || !type->is_name(names::kCatalog)) continue;
    if (!first_catalog) first_catalog = number;
    if (leads_to_pages(reader, number)) return number;
  }
  return have_trailer ? std::nullopt : first_catalog;
}

}  // namespace

base::Status<Error> Document::rebuild_xref(const Unlock& unlock, std::vector<std::string>& warnings) {
  const detail::HeaderScan& scan = header_index_->scan(data_);
  XrefTable headers;
  for (const auto& h : scan.repair_headers) {
    headers.set(h.number, XrefEntry::in_file(h.position, h.generation));
  }
  if (headers.empty()) return base::err(Error::syntax("no objects found", 0));
  xref_ = std::make_shared<const XrefTable>(headers);
  // Object streams read under the damaged index may be other objects.
  VL_CHECK(object_stream_cache_->clear());
  VL_CHECK(clear_object_caches());

  BudgetedReader reader(*this, warnings);
  StreamScan streams = scan_streams(*this, scan, reader);
  std::vector<TrailerCandidate>& candidates = streams.candidates;
  const std::vector<std::uint32_t>& object_streams = streams.object_streams;
  for (auto& c : trailer_keyword_dictionaries(*data_, warnings)) candidates.push_back(std::move(c));
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.position < b.position; });

  // The headers plus the members of the object streams, and the last
  // candidate whose /Root names a dictionary under that index.
  const auto index_with_members = [&]() -> base::Status<Error> {
    XrefTable working = headers;
    for (const std::uint32_t s : object_streams) {
      detail::LoadContext ctx;
      auto container = object_stream(s, ctx);
      if (!container.ok()) continue;
      const auto& members = (*container)->members;
      for (std::size_t i = 0; i < members.size(); ++i) {
        working.add(members[i].first, XrefEntry::in_object_stream(s, static_cast<std::uint32_t>(i)));
      }
    }
    xref_ = std::make_shared<const XrefTable>(std::move(working));
    return clear_object_caches();
  };
  VL_CHECK(index_with_members());
  TrailerCandidate* chosen = chosen_trailer(candidates, reader);

  // Object streams of an encrypted file are ciphertext until the key is
  // known: their members (the catalog among them, possibly) can only be
  // listed once decryption is set up. It is set up from the trailer chosen
  // so far, or, when none works yet, from the newest one holding /Encrypt
  // and a /Root reference; a plain file that merely contains such text
  // keeps being read as plain.
  // A failure is only a warning here: loading opens the security of the
  // final trailer, and reports its failure then.
  std::optional<Error> security_error;
  if (!security_handler_) {
    TrailerCandidate* source = chosen;
    if (!source) {
      const auto newest = std::find_if(candidates.rbegin(), candidates.rend(), [](const auto& c) {
        return c.dict.contains_key(names::kEncrypt) && c.dict.get_reference(names::kRoot);
      });
      if (newest != candidates.rend()) source = &*newest;
    }
    if (source && source->dict.contains_key(names::kEncrypt)) {
      // Keys of revisions 2 to 4 depend on the /ID that goes with /Encrypt,
      // which security reads from the trailer.
      trailer_ = source->dict;
      auto opened = load_security(*source->dict.get(names::kEncrypt), unlock, warnings);
      if (opened.ok()) {
        // An /Encrypt naming no dictionary was dropped (with a warning).
        if (!trailer_.contains_key(names::kEncrypt)) source->dict.remove(names::kEncrypt);
        VL_CHECK(index_with_members());
        chosen = chosen_trailer(candidates, reader);
      } else {
        warnings.push_back("decryption could not be set up while rebuilding (" + opened.error().fmt() +
                           "); objects are read as stored");
        security_error = std::move(opened).error();
      }
    }
  }

  std::optional<Dictionary> trailer;
  if (chosen) trailer = chosen->dict;
  // Without a /Root that leads to pages (a linearised file that lost its
  // main section keeps only a first-page trailer, which may name anything),
  // the catalog is the one the scan finds: the first that leads to pages,
  // else the first at all when no trailer names one.
  if (!chosen || !leads_to_pages(reader, chosen->dict.get_reference(names::kRoot)->number)) {
    const std::optional<std::uint32_t> root = scanned_catalog(*this, reader, trailer.has_value());
    if (root) {
      if (trailer) {
        warnings.push_back("the rebuilt trailer's /Root leads to no pages; the catalog found at object " +
                           std::to_string(*root) + " is used instead");
      } else {
        trailer.emplace();
      }
      trailer->set(names::kRoot, Object(ObjectId{*root, generation(*root)}));
    }
  }
  if (!trailer) {
    // A catalog hidden in object streams that could not be decrypted.
    if (security_error) return base::err(std::move(*security_error));
    return base::err(Error::syntax("no document catalog found", 0));
  }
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
  warnings.push_back("rebuilt cross-reference index from " + std::to_string(xref_->size()) + " object headers");
  return base::ok_status<Error>();
}

}  // namespace vl::cos
