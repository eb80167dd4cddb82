// The quick reading of a few dictionary entries: whenever it answers, it
// answers what the full reading of the object holds under those keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cos/document.hpp"
#include "document_fixtures.hpp"

namespace vl::cos {
namespace {

using test::load_ok;
using test::simple_pdf;

constexpr std::string_view kKeys[] = {"Type", "Kids", "T"};

Document with_object_3(std::string_view body) {
  return load_ok(simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n" + std::string(body) + "\nendobj\n",
                            "/Size 4 /Root 1 0 R"));
}

// Object 3 as a member of object stream 20, the cross-reference stream
// listing the members; listing, when given, lists them again (later rows
// win).
Document in_object_stream(const std::vector<std::pair<std::uint32_t, std::string>>& members,
                          std::string_view listing = "") {
  return load_ok(test::fill_pdf("%PDF-1.5\n" + std::string(test::kCatalogAndPages) + test::object_stream(20, members) +
                                std::string(listing) + "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n"));
}

// Whether object 3 is answered as expected, and when it is, with what the
// full reading holds under the keys.
void expect_as_full_reading(const Document& doc, const char* body, bool answers) {
  const std::optional<Dictionary> peeked = doc.peek_entries(3, kKeys);
  EXPECT_EQ(peeked.has_value(), answers) << body;
  if (!peeked) return;
  const Dictionary* full = doc.object(3)->as_dict();
  ASSERT_NE(full, nullptr) << body;
  for (const std::string_view key : kKeys) {
    const Object* want = full->get(key);
    const Object* got = peeked->get(key);
    ASSERT_EQ(got == nullptr, want == nullptr) << body << " /" << key;
    if (want) {
      EXPECT_EQ(*got, *want) << body << " /" << key;
    }
  }
  EXPECT_LE(peeked->len(), std::size(kKeys)) << body;
}

TEST(PeekEntries, AnswersAsTheFullReadingOrNotAtAll) {
  struct Case {
    const char* body;
    bool answers;
  };
  const Case cases[] = {
      // A page as generators write it: answered.
      {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
       "/Contents 4 0 R >>",
       true},
      {"<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>", true},
      {"<<>>", true},
      // Keys and values written unusually, still answered alike.
      {"<< /Ty#70e /Pag#65 >>", true},                                // escapes in key and value
      {"<< /Type /Page /Type /Pages >>", true},                       // the later duplicate wins
      {"<< /Kids >>", true},                                          // a key without value is null
      {"<< /Kids null /Type /Page >>", true},                         // null stays a present key
      {"<< /A (a \\) b (c) d) /B <41 42\n43> /Type /Page >>", true},  // strings stepped over
      {"<< /A [1 -2.5 +3 .5 true false null /N] /B 7 0 R /Type /Page >>", true},
      {"<< % a comment\n/Type /Page >>", true},
      // Numbers stepped over as the parser reads them: references with
      // comments and line breaks inside, reals of odd shape, integers too
      // long or signed to be taken as the start of a reference here.
      {"<< /A [1 0 R 2 %c\n0\nR 3] /B 4 0 R /Type /Page >>", true},
      {"<< /A [1.5.2 -.5 +.5 3. 0.0 .] /B 1.25 /Type /Page >>", true},
      {"<< /A [-0 0 R +5 0 R 1234567890 0 R] /Type /Page >>", true},
      {"<< /A [2.5e3 1e5] /Type /Page >>", true},
      {"<< /A [12abc] /Type /Page >>", false},
      {"<< /A 1 0 Rx /Type /Page >>", false},       // no reference: "0" where a key belongs
      {"<< /A [1 0 Rnull] /Type /Page >>", false},  // "Rnull" is no keyword
      {"<< /A [1 0 R] >> /Type", true},             // the dictionary ends before
      {"<< /A <41 4\n2> /B (x\\)) /Type /Page >>", true},
      {"<< /T (text) >>", true},  // a wanted string
      // Declined: the full reading decides.
      {"<< /Type /Page /Length 3 >>\nstream\nabc\nendstream", false},            // a stream
      {"<< /Type /Page /A [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]] >>", false},  // nested deep
      {"<< /Type /Page /A ) >>", false},                                         // garbage as a value
      {"<< /Type /Page 12 /B 1 >>", false},                                      // garbage where a key belongs
      {"<< /Type /Page /A <4G> >>", false},                                      // a broken hex string
      {"<< /Type /Page /A (unclosed >>", false},                                 // a string to the end
      {"[/Type /Page]", false},                                                  // not a dictionary
      {"<< /Type /Page", false},                                                 // unterminated
  };
  for (const Case& c : cases) {
    expect_as_full_reading(with_object_3(c.body), c.body, c.answers);
    // The same body as a member of an object stream (where a stream cannot
    // stand), listed under a wrong index too: found by its number.
    if (std::string_view(c.body).find("stream") != std::string_view::npos) continue;
    expect_as_full_reading(in_object_stream({{3, c.body}}), c.body, c.answers);
    expect_as_full_reading(in_object_stream({{3, c.body}}, "%objstm 20: 21 3\n"), c.body, c.answers);
  }
}

// Asked for streams too, a stream's dictionary entries are answered as the
// full reading holds them, its data never looked at.
TEST(PeekEntries, AStreamsEntriesWhenAskedFor) {
  const Document doc = with_object_3("<< /Type /XObject /T (x) /Length 3 >>\nstream\nabc\nendstream");
  EXPECT_FALSE(doc.peek_entries(3, kKeys).has_value());
  const std::optional<Dictionary> peeked = doc.peek_entries(3, kKeys, true);
  ASSERT_TRUE(peeked.has_value());
  const Dictionary* full = doc.object(3)->as_dict();
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(*peeked->get("Type"), *full->get("Type"));
  EXPECT_EQ(*peeked->get("T"), *full->get("T"));
  EXPECT_EQ(peeked->len(), 2u);
}

// Handed over one at a time, the entries come in the order written, a
// repeated key once for each time, with the position of the key among
// those asked for; entries not asked for, nested ones included, never.
TEST(PeekEntries, HandsEachEntryOverInTheOrderWritten) {
  const Document doc = with_object_3("<< /T (a) /Type /Page /R << /Type /Font /T (c) >> /T (b) /Kids >>");
  std::vector<std::pair<std::size_t, Object>> handed;
  const auto take = [&handed](std::size_t key, Object value) { handed.emplace_back(key, std::move(value)); };
  ASSERT_TRUE(doc.peek_each(3, kKeys, take));
  const std::vector<std::pair<std::size_t, Object>> want = {{2, Object(PdfString::literal("a"))},
                                                            {0, Object::name("Page")},
                                                            {2, Object(PdfString::literal("b"))},
                                                            {1, Object()}};
  EXPECT_EQ(handed, want);
  // What the quick reading cannot vouch for is declined.
  EXPECT_FALSE(with_object_3("<< /Type /Page /A ) >>").peek_each(3, kKeys, take));
}

TEST(PeekEntries, DeclinesWhatTheFileDoesNotHoldAsTheTableSays) {
  // Changed in memory: the change table is the truth.
  Document changed = with_object_3("<< /Type /Page >>");
  changed.set_object(3, 0, Dictionary::from_iter({{"Type", Object::name("Pages")}}));
  EXPECT_FALSE(changed.peek_entries(3, kKeys));
  // Another object's header where the table points.
  std::string body = std::string(test::kCatalogAndPages) + "3 0 obj\n<< /Type /Page >>\nendobj\n";
  std::string file = simple_pdf(body, "/Size 5 /Root 1 0 R");
  const std::size_t at = file.find("3 0 obj");
  file.replace(at, 1, "4");
  const Document moved = load_ok(file);
  EXPECT_FALSE(moved.peek_entries(3, kKeys));
  // Missing and free numbers.
  EXPECT_FALSE(moved.peek_entries(40, kKeys));
  EXPECT_FALSE(moved.peek_entries(0, kKeys));
}

}  // namespace
}  // namespace vl::cos
