/*
 * Loads a PDF from bytes into a Document. read() checks the header, follows the cross-reference
 * chain from the last startxref back through older sections, or falls back on rebuild_xref, and
 * for an unencrypted file parses the objects at the listed offsets in parallel chunks. Lookups by
 * id go through get_object, which can re-enter itself by way of stream lengths and object stream
 * containers; a FetchGuard handed along ends cycles and long chains. The reference table and the
 * sorted offsets must be in place before objects are loaded, because object_end takes its limits
 * from them.
 */
#include "reader.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "base/log.hpp"
#include "base/parallel_chunks.hpp"
#include "murrelet/encryption.hpp"
#include "murrelet/limits.hpp"
#include "object_stream.hpp"
#include "parser_aux.hpp"

namespace vl::murrelet {

namespace {

constexpr const char* kTarget = "murrelet::reader";
// Objects parsed together by one task of the parallel load.
constexpr std::size_t kParallelGrain = 64;

std::string_view chars(base::ByteSpan b) { return base::as_chars(b); }

}  // namespace

Reader::Reader(base::ByteSpan bytes, const LoadOptions& options)
    : password_(options.password), memory_limit_(options.memory_limit), threads_(options.threads) {
  // Bytes before the header are cut off here, so every offset in the file is taken relative to
  // "%PDF-". Without a header the span stays whole and read() fails on it.
  std::size_t at = chars(bytes).find("%PDF-");
  bytes_ = at == std::string_view::npos ? bytes : bytes.subspan(at);
}

Result<Document> Document::load_with_options(base::ByteSpan bytes, const LoadOptions& options) {
  // Nothing thrown below (an allocation failure, or one rethrown from a
  // thread of the parallel load) leaves the library.
  try {
    return Reader(bytes, options).read();
  } catch (const std::exception& e) {
    return base::err(Error::with_text(Error::Kind::IO, e.what()));
  }
}

Result<Document> Reader::read() && {
  auto version = parser::header(bytes_);
  if (!version) return base::err(Error::parse(ParseError::InvalidFileHeader));

  std::size_t lf = chars(bytes_).find('\n');
  if (lf != std::string_view::npos) {
    auto mark = parser::binary_mark(bytes_.subspan(lf + 1));
    // The line after the first line feed becomes the mark if its bytes are all 128 or above; a
    // plain ASCII comment leaves binary_mark as it was. A lone "%" passes as an empty mark.
    if (mark && std::all_of(mark->begin(), mark->end(), [](std::uint8_t b) { return b >= 128; })) {
      document_.binary_mark = std::move(*mark);
    }
  }

  auto chain = read_xref_and_trailer();
  std::pair<Xref, Dictionary> xref;
  if (chain.ok()) {
    xref = std::move(chain).value();
  } else if (auto rebuilt = rebuild_xref()) {
    VL_LOG(Warn, kTarget,
           "cross-reference resolution failed (" << chain.error().message()
                                                 << "); recovered by scanning for indirect objects");
    xref = std::move(*rebuilt);
  } else {
    return base::err(std::move(chain).error());
  }

  document_.version = std::move(*version);
  document_.trailer = std::move(xref.second);
  document_.max_id = xref.first.size == 0 ? 0 : xref.first.size - 1;
  document_.reference_table = std::move(xref.first);
  collect_object_offsets();

  if (document_.trailer.has("Encrypt")) {
    VL_CHECK(load_encrypted());
  } else {
    VL_CHECK(load_objects());
  }
  if (!document_.objects.empty()) {
    // Loading can bring in numbers above the table's Size, for instance members of object streams
    // that the table does not list.
    document_.max_id = std::max(document_.max_id, document_.objects.rbegin()->first.number);
  }
  return std::move(document_);
}

void Reader::collect_object_offsets() {
  object_offsets_.clear();
  for (const auto& [number, entry] : document_.reference_table.entries) {
    if (entry.kind == XrefEntry::Kind::Normal) object_offsets_.push_back(entry.offset);
  }
  // Tables mostly list objects in file order: then there is nothing to sort.
  if (!std::is_sorted(object_offsets_.begin(), object_offsets_.end())) {
    std::sort(object_offsets_.begin(), object_offsets_.end());
  }
  // unique drops equal neighbours, hence the sort first. read_objects reads one object per
  // element, and object_end takes the next larger element as a limit.
  object_offsets_.erase(std::unique(object_offsets_.begin(), object_offsets_.end()), object_offsets_.end());
}

// The generation is not compared: with object 5 listed at offset 90, both "5 0 obj" and "5 1 obj"
// found there count as listed.
bool Reader::listed_at(ObjectId id, std::uint64_t offset) const {
  const XrefEntry* entry = document_.reference_table.get(id.number);
  return entry && entry->kind == XrefEntry::Kind::Normal && entry->offset == offset;
}

Result<std::uint64_t> Reader::get_xref_start() const {
  const Error start_error = Error::xref(XrefError::Start);
  const std::string_view text = chars(bytes_);
  const std::size_t search_from = text.size() - std::min(text.size(), kEofSearchWindow);
  // Searching from the back finds the newest revision's marker in a file with appended updates,
  // and then the last startxref before it. The marker must lie within the final kEofSearchWindow
  // bytes and the keyword within kStartxrefLookback bytes of it.
  const std::size_t eof = text.rfind("%%EOF");
  if (eof == std::string_view::npos || eof < search_from || eof <= kMinEofPosition) return base::err(start_error);
  const std::size_t at = text.substr(0, eof).rfind("startxref");
  if (at == std::string_view::npos || at < eof - kStartxrefLookback) return base::err(start_error);
  auto offset = parser::xref_start(bytes_.subspan(at));
  if (!offset || *offset < 0) return base::err(start_error);
  return static_cast<std::uint64_t>(*offset);
}

std::uint64_t Reader::adjust_xref_offset(std::uint64_t offset) const {
  const std::size_t len = bytes_.size();
  if (offset >= len) return offset;
  const auto at = static_cast<std::size_t>(offset);
  // An offset that already leads to a table, or to an object marker as a cross-reference stream
  // has, is left alone; the search nearby is for the rest.
  if (chars(bytes_.subspan(at)).starts_with("xref") || parse_object_marker(bytes_.subspan(at))) return offset;
  const std::size_t from = at >= kXrefAdjustWindow ? at - kXrefAdjustWindow : 0;
  const std::size_t window_end = std::min(len, at + kXrefAdjustWindow);
  const std::size_t to = window_end >= 4 ? window_end - 4 : 0;
  std::optional<std::size_t> best;
  auto distance = [at](std::size_t p) { return p > at ? p - at : at - p; };
  for (std::size_t p = from; p < to; ++p) {
    if (!chars(bytes_.subspan(p)).starts_with("xref")) continue;
    // The tail of "startxref" also reads "xref"; a match right after "start" is that keyword and
    // not a table.
    if (p >= 5 && chars(bytes_.subspan(p - 5, 5)) == "start") continue;
    if (!best || distance(p) < distance(*best)) best = p;
  }
  if (!best) return offset;
  VL_LOG(Warn, kTarget,
         "Cross-reference offset " << offset << " does not point at an xref section; using nearby offset " << *best
                                   << " instead.");
  return *best;
}

Result<std::pair<Xref, Dictionary>> Reader::read_xref_at(std::uint64_t offset) const {
  const std::uint64_t adjusted = adjust_xref_offset(offset);
  if (adjusted > bytes_.size()) return base::err(Error::parse(ParseError::InvalidXref));
  FetchGuard guard;
  return parser::xref_and_trailer(bytes_, static_cast<std::size_t>(adjusted), length_resolver(guard), memory_limit_);
}

Result<std::pair<Xref, Dictionary>> Reader::read_xref_and_trailer() {
  VL_TRY(std::uint64_t offset, get_xref_start());
  if (offset > bytes_.size()) return base::err(Error::xref(XrefError::Start));
  // The adjusted value is stored because object_end later uses it as a limit for objects placed
  // before it.
  document_.xref_start = adjust_xref_offset(offset);
  VL_TRY(auto newest, read_xref_at(document_.xref_start));
  Xref& table = newest.first;
  Dictionary& trailer = newest.second;

  std::set<std::int64_t> seen;
  // Reads the section at a /Prev or /XRefStm value into the table, where
  // the entries already present (newer ones) win.
  auto merge_section = [&](std::int64_t at, XrefError error) -> Result<std::optional<Dictionary>> {
    // A value already visited returns an empty optional, which ends the /Prev loop. The newest
    // section's own offset is not entered beforehand, so a /Prev naming it is read once more, adds
    // nothing new to the table, and stops at the next repeat.
    if (!seen.insert(at).second) return std::optional<Dictionary>();
    if (at < 0 || static_cast<std::uint64_t>(at) > bytes_.size()) return base::err(Error::xref(error));
    VL_TRY(auto older, read_xref_at(static_cast<std::uint64_t>(at)));
    table.merge(older.first);
    return std::optional<Dictionary>(std::move(older.second));
  };
  // A hybrid file's /XRefStm section supplements the table section whose
  // trailer names it, ahead of the older sections.
  auto merge_xref_stream = [&](const Dictionary& section_trailer) -> Status {
    const Object* stm = section_trailer.find("XRefStm");
    const std::int64_t* at = stm ? stm->get_if<std::int64_t>() : nullptr;
    if (at) VL_CHECK(merge_section(*at, XrefError::StreamStart));
    return base::ok_status<Error>();
  };

  // Both links are taken out of the trailer that is returned. The /XRefStm section is merged
  // before /Prev is followed, so its entries win over older ones.
  std::optional<Object> prev = trailer.remove("Prev");
  VL_CHECK(merge_xref_stream(trailer));
  trailer.remove("XRefStm");
  while (prev && prev->is(Object::Kind::Integer)) {
    VL_TRY(auto older_trailer, merge_section(*prev->get_if<std::int64_t>(), XrefError::PrevStart));
    if (!older_trailer) break;
    VL_CHECK(merge_xref_stream(*older_trailer));
    prev = older_trailer->remove("Prev");
  }

  const std::uint32_t highest = table.max_id();
  // For this value highest + 1 would wrap to 0. Otherwise the computed size replaces the stated
  // one: with 41 as the highest number, a /Size of 40 becomes 42.
  if (highest == std::numeric_limits<std::uint32_t>::max()) return base::err(Error::parse(ParseError::InvalidXref));
  if (highest + 1 != table.size) {
    VL_LOG(Warn, kTarget,
           "Size entry of trailer dictionary is " << table.size << ", correct value is " << highest + 1 << ".");
    table.size = highest + 1;
  }
  return newest;
}

Result<std::size_t> Reader::object_end(std::uint64_t offset) const {
  std::uint64_t end = bytes_.size();
  // An object can reach at most to the next listed offset, the cross-reference section or the end
  // of the file. With offsets 15, 90 and 400 and a section at 700, the object at 90 is limited to
  // 400 and the one at 400 to 700. upper_bound passes over the offset itself, which would give an
  // empty range.
  auto next = std::upper_bound(object_offsets_.begin(), object_offsets_.end(), offset);
  if (next != object_offsets_.end()) end = std::min(end, *next);
  if (offset < document_.xref_start) end = std::min(end, document_.xref_start);
  if (end < offset || end > bytes_.size()) return base::err(Error::invalid_offset(offset));
  return static_cast<std::size_t>(end);
}

Result<std::pair<ObjectId, Object>> Reader::parse_at(std::uint64_t offset, std::optional<ObjectId> expected,
                                                     FetchGuard& guard) const {
  VL_TRY(std::size_t end, object_end(offset));
  return parser::indirect_object(bytes_.first(end), static_cast<std::size_t>(offset), expected,
                                 parser::StreamContext{length_resolver(guard), end, true});
}

parser::LengthResolver Reader::length_resolver(FetchGuard& guard) const {
  // The returned function holds the guard by reference, so it must not outlive it. Sharing the
  // guard joins the lookups for nested lengths into one chain. A failed or non-integer lookup
  // becomes nullopt and carries no error.
  return [this, &guard](ObjectId id) -> std::optional<std::int64_t> {
    auto fetched = get_object(id, guard);
    if (!fetched.ok()) return std::nullopt;
    if (const auto* v = fetched.value().get_if<std::int64_t>()) return *v;
    return std::nullopt;
  };
}

Result<Object> Reader::get_object(ObjectId id, FetchGuard& guard) const {
  if (guard.size() >= kMaxFetchChain) {
    VL_LOG(Warn, kTarget,
           "lookup chain deeper than " << kMaxFetchChain << " at object " << id.number << " " << id.generation);
    return base::err(Error::plain(Error::Kind::ReferenceLimit));
  }
  // Ids are added below and not removed, so a guard serves one top-level lookup; load_entry starts
  // a new one for each offset. A stream whose /Length refers to the stream itself finds its own id
  // here and ends as a cycle.
  if (std::find(guard.begin(), guard.end(), id) != guard.end()) {
    VL_LOG(Warn, kTarget, "reference cycle detected resolving object " << id.number << " " << id.generation);
    return base::err(Error::reference_cycle(id));
  }
  guard.push_back(id);
  const XrefEntry* entry = document_.reference_table.get(id.number);
  // Members of object streams skip the decryption below, as their container itself comes through
  // get_object and is decrypted whole.
  if (entry && entry->kind == XrefEntry::Kind::Compressed) return get_compressed_object(id, guard);
  if (!entry || entry->kind != XrefEntry::Kind::Normal || entry->generation != id.generation) {
    return base::err(Error::plain(Error::Kind::MissingXrefEntry));
  }
  VL_TRY(auto parsed, parse_at(entry->offset, id, guard));
  Object object = std::move(parsed.second);
  if (crypt_state_) {
    // Everything but the encryption dictionary itself, which may also be
    // direct in the trailer.
    const Object* encrypt = document_.trailer.find("Encrypt");
    const ObjectId* encrypt_id = encrypt ? encrypt->get_if<ObjectId>() : nullptr;
    if (!encrypt_id || *encrypt_id != id) {
      auto done = crypt_state_->decrypt(id, object);
      if (!done.ok()) return base::err(Error::decryption(std::move(done).error()));
    }
  }
  return object;
}

Result<Object> Reader::get_compressed_object(ObjectId id, FetchGuard& guard) const {
  const XrefEntry* entry = document_.reference_table.get(id.number);
  if (!entry || entry->kind != XrefEntry::Kind::Compressed) {
    return base::err(Error::plain(Error::Kind::MissingXrefEntry));
  }
  const XrefEntry* container = document_.reference_table.get(entry->container);
  // Requiring a Normal container also bounds the recursion: a container cannot itself be a member
  // of another.
  if (!container || container->kind != XrefEntry::Kind::Normal) {
    return base::err(Error::with_text(Error::Kind::InvalidObjectStream,
                                      "Object stream container must be an ordinary in-file object"));
  }
  std::shared_ptr<const Result<ObjectStream>> unpacked;
  {
    // The lock covers just the map accesses. Unpacking runs without it, since get_object below may
    // come back into this method for another container and take the lock again. Two threads may
    // thus unpack the same container; try_emplace keeps the first result and each thread uses its
    // own.
    std::lock_guard lock(unpacked_lock_);
    auto cached = unpacked_.find(entry->container);
    if (cached != unpacked_.end()) unpacked = cached->second;
  }
  if (!unpacked) {
    VL_TRY(Object holder, get_object(ObjectId{entry->container, 0}, guard));
    VL_TRY(const Stream* stream, holder.as_stream());
    unpacked = std::make_shared<const Result<ObjectStream>>(ObjectStream::create(*stream, memory_limit_));
    std::lock_guard lock(unpacked_lock_);
    unpacked_.try_emplace(entry->container, unpacked);
  }
  // The cache holds failed unpackings too, so later lookups get the stored error without decoding
  // the container again.
  if (!unpacked->ok()) return base::err(unpacked->error());
  auto found = unpacked->value().objects.find(id);
  if (found == unpacked->value().objects.end()) return base::err(Error::plain(Error::Kind::MissingXrefEntry));
  return found->second;
}

namespace {

// What one chunk of the parallel load found besides the objects at its
// offsets, in offset order.
struct LoadedChunk {
  ObjectMap::Entries stream_members;  // members of the object streams read
  std::vector<ObjectId> deferred;     // streams whose content waits for /Length
};

// The stream members of every chunk in chunk order, moved in parallel into
// one array.
ObjectMap::Entries join_stream_members(std::vector<LoadedChunk>& chunks, unsigned threads) {
  // Running totals give each chunk its own range of the result: sizes 2, 0 and 3 give starts 0, 2,
  // 2 and 5. The ranges do not overlap, so the workers need no lock.
  std::vector<std::size_t> starts(chunks.size() + 1, 0);
  for (std::size_t c = 0; c < chunks.size(); ++c) starts[c + 1] = starts[c] + chunks[c].stream_members.size();
  ObjectMap::Entries joined(starts.back());
  base::for_each_chunk(chunks.size(), threads, [&](std::size_t c) {
    ObjectMap::Entries& from = chunks[c].stream_members;
    std::move(from.begin(), from.end(), joined.begin() + static_cast<std::ptrdiff_t>(starts[c]));
    ObjectMap::Entries().swap(from);
  });
  return joined;
}

}  // namespace

Status Reader::load_objects() {
  // There is at most one retry: if relocate_missed_objects returns true, everything is read again
  // into an empty map, and the offsets missed by that pass are ignored.
  if (relocate_missed_objects(read_objects())) {
    document_.objects.clear();
    (void)read_objects();
  }
  return base::ok_status<Error>();
}

std::vector<std::uint64_t> Reader::read_objects() {
  // Entries that share an offset read the same object: each offset is read
  // once, so a table repeating one offset cannot multiply the work.
  const std::vector<std::uint64_t>& offsets = object_offsets_;
  // The element type is char and not bool because workers set neighbouring elements at the same
  // time, and vector<bool> may pack several into one byte.
  std::vector<char> missed(offsets.size(), 0);
  // One slot per offset, filled by the worker that reads it: the objects are
  // in offset order without a join.
  ObjectMap::Entries read(offsets.size());
  std::vector<char> filled(offsets.size(), 0);
  const Xref& table = document_.reference_table;
  // Rounded up: 130 offsets make 3 chunks, the last with 2.
  std::vector<LoadedChunk> chunks((offsets.size() + kParallelGrain - 1) / kParallelGrain);

  auto load_entry = [&](std::size_t i, LoadedChunk& chunk) {
    const std::uint64_t offset = offsets[i];
    FetchGuard guard;
    auto parsed = parse_at(offset, std::nullopt, guard);
    if (!parsed.ok()) {
      VL_LOG(Error, kTarget, "Object load error at offset " << offset << ": " << parsed.error().debug());
      missed[i] = 1;
      return;
    }
    auto& [id, object] = parsed.value();
    // An object whose number the table does not list at this offset is reported as missed but
    // still kept.
    if (!listed_at(id, offset)) missed[i] = 1;
    if (const Stream* stream = object.get_if<Stream>()) {
      if (stream->dict.has_type("ObjStm")) {
        auto unpacked = ObjectStream::create(*stream, memory_limit_);
        if (!unpacked.ok()) {
          VL_LOG(Error, kTarget,
                 "Object stream load error for (" << id.number << ", " << id.generation
                                                  << "): " << unpacked.error().debug());
          return;
        }
        for (auto& [member_id, member] : unpacked.value().objects) {
          const XrefEntry* e = table.get(member_id.number);
          // The table names another container for this member, so this copy is passed over. A
          // member with no entry, or with one of another kind, is kept.
          if (e && e->kind == XrefEntry::Kind::Compressed && e->container != id.number) continue;
          chunk.stream_members.emplace_back(member_id, std::move(member));
        }
      } else if (stream->content.empty()) {
        // Empty content may mean that /Length could not be settled during parsing. The content is
        // filled in after all objects are merged, when the length object can be looked up in the
        // document; a stream of length 0 just comes out empty again.
        chunk.deferred.push_back(id);
      }
    }
    read[i].first = id;
    read[i].second = std::move(object);
    filled[i] = 1;
  };
  // Chunks of a few dozen objects per task: most objects parse in
  // microseconds, so finer tasks cost more in scheduling than they win.
  base::for_each_chunk(chunks.size(), threads_, [&](std::size_t c) {
    const std::size_t last = std::min(offsets.size(), (c + 1) * kParallelGrain);
    for (std::size_t i = c * kParallelGrain; i != last; ++i) load_entry(i, chunks[c]);
  });

  // In offset order a later object of a number replaces an earlier one; an
  // object read at an offset wins over an object stream's member.
  std::vector<ObjectId> deferred;
  for (const LoadedChunk& chunk : chunks) deferred.insert(deferred.end(), chunk.deferred.begin(), chunk.deferred.end());
  std::size_t kept = 0;
  // Closes the gaps left by failed reads while keeping the order: with slots 0 and 2 filled, 2
  // moves to 1. The test avoids moving an element onto itself.
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!filled[i]) continue;
    if (kept != i) read[kept] = std::move(read[i]);
    ++kept;
  }
  read.resize(kept);
  document_.objects.merge(std::move(read), true);
  document_.objects.merge(join_stream_members(chunks, threads_), false);
  std::sort(deferred.begin(), deferred.end());
  // A failure leaves that stream empty and does not stop the load.
  for (ObjectId id : deferred) (void)set_stream_content(id);
  std::vector<std::uint64_t> missed_offsets;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (missed[i]) missed_offsets.push_back(offsets[i]);
  }
  return missed_offsets;
}

Status Reader::set_stream_content(ObjectId id) {
  VL_TRY(Object * object, document_.get_object_mut(id));
  Stream* stream = object->get_if<Stream>();
  if (!stream) return base::err(Error::plain(Error::Kind::InvalidStream));
  std::optional<std::int64_t> length;
  if (const Object* entry = stream->dict.find("Length")) {
    auto target = document_.dereference(*entry);
    if (target.ok()) {
      if (const auto* v = target.value().second->get_if<std::int64_t>()) length = *v;
    }
  }
  if (!length) {
    VL_LOG(Error, kTarget,
           "stream dictionary of '" << id.number << " " << id.generation << " R' is missing the Length entry");
    return base::err(Error::dict_key(base::as_bytes("Length")));
  }
  if (!stream->start_position) return base::err(Error::with_text(Error::Kind::InvalidStream, "missing start position"));
  if (*length < 0) return base::err(Error::with_text(Error::Kind::InvalidStream, "negative stream length."));
  const std::uint64_t start = *stream->start_position;
  const auto len = static_cast<std::uint64_t>(*length);
  // Comparing with the remaining bytes avoids the overflow that start + len could hit. In 1000
  // bytes with start 900, a length of 100 passes and 101 does not.
  if (start > bytes_.size() || len > bytes_.size() - start) {
    return base::err(Error::with_text(Error::Kind::InvalidStream, "stream extends after document end."));
  }
  const auto* begin = bytes_.data() + start;
  stream->set_content(base::ByteVec(begin, begin + len));
  return base::ok_status<Error>();
}

Result<Reader::RawObject> Reader::read_raw_object(std::uint64_t offset) {
  if (offset > bytes_.size()) return base::err(Error::invalid_offset(offset));
  parser::Grammar g(bytes_, static_cast<std::size_t>(offset));
  auto skip_ascii_space = [&] {
    while (!g.at_end()) {
      std::uint8_t b = bytes_[g.pos()];
      if (b != ' ' && b != '\t' && b != '\n' && b != '\r' && b != 0x0C) break;
      g.seek(g.pos() + 1);
    }
  };
  const Error bad = Error::parse(ParseError::InvalidXref);
  skip_ascii_space();
  auto number = g.unsigned_number(std::numeric_limits<std::uint32_t>::max());
  if (!number) return base::err(bad);
  skip_ascii_space();
  auto generation = g.unsigned_number(std::numeric_limits<std::uint16_t>::max());
  if (!generation) return base::err(bad);
  skip_ascii_space();
  if (!g.tag("obj")) return base::err(bad);
  // Filled on the first call and reused; find runs forward, so the positions come out ascending,
  // as lower_bound requires.
  if (!endobj_positions_) {
    // Every "endobj" of the file, found once for all raw objects.
    endobj_positions_.emplace();
    const std::string_view text = chars(bytes_);
    for (std::size_t at = text.find("endobj"); at != std::string_view::npos; at = text.find("endobj", at + 1)) {
      endobj_positions_->push_back(at);
    }
  }
  auto next = std::lower_bound(endobj_positions_->begin(), endobj_positions_->end(), g.pos());
  std::size_t end = next == endobj_positions_->end() ? std::string_view::npos : *next;
  if (end == std::string_view::npos) {
    end = bytes_.size() >= 6 ? bytes_.size() - 5 : g.pos();
    end = std::max(end, g.pos());
  } else {
    // Includes the six letters of the keyword: "endobj" at 200 gives an end of 206.
    end += 6;
  }
  const auto start = static_cast<std::size_t>(offset);
  return RawObject{ObjectId{static_cast<std::uint32_t>(*number), static_cast<std::uint16_t>(*generation)},
                   bytes_.subspan(start, end - start)};
}

}  // namespace vl::murrelet
