#include "organize/info.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_document.hpp"
#include "testkit/hex.hpp"

namespace vl::organize {
namespace {

using test::load_objects;
using test::obj;

cos::Document info_document(const std::string& info, const std::string& objects = "") {
  return load_objects(test::pages_objects(1) + objects, "/Root 1 0 R" + (info.empty() ? "" : " /Info " + info));
}

TEST(InfoText, ReadsTextStringsOnly) {
  struct Case {
    std::string info;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {"10 0 R", "\xC3\xA9t\xC3\xA9"},        // UTF-16BE with its mark
      {"<< /Title (Plain) >>", "Plain"},      // written into the trailer
      {"<< /Title 11 0 R >>", "Referenced"},  // followed
      {"<< /Title 5 >>", std::nullopt},
      {"<< /Author (x) >>", std::nullopt},
      {"12 0 R", std::nullopt},  // not a dictionary
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const cos::Document doc =
        info_document(c.info, obj(10, "<< /Title <FEFF00E9007400E9> >>") + obj(11, "(Referenced)") + obj(12, "[]"));
    EXPECT_EQ(info_text(doc, "Title"), c.title) << c.info;
  }
}

TEST(InfoText, SetsTrimmedTextOrRemoves) {
  cos::Document doc = info_document("10 0 R", obj(10, "<< /Producer (p) /Author (a) >>"));
  ASSERT_TRUE(set_info_text(doc, "Title", "  R\xC3\xA9sum\xC3\xA9\t").ok());
  ASSERT_TRUE(set_info_text(doc, "Author", " \t ").ok());
  // Non-ASCII text as UTF-16BE with its mark, appended after the entries kept.
  EXPECT_EQ(testkit::to_hex(doc.object(10)->as_dict()->get("Title")->as_string()->bytes),
            "feff005200e90073007500"
            "6d00e9");
  std::string keys;
  for (const auto& [key, value] : *doc.object(10)->as_dict()) keys += std::string(key.begin(), key.end()) + " ";
  EXPECT_EQ(keys, "Producer Title ");
  EXPECT_EQ(info_text(doc, "Title"), "R\xC3\xA9sum\xC3\xA9");
  EXPECT_EQ(info_text(doc, "Author"), std::nullopt);

  // Without /Info a removal changes nothing.
  cos::Document bare = info_document("");
  ASSERT_TRUE(set_info_text(bare, "Author", "   ").ok());
  EXPECT_FALSE(bare.has_changes());
  EXPECT_EQ(bare.trailer().get("Info"), nullptr);

  // An /Info written into the trailer moves into an object of its own.
  cos::Document direct = info_document("<< /Creator (c) >>");
  ASSERT_TRUE(set_info_text(direct, "Title", "T").ok());
  const auto id = direct.trailer().get_reference("Info");
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(test::text_of(direct, id->number), "<</Creator (c)/Title (T)>>");
}

// A standard entry is written under its own spelling however the key is
// cased, replacing the entry it names; other keys stay as given.
TEST(InfoText, StandardKeysAreMatchedWithoutRegardToCase) {
  const struct {
    const char* key;
    const char* written;
  } cases[] = {
      {"title", "Title"},
      {"TITLE", "Title"},
      {"Title", "Title"},
      {"moddate", "ModDate"},
      {"creationDATE", "CreationDate"},
      {"keywords", "Keywords"},
      {"Company", "Company"},
      {"company", "company"},
      {"Titles", "Titles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    cos::Document doc = info_document("10 0 R", obj(10, "<< /Title (Old) >>"));
    ASSERT_TRUE(set_info_text(doc, c.key, "New").ok());
    const cos::Dictionary& info = *doc.object(10)->as_dict();
    ASSERT_NE(info.get(c.written), nullptr);
    EXPECT_EQ(info.get(c.written)->as_string()->to_text(), "New");
    // Only the one entry: no second, differently cased copy.
    EXPECT_EQ(info.len(), std::string_view(c.written) == "Title" ? 1u : 2u);
  }
}

}  // namespace
}  // namespace vl::organize
