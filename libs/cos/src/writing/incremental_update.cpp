// cos::Document::save_incremental: the loaded bytes unchanged, followed by
// an update section holding the change table.
#include "cos/document.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "cos/names.hpp"
#include "cos/writer.hpp"
#include "writing/save_steps.hpp"
#include "writing/xref_writer.hpp"

namespace vl::cos {

namespace {

// The trailer's /Size as a 32-bit count; 0 when absent or not a number.
std::uint32_t trailer_size(const Dictionary& trailer) {
  const std::optional<std::int64_t> size = trailer.get_i64(names::kSize);
  if (!size || *size < 0) return 0;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(*size, std::numeric_limits<std::uint32_t>::max()));
}

XrefTable stream_entries(const std::vector<detail::XrefRow>& rows) {
  XrefTable entries;
  for (const detail::XrefRow& row : rows) {
    entries.add(row.number,
                row.in_use ? XrefEntry::in_file(row.offset, row.generation) : XrefEntry::free(row.generation));
  }
  return entries;
}

}  // namespace

base::ByteVec SavedParts::joined() const {
  base::ByteVec bytes;
  bytes.reserve(size());
  for (const base::ByteSpan part : spans()) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

base::Result<SavedFile, Error> Document::save_incremental(const SaveOptions& options) const {
  VL_TRY(SavedParts parts, save_incremental_parts(options));
  SavedFile saved;
  saved.bytes = parts.joined();
  saved.warnings = std::move(parts.warnings);
  return saved;
}

base::Result<SavedParts, Error> Document::save_incremental_parts(const SaveOptions& options) const {
  if (is_read_only()) return base::err(Error(Error::ReadOnly{}));
  // An update cannot express a rebuilt cross-reference, new security or a
  // caller's demand for a rewrite.
  if (xref_offsets_->empty() || security_changed_ || full_save_required_) {
    VL_TRY(SavedFile full, save(options));
    return SavedParts{nullptr, std::move(full.bytes), std::move(full.warnings)};
  }

  Document copy = clone();
  VL_CHECK(detail::set_modification_date(copy, options));
  detail::set_metadata(copy, options);

  const base::ReadOnlyBytes& loaded = *data_;
  const bool separate = loaded.empty() || (loaded.back() != '\n' && loaded.back() != '\r');
  const std::uint64_t appended_at = loaded.size() + (separate ? 1 : 0);
  // Offsets count like those of the sections already in the file (from the
  // header when bytes precede it and the file counts that way), so that a
  // reader follows the new section and /Prev alike.
  const std::uint64_t base_offset = appended_at - offset_base_;
  const EffectiveSecurity security = copy.effective_security();

  base::ByteVec update;
  std::vector<detail::XrefRow> rows;
  rows.reserve(copy.changes().size());
  for (const auto& [number, change] : copy.changes()) {
    if (change.is_deletion()) {
      rows.push_back({number, 0, change.generation, false});
      continue;
    }
    rows.push_back({number, base_offset + update.size(), change.generation, true});
    writer::write_indirect(number, change.generation,
                           detail::encrypt_for_write(security, number, number, change.generation, *change.object),
                           update);
  }

  const XrefOffset newest = copy.xref_offsets().back();
  Dictionary trailer = copy.trailer();
  if (!security.handler) detail::ensure_file_id(trailer, options, loaded, update);
  trailer.set(names::kPrev, Object(static_cast<std::int64_t>(newest.offset)));
  const std::uint32_t size = std::max(copy.next_object_number(), trailer_size(trailer));

  if (newest.is_stream) {
    detail::write_xref_stream(update, base_offset, trailer, stream_entries(rows), size);
  } else {
    trailer.set(names::kSize, Object(static_cast<std::int64_t>(size)));
    const std::uint64_t table_offset = base_offset + update.size();
    detail::write_xref_table(update, rows, false);
    const std::string_view trailer_keyword = "trailer\n";
    update.insert(update.end(), trailer_keyword.begin(), trailer_keyword.end());
    writer::write_dictionary(trailer, update);
    update.push_back('\n');
    detail::write_startxref(update, table_offset);
  }

  if (separate) update.insert(update.begin(), '\n');
  return SavedParts{data_, std::move(update), {}};
}

}  // namespace vl::cos
