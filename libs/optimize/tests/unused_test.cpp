/*
 * Tests the step that drops XObjects a page lists but never names, calling remove_unused_xobjects
 * directly instead of through the whole optimizer. page_listing_two builds the usual input,
 * remove_unused runs the step without cancelling, and listed reads back the names that are left.
 * The cases show a step that leans towards keeping: a name found anywhere in the data saves its
 * XObject, and a stream that can't be read stops the removal altogether. The last test cancels the
 * scan midway and expects the page unchanged.
 */
#include "optimize/unused.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annot/addressing.hpp"
#include "base/read_only_bytes.hpp"
#include "fixtures.hpp"

namespace vl::optimize {
namespace {

// Uses EXPECT because ASSERT can't be used in a function that returns a value. If the step fails,
// the failure is recorded and 0 is returned, so a test expecting 0 still fails.
std::uint64_t remove_unused(cos::Document& document) {
  const auto pages = annot::page_ids(document).value();
  auto removed = unused::remove_unused_xobjects(document, pages, [](const OptimizeProgress&) { return true; });
  EXPECT_TRUE(removed.ok());
  return removed.value_or(0);
}

// A page listing /Im1 (an image) and /Fm1 (a form), whose content is given.
cos::Document page_listing_two(const std::string& content, const std::string& content_dict = "<< >>") {
  // The form's own data names no XObject, so what is kept depends on the page content alone.
  // content_dict lets a test give the content stream filters or keys that its data doesn't match.
  testkit::PdfBuilder builder;
  const cos::ObjectId image = test::add_image(builder, 4, 4, 1);
  const cos::ObjectId form = builder.add_stream("<< /Subtype /Form /BBox [0 0 1 1] >>", "0 0 m");
  const cos::ObjectId contents = builder.add_stream(content_dict, content);
  test::set_contents(builder, builder.add_page("", test::xobject_resources({{"Im1", image}, {"Fm1", form}})), contents);
  return test::reload(builder);
}

// Reads the first page only and expects /Resources and /XObject to exist, so the step must leave
// an emptied /XObject dictionary in place for this to work.
std::vector<std::string> listed(const cos::Document& document) {
  const auto pages = annot::page_ids(document).value();
  const cos::Dictionary* page = document.object(pages[0].number)->as_dict();
  std::vector<std::string> names;
  for (const auto& [key, value] : *page->get_dict("Resources")->get_dict("XObject")) {
    names.emplace_back(base::as_chars(key));
  }
  return names;
}

// Names are matched in the raw decoded bytes. That keeps too much, as with a name inside a string,
// but never misses a use. A name still has to match in full once its # escapes are resolved:
// /Im#31 is /Im1, while /Im10 does not save /Im1.
TEST(UnusedXObjectsTest, NamesAreFoundAnywhereInStreamDataWithoutTokenising) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"neither drawn", "0 0 m", {}},
      {"one drawn", "/Fm1 Do", {"Fm1"}},
      {"a name in a string counts", "(/Im1) Tj /Fm1 Do", {"Im1", "Fm1"}},
      {"#31 stands for 1", "/Im#31 Do", {"Im1"}},
      {"names back to back", "/Fm1/Im1", {"Im1", "Fm1"}},
      {"a longer name is another name", "/Im10 Do", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::Document document = page_listing_two(c.content);
    const std::uint64_t removed = remove_unused(document);
    std::vector<std::string> kept = listed(document);
    std::vector<std::string> expected = c.kept;
    // Both lists are sorted because the order of the dictionary's entries is not what is tested.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    // The page lists two XObjects, so keeping one means one removal, and keeping none means two.
    EXPECT_EQ(removed, 2 - expected.size());
  }
}

TEST(UnusedXObjectsTest, AnyStreamThatCannotBeReadWithCertaintyStopsTheStep) {
  // The content names neither XObject, so a step that ignored the unreadable stream would remove
  // both. In each case the drawing commands can't be known for sure: for instance, one parameter
  // dictionary beside two filters doesn't tell which filter it belongs to.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"external data", "<< /F (other.bin) >>"},
      {"a filter that fails", "<< /Filter /NoSuchDecode >>"},
      {"two filters with one parameter dictionary", "<< /Filter [/FlateDecode /ASCII85Decode] /DecodeParms << >> >>"},
      {"a DCT stream that is no image", "<< /Filter /DCTDecode >>"},
  };
  for (const auto& [what, dict] : cases) {
    SCOPED_TRACE(what);
    cos::Document document = page_listing_two("0 0 m", dict);
    // Stopping is not an error: remove_unused also expects success, with a count of 0.
    EXPECT_EQ(remove_unused(document), 0u);
    EXPECT_EQ(listed(document).size(), 2u);
  }
}

// Neither page draws /Im1, yet it stays, because both refer to the same resources object and a
// removal made for one page would change the other. The second half does the same for a page
// without /Type.
TEST(UnusedXObjectsTest, SharedResourcesAndPagesWithoutTypeAreLeftAlone) {
  testkit::PdfBuilder builder;
  const cos::ObjectId image = test::add_image(builder, 4, 4, 1);
  const cos::ObjectId resources = builder.add("<< /XObject << /Im1 " + std::to_string(image.number) + " 0 R >> >>");
  const std::string shared = "/Resources " + std::to_string(resources.number) + " 0 R";
  builder.add_page("0 0 m", shared);
  builder.add_page("0 0 m", shared);
  cos::Document document = test::reload(builder);
  EXPECT_EQ(remove_unused(document), 0u);

  testkit::PdfBuilder untyped;
  const cos::ObjectId lone = test::add_image(untyped, 4, 4, 1);
  const cos::ObjectId contents = untyped.add_stream("<< >>", "0 0 m");
  // The page dictionary is written by hand so that it has no /Type; its resources are its own, so
  // sharing can't be the reason they are kept.
  const cos::ObjectId page =
      untyped.add("<< /Parent 1 0 R /MediaBox [0 0 10 10] /Contents " + std::to_string(contents.number) + " 0 R " +
                  test::xobject_resources({{"Im1", lone}}) + " >>");
  // Object 1 is the page tree root that the page names as /Parent. Replacing it makes the untyped
  // page the only one in the tree.
  untyped.set(cos::ObjectId{1, 0},
              testkit::cos_object("<< /Type /Pages /Count 1 /Kids [" + std::to_string(page.number) + " 0 R] >>"));
  cos::SaveOptions options;
  cos::Document untyped_document = testkit::load_or_fail<cos::Document>(
      std::make_shared<const base::ReadOnlyBytes>(untyped.file().save(options)->bytes));
  EXPECT_EQ(remove_unused(untyped_document), 0u);
}

TEST(UnusedXObjectsTest, CancelDuringTheScanRemovesNothing) {
  // Over 64 MiB of decoded content so that the scan asks once.
  const base::ByteVec big(std::size_t{65} << 20, '0');
  testkit::PdfBuilder builder;
  const cos::ObjectId image = test::add_image(builder, 4, 4, 1);
  // Compression keeps the file small, but it is the decoded size that counts: 65 MiB is just over
  // the 64 MiB after which the scan asks. The data is all zeros digits, so it holds no name.
  const cos::ObjectId contents = builder.add(cos::Object(cos::Stream::new_compressed(cos::Dictionary(), big)));
  test::set_contents(builder, builder.add_page("", test::xobject_resources({{"Im1", image}})), contents);
  cos::Document document = test::reload(builder);
  const auto pages = annot::page_ids(document).value();
  int asked = 0;
  auto result = unused::remove_unused_xobjects(document, pages, [&](const OptimizeProgress& p) {
    EXPECT_TRUE(std::holds_alternative<progress::CleaningUp>(p));
    ++asked;
    // The first refusal must end the scan, which is why the count below has to be exactly 1.
    return false;
  });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().fmt(), "the optimization was cancelled");
  EXPECT_EQ(asked, 1);
  // /Im1 is still listed although the content never names it, so nothing is removed before the
  // scan has finished.
  EXPECT_EQ(listed(document).size(), 1u);
}

}  // namespace
}  // namespace vl::optimize
