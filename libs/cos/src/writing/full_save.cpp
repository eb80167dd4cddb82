// cos::Document::save: the whole document as a new, self-contained file.
#include "cos/document.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>

#include "base/parallel_chunks.hpp"
#include "cos/document_snapshot.hpp"
#include "cos/foreign_pages.hpp"
#include "cos/names.hpp"
#include "cos/streamed_save.hpp"
#include "cos/writer.hpp"
#include "writing/object_collection.hpp"
#include "writing/object_stream_writer.hpp"
#include "writing/save_steps.hpp"
#include "writing/xref_writer.hpp"

namespace vl::cos {

namespace {

// Why a save stopped: an error, or none when its sink refused a piece.
using SaveFailure = std::optional<Error>;

// The file being written: held whole, or handed to a sink a piece at a
// time so that a large file is never held at once. Offsets count from the
// start of the file either way.
class FileOutput {
 public:
  explicit FileOutput(const SaveSink* sink) : sink_(sink) {}
  base::ByteVec& buffer() { return buffer_; }
  // Where the next byte lands in the file.
  std::uint64_t position() const { return handed_ + buffer_.size(); }
  std::uint64_t handed() const { return handed_; }
  bool streamed() const { return sink_ != nullptr; }
  // Hands the buffer on once it holds enough to be worth a write.
  base::Status<SaveFailure> pass_on_full() {
    if (buffer_.size() < kPieceBytes) return base::Unit{};
    return pass_on();
  }
  base::Status<SaveFailure> pass_on() {
    if (sink_ == nullptr || buffer_.empty()) return base::Unit{};
    VL_CHECK(hand(buffer_));
    buffer_.clear();
    return base::Unit{};
  }
  // Bytes made elsewhere, following what the buffer holds.
  base::Status<SaveFailure> append(base::ByteSpan bytes) {
    if (sink_ == nullptr) {
      buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
      return base::Unit{};
    }
    VL_CHECK(pass_on());
    if (bytes.empty()) return base::Unit{};
    return hand(bytes);
  }

 private:
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

  base::Status<SaveFailure> hand(base::ByteSpan bytes) {
    if (!(*sink_)(bytes)) return base::err(SaveFailure());
    handed_ += bytes.size();
    return base::Unit{};
  }

  const SaveSink* sink_;
  base::ByteVec buffer_;
  std::uint64_t handed_ = 0;
};

// The trailer keys whose objects a full save writes, in walking order.
constexpr std::array<std::string_view, 3> kRootKeys = {names::kRoot, names::kInfo, names::kEncrypt};
// A comment of high bytes after the header marks the file as binary.
constexpr std::string_view kBinaryComment = "%\xE2\xE3\xCF\xD3\n";
// About what an object adds to the file besides its stream data: its
// header, a short dictionary and its cross-reference entry.
constexpr std::uint64_t kBytesPerObject = 64;

void append(std::string_view text, base::ByteVec& out) { out.insert(out.end(), text.begin(), text.end()); }

// The ids reachable from /Encrypt: they stay plain objects.
base::Result<std::unordered_set<ObjectId>, Error> encrypt_closure(DocumentSnapshot& snapshot,
                                                                  const Dictionary& trailer) {
  std::unordered_set<ObjectId> ids;
  const std::optional<ObjectId> encrypt = trailer.get_reference(names::kEncrypt);
  if (!encrypt) return ids;
  VL_TRY(const detail::Collection closure, detail::collect_objects(snapshot, {*encrypt}));
  for (const detail::CollectedObject& o : closure.order) ids.insert(o.id);
  return ids;
}

// Root, Info and Encrypt with their new numbers (references to objects not
// written are dropped), a direct /Encrypt, the old /ID; nothing else.
Dictionary new_trailer(const Dictionary& old, const detail::RenumberMap& numbers) {
  Dictionary trailer;
  for (std::string_view key : kRootKeys) {
    const Object* value = old.get(key);
    if (value == nullptr) continue;
    if (const std::optional<ObjectId> id = value->as_reference()) {
      const std::uint32_t* number = numbers.find(*id);
      if (number != nullptr && *number != 0) trailer.set(key, Object(ObjectId{*number, 0}));
    } else if (key == names::kEncrypt && value->kind() == Object::Kind::Dictionary) {
      trailer.set(key, *value);
    }
  }
  if (const Object* id = old.get(names::kID)) trailer.set(names::kID, *id);
  return trailer;
}

void write_table_and_trailer(base::ByteVec& out, std::uint64_t base_offset, const XrefTable& entries,
                             const Dictionary& trailer) {
  std::vector<detail::XrefRow> rows;
  rows.reserve(entries.size());
  for (const auto& [number, entry] : entries) {
    if (entry.kind == XrefEntry::kInFile) rows.push_back({number, entry.position, 0, true});
  }
  const std::uint64_t start = base_offset + out.size();
  detail::write_xref_table(out, rows, true);
  append("trailer\n", out);
  writer::write_dictionary(trailer, out);
  out.push_back('\n');
  detail::write_startxref(out, start);
}

using Packed = std::pair<std::uint32_t, const detail::CollectedObject*>;

// Objects bound for object streams are written out a batch at a time on
// several threads (a combined document has thousands of them), then packed
// in order.
constexpr std::size_t kObjectsWrittenTogether = 8192;
// Ranges are small enough that a few large objects in one do not hold up
// the rest, which the threads share out as they become free.
constexpr std::size_t kObjectsPerRange = 64;
constexpr std::size_t kMaxRanges = 64;
constexpr unsigned kWritingThreads = 8;
// Below this many objects for object streams, the save runs on the calling
// thread alone: packing them beside the plain objects, writing their texts
// and compressing their streams on other threads cost more CPU time than it
// saved (a combination of a hundred small files, some two thousand such
// objects, spent a tenth more), which a busy machine pays for in time. Most
// files saved one per process are that small.
constexpr std::size_t kPackedBesidePlain = 4096;

struct PackedTexts {
  std::vector<base::ByteVec> parts;                     // one per range, its texts end to end
  std::vector<std::pair<std::size_t, std::size_t>> at;  // (part, end offset) per object

  base::ByteSpan text(std::size_t i) const {
    const std::size_t begin = i > 0 && at[i - 1].first == at[i].first ? at[i - 1].second : 0;
    return base::ByteSpan(parts[at[i].first]).subspan(begin, at[i].second - begin);
  }
};

// Reading the snapshot's document is a const operation, so the ranges (and
// the plain objects written meanwhile) share it; the first failure in
// object order is the batch's.
base::Result<PackedTexts, Error> write_texts(DocumentSnapshot& snapshot, const writer::ReferenceMapping& mapping,
                                             std::span<const Packed> batch, unsigned threads) {
  PackedTexts texts{std::vector<base::ByteVec>(kMaxRanges),
                    std::vector<std::pair<std::size_t, std::size_t>>(batch.size())};
  std::vector<std::optional<Error>> failures(kMaxRanges);
  base::for_each_range(batch.size(), kObjectsPerRange, kMaxRanges, threads,
                       [&](std::size_t r, std::size_t from, std::size_t to) {
                         for (std::size_t i = from; i < to; ++i) {
                           auto object = detail::reread_object(snapshot, *batch[i].second);
                           if (!object.ok()) {
                             failures[r] = std::move(object).error();
                             return;
                           }
                           writer::write_object(*object.value(), mapping, texts.parts[r]);
                           texts.at[i] = {r, texts.parts[r].size()};
                         }
                       });
  for (std::optional<Error>& failure : failures) {
    if (failure) return base::err(std::move(*failure));
  }
  return texts;
}

// The object streams of a save, written as if from the start of a file,
// with their cross-reference entries and the number after the last.
struct PackedStreams {
  base::ByteVec bytes;
  XrefTable entries;
  std::uint32_t next_free = 0;
};

base::Result<PackedStreams, Error> pack_streams(DocumentSnapshot& snapshot, const writer::ReferenceMapping& mapping,
                                                const EffectiveSecurity& security, std::span<const Packed> packed,
                                                std::uint32_t first_free, unsigned threads) {
  PackedStreams packing;
  detail::ObjectStreamWriter streams(packing.bytes, packing.entries, security, first_free, threads);
  for (std::size_t from = 0; from < packed.size(); from += kObjectsWrittenTogether) {
    const std::span batch = packed.subspan(from, std::min(kObjectsWrittenTogether, packed.size() - from));
    VL_TRY(const PackedTexts texts, write_texts(snapshot, mapping, batch, threads));
    for (std::size_t i = 0; i < batch.size(); ++i) VL_CHECK(streams.add(batch[i].first, texts.text(i)));
  }
  VL_CHECK(streams.flush());
  packing.next_free = streams.next_free();
  return packing;
}

// save and save_to: the file held whole when sink is null.
base::Result<SavedFile, SaveFailure> save_through(const Document& document, const SaveOptions& options,
                                                  const SaveSink* sink) {
  if (document.is_read_only()) return base::err(Error(Error::ReadOnly{}));

  // Everything happens on a working copy with caches of its own.
  DocumentSnapshot snapshot = document.snapshot();
  VL_CHECK(detail::set_modification_date(snapshot.document, options));
  detail::set_metadata(snapshot.document, options);
  const Dictionary old_trailer = snapshot.document.trailer();

  std::vector<ObjectId> roots;
  for (std::string_view key : kRootKeys) {
    if (const std::optional<ObjectId> id = old_trailer.get_reference(key)) roots.push_back(*id);
  }
  VL_TRY(detail::Collection walked, detail::collect_objects(snapshot, roots));

  // Room for the whole file at once: growing by doubling would hold up to
  // three times the file while the last copy is made (a combined document
  // has a tiny file of its own and all its bytes in streams). Room never
  // written costs no memory. Streamed, the buffer holds about a piece.
  const std::uint64_t stored = std::max<std::uint64_t>(document.data()->size(), walked.stream_bytes);
  FileOutput output(sink);
  base::ByteVec& out = output.buffer();
  if (!output.streamed()) out.reserve(stored + stored / 4 + kBytesPerObject * walked.order.size() + 4096);
  append("%PDF-", out);
  append(snapshot.document.version_for_save(options.object_streams), out);
  out.push_back('\n');
  append(kBinaryComment, out);

  const EffectiveSecurity security = snapshot.document.effective_security();
  VL_TRY(const std::unordered_set<ObjectId> plain_ids, encrypt_closure(snapshot, old_trailer));
  // An encrypted file's catalog stays a plain object so that readers can
  // find it before they decrypt any object stream.
  const std::optional<ObjectId> plain_catalog =
      security.handler ? old_trailer.get_reference(names::kRoot) : std::nullopt;

  // Plain objects are renumbered as they are written, never copied for it.
  const writer::ReferenceMapping mapping = detail::reference_mapping(walked.numbers);
  std::vector<Packed> packed;
  std::vector<std::size_t> plain;  // indices into walked.order
  for (std::size_t i = 0; i < walked.order.size(); ++i) {
    const detail::CollectedObject& collected = walked.order[i];
    const bool packable = options.object_streams && !collected.is_stream && !plain_ids.contains(collected.id) &&
                          collected.id != plain_catalog;
    if (packable) {
      packed.emplace_back(static_cast<std::uint32_t>(i + 1), &collected);
    } else {
      plain.push_back(i);
    }
  }
  VL_TRY(std::uint32_t next_free, detail::next_object_number(walked.order.size()));
  XrefTable entries;
  const auto write_plain = [&]() -> base::Status<SaveFailure> {
    // A combination writes its sources' streams mostly one source after
    // another.
    ForeignPages sources(snapshot.document.data());
    for (const std::size_t i : plain) {
      const detail::CollectedObject& collected = walked.order[i];
      const auto number = static_cast<std::uint32_t>(i + 1);
      VL_TRY(const Document::ObjectPtr object, detail::reread_object(snapshot, collected));
      sources.reading(*object);
      entries.set(number, XrefEntry::in_file(output.position(), 0));
      if (security.handler) {
        // Encryption works on a renumbered copy.
        writer::write_indirect(number, 0,
                               detail::encrypt_for_write(security, collected.id.number, number, 0,
                                                         detail::renumber(*object, walked.numbers)),
                               out);
      } else {
        writer::write_indirect(number, 0, *object, mapping, out);
      }
      VL_CHECK(output.pass_on_full());
    }
    return base::Unit{};
  };
  // The object streams are packed on another thread while the plain
  // objects are written; in the file they follow the plain objects. With
  // few of them, or no thread free, the calling thread does one after the
  // other.
  std::optional<base::Status<SaveFailure>> plain_written;
  std::optional<base::Result<PackedStreams, Error>> packed_streams;
  const bool threaded = packed.size() >= kPackedBesidePlain;
  const unsigned parts_at_once = threaded ? 2 : 1;
  base::for_each_chunk(packed.empty() ? 1 : 2, parts_at_once, [&](std::size_t part) {
    if (part == 0) {
      plain_written = write_plain();
    } else {
      packed_streams = pack_streams(snapshot, mapping, security, packed, next_free, threaded ? kWritingThreads : 1);
    }
  });
  VL_CHECK(std::move(*plain_written));
  if (packed_streams) {
    VL_TRY(PackedStreams streams, std::move(*packed_streams));
    const std::uint64_t start = output.position();
    for (const auto& [number, entry] : streams.entries) {
      XrefEntry moved = entry;
      if (moved.kind == XrefEntry::kInFile) moved.position += start;
      entries.set(number, moved);
    }
    VL_CHECK(output.append(streams.bytes));
    next_free = streams.next_free;
  }

  Dictionary trailer = new_trailer(old_trailer, walked.numbers);
  if (!security.handler) detail::ensure_file_id(trailer, options, *snapshot.document.data(), out);
  if (options.object_streams) {
    detail::write_xref_stream(out, output.handed(), trailer, std::move(entries), next_free);
  } else {
    trailer.set(names::kSize, Object(static_cast<std::int64_t>(next_free)));
    write_table_and_trailer(out, output.handed(), entries, trailer);
  }
  VL_CHECK(output.pass_on());
  return SavedFile{std::move(out), std::move(walked.warnings)};
}

}  // namespace

base::Result<SavedFile, Error> Document::save(const SaveOptions& options) const {
  auto saved = save_through(*this, options, nullptr);
  // Without a sink nothing can refuse the bytes: a failure is an error.
  if (!saved.ok()) return base::err(std::move(*saved.error()));
  return std::move(saved).value();
}

base::Result<std::vector<std::string>, SaveFailure> save_to(const Document& document, const SaveOptions& options,
                                                            const SaveSink& sink) {
  VL_TRY(SavedFile saved, save_through(document, options, &sink));
  return std::move(saved.warnings);
}

}  // namespace vl::cos
