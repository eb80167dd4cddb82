// Document::stored_sizes: what each live object takes of the loaded file.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "document_fixtures.hpp"
#include "save_test_support.hpp"

namespace vl::cos {
namespace {

using test::reload;
using test::save_incremental_ok;
using test::save_ok;

// The bytes "N G obj ... endobj" at the object's offset.
std::uint64_t span_at(const Document& doc, std::uint32_t number) {
  const std::optional<XrefEntry> entry = doc.xref_entry(number);
  if (!entry || entry->kind != XrefEntry::kInFile) return 0;
  const std::string_view file = base::as_chars(*doc.data());
  return file.find("endobj", entry->position) + 6 - entry->position;
}

std::uint64_t total(const std::unordered_map<std::uint32_t, std::uint64_t>& sizes) {
  return std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0},
                         [](std::uint64_t sum, const auto& entry) { return sum + entry.second; });
}

// Plain objects take their own bytes; members of an object stream share its
// bytes out exactly, the stream itself taking nothing; a member a later
// update replaced leaves its share to nobody; a change not yet saved is not
// in the file at all.
TEST(StoredSizes, EveryByteIsSomeonesAtMostOnce) {
  // The catalog lists them, for a save writes only what it reaches.
  Document made = Document::new_document();
  Object::Array things;
  for (int i = 0; i < 20; ++i) {
    things.push_back(
        Object(made.add_object(Dictionary::from_iter({{"Type", Object::name("Thing")}, {"N", Object(i)}})).value()));
  }
  things.push_back(
      Object(made.add_object(Object(Stream(Dictionary(), base::to_vec("a stream stays a plain object")))).value()));
  ASSERT_TRUE(
      made.update_dictionary(made.root_id()->number, 0, [&](Dictionary& d) { d.set("Things", Object(things)); }).ok());
  const Document packed = reload(save_ok(made).bytes);
  ASSERT_GT(packed.xref_offsets().size(), 0u);

  std::optional<std::uint32_t> container;
  std::vector<std::uint32_t> members;
  for (const std::uint32_t number : packed.object_numbers()) {
    const XrefEntry entry = *packed.xref_entry(number);
    if (entry.kind == XrefEntry::kInObjectStream) {
      members.push_back(number);
      container = entry.stream_number;
    }
  }
  ASSERT_TRUE(container.has_value());
  ASSERT_GE(members.size(), 20u);

  const auto sizes = packed.stored_sizes();
  EXPECT_FALSE(sizes.contains(*container));
  std::uint64_t shares = 0;
  for (const std::uint32_t number : members) shares += sizes.at(number);
  EXPECT_EQ(shares, span_at(packed, *container));
  for (const std::uint32_t number : packed.object_numbers()) {
    if (packed.xref_entry(number)->kind == XrefEntry::kInFile && number != *container) {
      EXPECT_EQ(sizes.at(number), span_at(packed, number)) << number;
    }
  }
  EXPECT_LE(total(sizes), packed.data()->size());

  // An update replaces one member: its new version is a plain object, and
  // its old share is left over.
  Document changing = packed.clone();
  changing.set_object(members[3], 0, Object(Dictionary::from_iter({{"Type", Object::name("Changed")}})));
  const Document updated = reload(save_incremental_ok(changing).bytes);
  const auto after = updated.stored_sizes();
  EXPECT_EQ(after.at(members[3]), span_at(updated, members[3]));
  std::uint64_t live_shares = 0;
  for (const std::uint32_t number : members) {
    if (number != members[3]) live_shares += after.at(number);
  }
  EXPECT_LT(live_shares, span_at(updated, *container));
  EXPECT_LE(total(after), updated.data()->size());

  // Not saved yet: nothing of the file is its.
  Document unsaved = updated.clone();
  unsaved.set_object(members[5], 0, Object(7));
  EXPECT_FALSE(unsaved.stored_sizes().contains(members[5]));
}

}  // namespace
}  // namespace vl::cos
