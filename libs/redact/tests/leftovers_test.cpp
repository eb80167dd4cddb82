// After applying, the words cut from the page are looked for where page
// content does not reach; each place is reported with the category that
// removes it, and nothing there is changed.
#include "redact/leftovers.hpp"

#include <gtest/gtest.h>

#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "redaction_fixture.hpp"

namespace vl::redact {
namespace {

std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

TEST(Leftovers, SearchWordsOfTheCutText) {
  // Words split at plain spaces and lose the punctuation at their ends, and the single letter "a"
  // is dropped. The no-break space doesn't split, so "SECRET" stays joined to "ok" and is no
  // repeat of "Secret".
  EXPECT_EQ(search_words("  Secret, plan: a SECRET\u00a0ok  Übergröße."),
            (std::vector<std::string>{"Secret", "plan", "SECRET\u00a0ok", "Übergröße"}));
  EXPECT_TRUE(search_words(" a b: ").empty());
}

// The word under the mark hides in every other place a document has.
TEST(Leftovers, EveryPlaceOutsideThePageIsReported) {
  testkit::PdfBuilder b;
  const cos::ObjectId font = b.add(testing::kHelvetica);
  // Covers "Secret", which starts at (50, 100), but not "kept" 40 points lower, so "Secret" is the
  // word to look for. Both notes below lie outside the mark and must survive it.
  const cos::ObjectId mark = b.add(testing::mark(45, 95, 110, 115));
  const cos::ObjectId note = b.add("<< /Type /Annot /Subtype /Text /Rect [150 150 170 170] /Contents (the secret) >>");
  const cos::ObjectId plain = b.add("<< /Type /Annot /Subtype /Text /Rect [150 10 170 30] /Contents (nothing) >>");
  const cos::ObjectId page = b.add_page("BT /F1 12 Tf 50 100 Td (Secret) Tj 0 -40 Td (kept) Tj ET",
                                        "/MediaBox [0 0 200 200] /Resources << /Font << /F1 " + ref(font) +
                                            " >> >> /Annots [" + ref(mark) + " " + ref(note) + " " + ref(plain) + "]");
  // The title here and the one in the Info dictionary make up the two hits for "document title".
  // The keywords here don't hold the word, so that count comes from Info alone.
  const cos::ObjectId xmp = b.add_stream(
      "<< /Type /Metadata /Subtype /XML >>",
      "<x:xmpmeta><rdf:RDF><rdf:Description pdf:Keywords=\"open\"><dc:title><rdf:Alt><rdf:li>A SECRET &amp; more"
      "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>");
  // The contents don't match, but this file is attached as secret.txt and counts by its name. The
  // next one counts by its contents, and the third by neither, which gives 2.
  const cos::ObjectId named = b.add_stream("<< /Type /EmbeddedFile >>", "harmless");
  const cos::ObjectId inside = b.add_stream("<< /Type /EmbeddedFile >>", "the SECRET inside");
  const cos::ObjectId clean = b.add_stream("<< /Type /EmbeddedFile >>", "nothing here");
  // The padding alone is one past the limit, so the script must be listed as not searched, even
  // though the word stands at its end.
  const cos::ObjectId big_script = b.add_stream("<< >>", std::string(kMaxScriptSearched + 1, ' ') + "SECRET");
  // A placeholder that reserves the object number: the items need it for /Parent, while the
  // outline dictionary needs the items' numbers and is set after them. The items are added last to
  // first because /Next must name one that exists.
  const cos::ObjectId outlines = b.add("null");
  const cos::ObjectId third = b.add("<< /Title (Appendix) /Parent " + ref(outlines) + " >>");
  const cos::ObjectId second =
      b.add("<< /Title (More SECRETS) /Parent " + ref(outlines) + " /Next " + ref(third) + " >>");
  // A hex string with a UTF-16 byte order mark, so the title has to be decoded before it is
  // compared. The second title has the word inside a longer one, which counts too; "Appendix"
  // doesn't, leaving 2.
  const cos::ObjectId first =
      b.add("<< /Title <FEFF0053006500630072006500740073> /Parent " + ref(outlines) + " /Next " + ref(second) + " >>");
  b.set(outlines, testkit::cos_object("<< /Type /Outlines /First " + ref(first) + " /Last " + ref(third) + " >>"));
  const std::string files = "/EmbeddedFiles << /Names [(secret.txt) << /Type /Filespec /F (secret.txt) /EF << /F " +
                            ref(named) + " >> >> (b.txt) << /Type /Filespec /F (b.txt) /EF << /F " + ref(inside) +
                            " >> >> (c.txt) << /Type /Filespec /F (c.txt) /EF << /F " + ref(clean) + " >> >>] >>";
  const std::string scripts =
      "/JavaScript << /Names [(alert) << /S /JavaScript /JS (app.alert\\('secret'\\)) >> (big) "
      "<< /S /JavaScript /JS " +
      ref(big_script) + " >>] >>";
  // Replaces the catalog, object 2, so /Pages has to be named again or the page tree would be
  // lost.
  b.set(cos::ObjectId{2, 0},
        testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /Metadata " + ref(xmp) + " /Outlines " + ref(outlines) +
                            " /Names << " + files + " " + scripts + " >> >>"));
  const cos::ObjectId info = b.add("<< /Title (Secret plan) /Author (Ann) /Keywords (SECRET; open) /Producer (x) >>");
  b.file().trailer_mut().set(cos::names::kInfo, cos::Object(info));
  cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
  (void)page;

  const auto applied = apply_redactions(document, std::nullopt);
  ASSERT_TRUE(applied.ok()) << applied.error().fmt();
  // Place, removing category and number of hits. Vectors compare in order, so the sequence of
  // places is checked as well.
  const std::vector<LeftoverPlace> expected = {
      {"document title", "metadata", 2},
      {"document keywords", "metadata", 1},
      {"bookmarks", "bookmarks", 2},
      {"attachments", "attachments", 2},
      {"document JavaScript", "links-actions-scripts", 1},
      {"comments", "comments", 1},
  };
  EXPECT_EQ(applied->leftovers.places, expected);
  EXPECT_EQ(applied->leftovers.not_searched,
            std::vector<std::string>{"document JavaScript \"big\" (over 256 KB or unreadable)"});
  // Two places share the metadata category, yet the advice names it once. What couldn't be
  // searched gets a note of its own, so it isn't taken for free of the word.
  EXPECT_EQ(leftover_notes(applied->leftovers),
            (std::vector<std::string>{
                "the marked text still appears in: document title (2), document keywords (1), bookmarks (2), "
                "attachments (2), document JavaScript (1), comments (1); doc_remove_hidden with metadata, bookmarks, "
                "attachments, links-actions-scripts, comments removes them",
                "not searched for the marked text: document JavaScript \"big\" (over 256 KB or unreadable)"}));
  // Nothing outside the page was touched.
  const cos::Resolved<cos::Dictionary> kept_info =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(document.trailer()), cos::names::kInfo);
  ASSERT_TRUE(kept_info);
  EXPECT_EQ(cos::resolve(document, kept_info, cos::names::kTitle)->as_string()->to_text(), "Secret plan");

  // Words found nowhere: no place to name.
  EXPECT_TRUE(find_leftovers(document, std::vector<std::string>{"unrelated"}).places.empty());
}

}  // namespace
}  // namespace vl::redact
