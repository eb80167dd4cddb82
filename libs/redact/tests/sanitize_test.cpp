// Sanitising end to end: a document carrying every category counted, then
// sanitised and saved in full, and read back by the peers; the category
// data that sits outside the catalog and the pages; the edge cases of the
// catalog entries.
#include "redact/sanitize.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "model/page.hpp"
#include "redaction_fixture.hpp"

namespace vl::redact::sanitize {
namespace {

namespace cn = cos::names;

// Takes only the number from id and writes generation 0, which is the generation of the catalog id
// used below as well.
std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

// Keeps the order of the scan, so each expected number below belongs to the category at the same
// place in kSanitizeCategories.
std::vector<std::uint64_t> just_counts(const std::vector<CategoryCount>& counts) {
  std::vector<std::uint64_t> out;
  for (const CategoryCount& c : counts) out.push_back(c.count);
  return out;
}

// Every place a document can hide something, each marked with a word
// ending in SECRET; "Public" and the field's value are what a reader sees.
struct EveryCategory {
  testkit::PdfBuilder b;

  // The catalog is written near the end because it refers to nearly everything made before it.
  EveryCategory() {
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const cos::ObjectId layer = b.add("<< /Type /OCG /Name (Draft) >>");
    const cos::ObjectId xmp = b.add_stream("<< /Type /Metadata /Subtype /XML >>", "<x:xmpmeta>XMPSECRET</x:xmpmeta>");
    // Referred to by the image alone, so finding it takes a look into the page's resources.
    const cos::ObjectId image_xmp = b.add_stream("<< /Type /Metadata /Subtype /XML >>", "IMAGEXMPSECRET");
    const cos::ObjectId image = b.add_stream(
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
        "/Metadata " +
            ref(image_xmp) + " >>",
        "\x80");
    const cos::ObjectId file = b.add_stream("<< /Type /EmbeddedFile >>", "FILESECRET");
    const cos::ObjectId spec = b.add("<< /Type /Filespec /F (a.txt) /EF << /F " + ref(file) + " >> >>");
    const cos::ObjectId doc_js = b.add("<< /S /JavaScript /JS (app.alert\\('OPENSECRET'\\)) >>");
    const cos::ObjectId named_js = b.add("<< /S /JavaScript /JS (NAMEDSECRET) >>");
    // The link and its script make one item. With the opening script and the named one, that gives
    // the 3 expected for links and scripts.
    const cos::ObjectId link =
        b.add("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /JavaScript /JS (LINKSECRET) >> >>");
    const cos::ObjectId note = b.add("<< /Type /Annot /Subtype /Text /Rect [20 20 30 30] /Contents (NOTESECRET) >>");
    const cos::ObjectId popup =
        b.add("<< /Type /Annot /Subtype /Popup /Rect [40 40 90 90] /Parent " + ref(note) + " >>");
    // A field that is its own widget, with no appearance stream. Its value is left unmarked
    // because it should still be readable on the page afterwards.
    const cos::ObjectId field = b.add(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Jane Roe) /DA (/Helv 10 Tf 0 g) "
        "/Rect [300 500 450 520] /F 4 >>");
    const cos::ObjectId piece = b.add("<< /App << /Private (PIECESECRET) >> >>");
    // The second line's mode 3 draws no glyphs, and q and Q keep it from the lines after it. The
    // third starts at x = -400, outside a page that begins at 0. The fourth shows only when the
    // layer behind /L1 does.
    const cos::ObjectId page = b.add_page(
        "BT /F1 12 Tf 50 700 Td (Public) Tj ET\n"
        "q BT /F1 12 Tf 3 Tr 50 650 Td (INVISIBLESECRET) Tj ET Q\n"
        "BT /F1 12 Tf -400 600 Td (OFFPAGESECRET) Tj ET\n"
        "/OC /L1 BDC BT /F1 12 Tf 50 550 Td (LAYERSECRET) Tj ET EMC\n"
        "q 10 0 0 10 50 400 cm /Im1 Do Q\n",
        "/MediaBox [0 0 612 792] /PieceInfo " + ref(piece) + " /Resources << /Font << /F1 " + ref(font) +
            " >> /XObject << /Im1 " + ref(image) + " >> /Properties << /L1 " + ref(layer) + " >> >> /Annots [" +
            ref(link) + " " + ref(note) + " " + ref(popup) + " " + ref(field) + "]");
    // Holds a number for the outline root, which its top bookmark must name before the root itself
    // can be written.
    const cos::ObjectId outlines = b.add("null");
    const cos::ObjectId child = b.add("<< /Title (CHILDSECRET) /Parent 0 0 R /Dest [" + ref(page) + " /Fit] >>");
    const cos::ObjectId top = b.add("<< /Title (BOOKMARKSECRET) /Parent " + ref(outlines) + " /First " + ref(child) +
                                    " /Last " + ref(child) + " /Count 1 /Dest [" + ref(page) + " /Fit] >>");
    // The top bookmark is the only one at its level, so it is both /First and /Last.
    b.set(outlines, testkit::cos_object("<< /Type /Outlines /First " + ref(top) + " /Last " + ref(top) + " >>"));
    // Object 2 is overwritten, not added to, so the page tree at object 1 is named again. Naming
    // the layer in both /OCGs and /OFF is what makes its section on the page hidden.
    b.set(cos::ObjectId{2, 0},
          testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /Metadata " + ref(xmp) + " /Outlines " + ref(outlines) +
                              " /PageMode /UseOutlines /OpenAction " + ref(doc_js) +
                              " /Names << /EmbeddedFiles << /Names [(a.txt) " + ref(spec) +
                              "] >> /JavaScript << /Names [(init) " + ref(named_js) + "] >> >> /AcroForm << /Fields [" +
                              ref(field) + "] /DA (/Helv 0 Tf 0 g) >> /OCProperties << /OCGs [" + ref(layer) +
                              "] /D << /OFF [" + ref(layer) + "] /Order [" + ref(layer) + "] >> >> >>"));
    const cos::ObjectId info = b.add("<< /Title (TITLESECRET) /Author (AUTHORSECRET) >>");
    // Info belongs to the trailer, so it is set there and not among the catalog's entries.
    b.file().trailer_mut().set(cn::kInfo, cos::Object(info));
  }
};

TEST(Sanitize, CategoriesByIdAndLabel) {
  ASSERT_EQ(kSanitizeCategories.size(), 9u);
  std::vector<std::string_view> ids;
  for (const SanitizeCategory c : kSanitizeCategories) {
    ids.push_back(category_id(c));
    EXPECT_EQ(category_from_id(category_id(c)), c);
  }
  // Fixes the spelling and the order of the ids; the counts in the next test rely on the order.
  EXPECT_EQ(ids,
            (std::vector<std::string_view>{"metadata", "attachments", "comments", "form-fields", "hidden-text",
                                           "hidden-layers", "bookmarks", "links-actions-scripts", "private-data"}));
  EXPECT_EQ(category_label(SanitizeCategory::Attachments), "File attachments");
  EXPECT_EQ(category_label(SanitizeCategory::Comments), "Comments and markups");
  EXPECT_EQ(category_label(SanitizeCategory::LinksActionsScripts), "Links, actions and JavaScripts");
  EXPECT_EQ(category_label(SanitizeCategory::PrivateData), "Private data of other applications");
  // No trimming, no change of case and no match on part of an id.
  for (const char* other : {"Metadata", "metadata ", "", "links"}) EXPECT_EQ(category_from_id(other), std::nullopt);
  // A missing kind of annotation falls on the side of comments and is removed with them.
  EXPECT_TRUE(is_comment_subtype(""));
  EXPECT_TRUE(is_comment_subtype("Highlight"));
  for (const char* kind : {"Link", "Widget", "Popup", "FileAttachment", "Redact", "Screen", "3D"}) {
    EXPECT_FALSE(is_comment_subtype(kind)) << kind;
  }
}

TEST(Sanitize, LeavesNoTraceOfAnyCategory) {
  // The checks on the saved file need both tools, so the whole test is skipped when one is
  // missing.
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  EveryCategory fixture;
  cos::Document document = testkit::load_or_fail<cos::Document>(fixture.b.bytes());
  // Metadata: two Info entries, the catalog's and the image's XMP. Hidden
  // text: the glyphs of INVISIBLESECRET and OFFPAGESECRET. Hidden layers:
  // the group and its section. Links: the link, the opening script and the
  // named one.
  const std::vector<CategoryCount> counts = scan_hidden_information(document);
  // Hidden text is counted in glyphs, not in strings: 15 and 13 make 28. The two bookmarks are the
  // top one and its child.
  EXPECT_EQ(just_counts(counts), (std::vector<std::uint64_t>{4, 1, 1, 1, 28, 2, 2, 3, 1}));
  const auto report = sanitize_all(document);
  ASSERT_TRUE(report.ok()) << report.error().fmt();
  // No entry is missing from the report, since no category counts 0 in this document.
  EXPECT_EQ(report.value(), counts);
  // Saving by appending would keep the old objects, with all they hold, in the file.
  EXPECT_TRUE(document.full_save_required());
  EXPECT_EQ(just_counts(scan_hidden_information(document)), std::vector<std::uint64_t>(9, 0));

  testkit::ScratchDir dir;
  const testing::Saved saved = testing::save_and_read(document, dir, "sanitized.pdf");
  EXPECT_TRUE(saved.check) << saved.check_output;
  EXPECT_EQ(saved.text.find("SECRET"), std::string::npos) << saved.text;
  // Covers what never shows as page text, such as scripts, titles of bookmarks and private data.
  EXPECT_EQ(saved.qdf.find("SECRET"), std::string::npos) << saved.qdf;
  // Shows that the page was read at all, as the searches for SECRET would also succeed on empty
  // output.
  EXPECT_NE(saved.text.find("Public"), std::string::npos) << saved.text;
  // The field is burnt into the page: its value still shows.
  EXPECT_NE(saved.text.find("Jane Roe"), std::string::npos) << saved.text;
  // Catches containers left behind without their marked contents, such as a form with no fields or
  // a popup whose note is gone.
  for (const char* key : {"/AcroForm", "/Widget", "/EmbeddedFile", "/PageMode", "/Popup"}) {
    EXPECT_EQ(saved.qdf.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace vl::redact::sanitize
