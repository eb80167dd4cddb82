// The file-layer structure source: objects as read, refusal of repaired
// files, lookups by generation, the page-tree walk and page fonts.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "inspect_test_support.hpp"
#include "structure/cos_source.hpp"

namespace vl::render::structure {
namespace {

using cos::Object;
using cos::ObjectId;
using test::obj;

std::unique_ptr<CosSource> open_source(std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  auto source = CosSource::open(test::pdf(objects, trailer), std::nullopt);
  if (!source.ok()) {
    ADD_FAILURE() << source.error();
    return nullptr;
  }
  return std::move(source).value();
}

TEST(CosSource, ReadsObjectsAsTheFileLayerHoldsThem) {
  auto source = open_source(test::document("") + obj(10, "<< /R 0.1 /N /Name#20X /I -7 >>") +
                            obj(11, "<< /Length 999 /Filter /FlateDecode >>\nstream\n0123456789\nendstream"));
  ASSERT_TRUE(source);
  auto dict = source->get_dictionary(ObjectId{10, 0});
  ASSERT_TRUE(dict.ok());
  const cos::Dictionary& d = *dict.value();
  EXPECT_EQ(d.get_f64("R"), 0.1);  // kept in double precision
  EXPECT_EQ(base::as_chars(*d.get_name("N")), "Name X");
  EXPECT_EQ(d.get_i64("I"), -7);

  // The stream keeps the bytes the file holds, still encoded; asked again,
  // the same object comes back.
  auto stream = source->get_object(ObjectId{11, 0});
  ASSERT_TRUE(stream.ok());
  EXPECT_EQ(base::as_chars(stream.value()->as_stream()->data.bytes()), "0123456789");
  EXPECT_EQ(source->get_object(ObjectId{11, 0}).value(), stream.value());
  // A stream is no dictionary object.
  EXPECT_FALSE(source->get_dictionary(ObjectId{11, 0}).ok());
  EXPECT_FALSE(source->had_unreadable_objects());
}

// What the file layer reads is handed out as it is, however deep; what it
// cannot read marks the source, so that the inspection goes to the tolerant
// reader.
TEST(CosSource, ObjectsTheFileLayerCannotReadMarkTheSource) {
  struct Case {
    std::string body;
    bool readable;
  };
  const Case cases[] = {
      {std::string(101, '[') + std::string(101, ']'), true},  // deeper than any limit of the inspection
      {"<< /A 1", false},                                     // endobj before the dictionary ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto source = open_source(test::document("") + obj(10, c.body));
    ASSERT_TRUE(source);
    auto object = source->get_object(ObjectId{10, 0});
    EXPECT_EQ(object.ok(), c.readable);
    if (!c.readable) {
      EXPECT_EQ(object.error().kind(), murrelet::Error::Kind::ObjectNotFound);
    }
    EXPECT_EQ(source->had_unreadable_objects(), !c.readable);
  }
}

TEST(CosSource, AnotherGenerationIsNotFoundAndNotUnreadable) {
  auto source = open_source(test::document("") + obj(12, "<< /A 1 >>"));
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->get_object(ObjectId{12, 1}).ok());
  EXPECT_FALSE(source->get_object(ObjectId{99, 0}).ok());
  EXPECT_TRUE(source->get_object(ObjectId{12, 0}).ok());
  EXPECT_FALSE(source->had_unreadable_objects());
}

TEST(CosSource, NumbersFarPastTheCountAreFoundAsNearOnesAre) {
  // Six objects: 1 to 5 and one numbered far past them.
  auto source = open_source(test::document("") + obj(4, "<< /A 1 >>") + obj(5, "<< /A 2 >>") + obj(60, "<< /A 3 >>"));
  ASSERT_TRUE(source);
  struct Case {
    ObjectId id;
    bool found;
  };
  const Case cases[] = {{{4, 0}, true},   {{5, 0}, true},   {{60, 0}, true},  {{7, 0}, false},
                        {{30, 0}, false}, {{61, 0}, false}, {{60, 1}, false}, {{4, 1}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(source->get_object(c.id).ok(), c.found) << c.id.number << " " << c.id.generation;
    static constexpr std::string_view kKeys[] = {"A"};
    EXPECT_EQ(source->get_entries(c.id, kKeys).ok(), c.found) << c.id.number << " " << c.id.generation;
  }
  EXPECT_FALSE(source->had_unreadable_objects());
}

TEST(CosSource, DereferenceReportsTheLastReferenceFollowed) {
  auto source = open_source(test::document("") + obj(5, "6 0 R") + obj(6, "<< /Kind /Target >>"));
  ASSERT_TRUE(source);
  auto reached = source->dereference(Object(ObjectId{5, 0}));
  ASSERT_TRUE(reached.ok());
  EXPECT_EQ(reached.value().first, (ObjectId{6, 0}));
  EXPECT_TRUE(plain_dictionary(*reached.value().second));
  // A value that is no reference comes back as it is.
  const Object direct(3);
  EXPECT_FALSE(source->dereference(direct).value().first);
}

TEST(CosSource, ReferenceChainsStopAtTheStepLimit) {
  // Objects 10..10+n-1 each refer to the next; the last is an integer.
  const auto chain = [](int n) {
    std::string objects = test::document("");
    for (int i = 0; i < n; ++i) objects += obj(10 + i, std::to_string(11 + i) + " 0 R");
    return objects + obj(10 + n, "42");
  };
  // 127 references in all (the one passed in and 126 stored) resolve; 128 do not.
  auto resolves = open_source(chain(126));
  ASSERT_TRUE(resolves);
  EXPECT_TRUE(resolves->dereference(Object(ObjectId{10, 0})).ok());
  auto too_long = open_source(chain(127));
  ASSERT_TRUE(too_long);
  auto failed = too_long->dereference(Object(ObjectId{10, 0}));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), murrelet::Error::Kind::ReferenceLimit);
}

TEST(CosSource, RefusesFilesThatNeededRepair) {
  // The startxref offset points nowhere, so the file layer rebuilds it.
  std::string text = "%PDF-1.7\n" + test::document("") +
                     "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R >>\n"
                     "startxref\n99999\n%%EOF\n";
  auto source = CosSource::open(testkit::raw_bytes(text), std::nullopt);
  ASSERT_FALSE(source.ok());
  EXPECT_EQ(source.error(), "the structure requires compatibility repair");
}

TEST(CosSource, PageTreeListsEachPageOnceInDocumentOrder) {
  // Kids list page 4 twice, the tree's own root again, and a direct page.
  auto source = open_source(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                            obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 4 0 R 2 0 R << /Type /Page >> 5 0 R] >>") +
                            obj(3, "<< /Type /Page /Parent 2 0 R >>") + obj(4, "<< /Type /Pages /Kids [6 0 R] >>") +
                            obj(5, "<< /Type /Page /Parent 2 0 R >>") + obj(6, "<< /Type /Page /Parent 4 0 R >>") +
                            obj(7, "<< /Type /Pagex >>"));
  ASSERT_TRUE(source);
  const PageMap pages = source->get_pages();
  const PageMap expected{{1, ObjectId{3, 0}}, {2, ObjectId{6, 0}}, {3, ObjectId{5, 0}}};
  EXPECT_EQ(pages, expected);
}

TEST(CosSource, PageFontsPreferTheNearestDefinition) {
  auto source = open_source(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      // The root's resources are referenced; the middle node's are direct.
      obj(2, "<< /Type /Pages /Kids [3 0 R] /Resources 20 0 R >>") +
      obj(3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Resources << /Font << /F3 12 0 R >> >> >>") +
      obj(4, "<< /Type /Page /Parent 3 0 R /Resources << /Font << /F1 10 0 R >> >> >>") +
      obj(10, "<< /Type /Font /BaseFont /PageOwn >>") + obj(11, "<< /Type /Font /BaseFont /FromRoot >>") +
      obj(12, "<< /Type /Font /BaseFont /FromMiddle >>") + obj(20, "<< /Font << /F1 11 0 R /F2 11 0 R >> >>"));
  ASSERT_TRUE(source);
  auto fonts = source->get_page_fonts(ObjectId{4, 0});
  ASSERT_TRUE(fonts.ok());
  ASSERT_EQ(fonts.value().size(), 2u);  // F3 sits in direct resources of an ancestor
  EXPECT_EQ(base::as_chars(*fonts.value().at(base::to_vec("F1"))->get_name("BaseFont")), "PageOwn");
  EXPECT_EQ(base::as_chars(*fonts.value().at(base::to_vec("F2"))->get_name("BaseFont")), "FromRoot");
}

// Fonts written inside the page itself are handed out from the source's own
// copy of the page (they outlive the quick reading of its entries), fonts
// by reference from the source's objects.
TEST(CosSource, PageFontsWrittenInsideThePageStayReadable) {
  auto source = open_source(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] >>") +
      obj(3,
          "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 << /Type /Font /BaseFont /Inline >> "
          "/F2 10 0 R >> >> >>") +
      obj(4, "<< /Type /Page /Resources << /Font 11 0 R >> >>") + obj(10, "<< /Type /Font /BaseFont /Referenced >>") +
      obj(11, "<< /F3 << /Type /Font /BaseFont /InAFontDictionary >> >>"));
  ASSERT_TRUE(source);
  const auto inline_fonts = source->get_page_fonts(ObjectId{3, 0});
  const auto listed_fonts = source->get_page_fonts(ObjectId{4, 0});
  ASSERT_TRUE(inline_fonts.ok());
  ASSERT_TRUE(listed_fonts.ok());
  ASSERT_EQ(inline_fonts.value().size(), 2u);
  EXPECT_EQ(base::as_chars(*inline_fonts.value().at(base::to_vec("F1"))->get_name("BaseFont")), "Inline");
  EXPECT_EQ(base::as_chars(*inline_fonts.value().at(base::to_vec("F2"))->get_name("BaseFont")), "Referenced");
  ASSERT_EQ(listed_fonts.value().size(), 1u);
  EXPECT_EQ(base::as_chars(*listed_fonts.value().at(base::to_vec("F3"))->get_name("BaseFont")), "InAFontDictionary");
}

// A few entries of a dictionary, read quickly where the file layer vouches
// for it, are get_dictionary's; what get_dictionary refuses they refuse.
// Handed over one at a time, the last value of each key is the entry's,
// also where the quick reading gives up part way (object 15) and the full
// reading hands the entries over again.
TEST(CosSource, EntriesAreTheDictionarysEntries) {
  auto source = open_source(test::document("") + obj(10, "<< /A 1 /B [1 2] /C << /D 3 >> /A 4 >>") + obj(11, "12 0 R") +
                            obj(12, "<< /B (text) >>") + obj(13, "<< /B 1 /Length 3 >>\nstream\nabc\nendstream") +
                            obj(15, "<< /A 5 /Z [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]] /B 6 >>"));
  ASSERT_TRUE(source);
  static constexpr std::string_view kKeys[] = {"A", "B", "Missing"};
  for (const std::uint32_t number : {10u, 11u, 12u, 13u, 14u, 15u}) {
    const ObjectId id{number, 0};
    const auto entries = source->get_entries(id, kKeys);
    std::array<std::optional<Object>, std::size(kKeys)> handed;
    const bool each = source->each_entry(id, kKeys, [&handed](std::size_t key, Object value) { handed[key] = value; });
    const auto whole = source->get_dictionary(id);
    ASSERT_EQ(entries.ok(), whole.ok()) << number;
    ASSERT_EQ(each, whole.ok()) << number;
    if (!whole.ok()) {
      EXPECT_EQ(entries.error(), whole.error()) << number;
      continue;
    }
    for (std::size_t key = 0; key < std::size(kKeys); ++key) {
      const Object* got = entries.value().get(kKeys[key]);
      const Object* want = whole.value()->get(kKeys[key]);
      const std::optional<Object> wanted = want ? std::optional(*want) : std::nullopt;
      EXPECT_EQ(got ? std::optional(*got) : std::nullopt, wanted) << number << " " << kKeys[key];
      EXPECT_EQ(handed[key], wanted) << number << " " << kKeys[key];
    }
  }
  EXPECT_FALSE(source->get_entries(ObjectId{10, 1}, kKeys).ok());  // another generation
}

TEST(CosSource, ParentLoopFailsNamingThePage) {
  auto source =
      open_source(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                  obj(2, "<< /Type /Pages /Kids [3 0 R] /Parent 3 0 R >>") + obj(3, "<< /Type /Page /Parent 2 0 R >>"));
  ASSERT_TRUE(source);
  auto fonts = source->get_page_fonts(ObjectId{3, 0});
  ASSERT_FALSE(fonts.ok());
  EXPECT_EQ(fonts.error(), murrelet::Error::reference_cycle(murrelet::ObjectId{3, 0}));
}

// Threads asking for the same objects at once each get the one object read,
// and what is not there fails for every one of them.
TEST(CosSource, ObjectsAskedForAtOnceAreReadOnce) {
  constexpr std::uint32_t kObjects = 40;
  std::string objects = test::document("");
  for (std::uint32_t n = 10; n < 10 + kObjects; ++n) objects += obj(n, "<< /N " + std::to_string(n) + " >>");
  auto source = open_source(objects);
  ASSERT_TRUE(source);
  constexpr std::size_t kThreads = 8;
  std::vector<std::vector<const Object*>> seen(kThreads);
  std::vector<std::size_t> missing(kThreads, 0);
  {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (std::uint32_t n = 10; n < 10 + kObjects; ++n) {
          auto object = source->get_object(ObjectId{n, 0});
          seen[t].push_back(object.ok() ? object.value() : nullptr);
          if (!source->get_object(ObjectId{n, 1}).ok()) ++missing[t];  // another generation
        }
        if (!source->get_object(ObjectId{10 + kObjects, 0}).ok()) ++missing[t];  // no such object
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (std::size_t t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), kObjects);
    EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    EXPECT_EQ(missing[t], kObjects + 1) << "thread " << t;
  }
  for (std::uint32_t i = 0; i < kObjects; ++i) {
    ASSERT_TRUE(seen[0][i]);
    EXPECT_EQ(seen[0][i]->as_dict()->get_i64("N"), std::int64_t{10 + i});
  }
  EXPECT_FALSE(source->had_unreadable_objects());
}

}  // namespace
}  // namespace vl::render::structure
