// Sanitising end to end: a document carrying every category counted, then
// sanitised and saved in full, and read back by the peers; the category
// data that sits outside the catalog and the pages; the edge cases of the
// catalog entries.
#include "redact/sanitize.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "redaction_fixture.hpp"

namespace vl::redact::sanitize {
namespace {

namespace cn = cos::names;

// The generation is written as 0 whatever id holds, so this fits only objects of generation 0. An
// id numbered 7 gives "7 0 R".
std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

// Drops the category and keeps the order, so the expected lists below are read by position:
// metadata, attachments, comments, form fields, hidden text, hidden layers, bookmarks, links and
// scripts, private data.
std::vector<std::uint64_t> just_counts(const std::vector<CategoryCount>& counts) {
  std::vector<std::uint64_t> out;
  for (const CategoryCount& c : counts) out.push_back(c.count);
  return out;
}

// Every place a document can hide something, each marked with a word
// ending in SECRET; "Public" and the field's value are what a reader sees.
struct EveryCategory {
  testkit::PdfBuilder b;

  // Objects are added before whatever refers to them, because ref() needs a number that exists.
  // Where two objects point at each other, one is first added as null and filled in later with
  // set().
  EveryCategory() {
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const cos::ObjectId layer = b.add("<< /Type /OCG /Name (Draft) >>");
    const cos::ObjectId xmp = b.add_stream("<< /Type /Metadata /Subtype /XML >>", "<x:xmpmeta>XMPSECRET</x:xmpmeta>");
    // This packet hangs from the image's dictionary and not from the catalog, so a scan that
    // looked at the catalog alone would count one metadata item too few.
    const cos::ObjectId image_xmp = b.add_stream("<< /Type /Metadata /Subtype /XML >>", "IMAGEXMPSECRET");
    // One pixel of 8-bit gray needs exactly one byte of data, here 0x80.
    const cos::ObjectId image = b.add_stream(
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
        "/Metadata " +
            ref(image_xmp) + " >>",
        "\x80");
    const cos::ObjectId file = b.add_stream("<< /Type /EmbeddedFile >>", "FILESECRET");
    const cos::ObjectId spec = b.add("<< /Type /Filespec /F (a.txt) /EF << /F " + ref(file) + " >> >>");
    // The doubled backslashes leave \( and \) in the PDF string, so the script's own parentheses
    // don't act as its delimiters.
    const cos::ObjectId doc_js = b.add("<< /S /JavaScript /JS (app.alert\\('OPENSECRET'\\)) >>");
    const cos::ObjectId named_js = b.add("<< /S /JavaScript /JS (NAMEDSECRET) >>");
    // The annotation and the script in its /A count as one item together, not as a link and a
    // script.
    const cos::ObjectId link =
        b.add("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /JavaScript /JS (LINKSECRET) >> >>");
    const cos::ObjectId note = b.add("<< /Type /Annot /Subtype /Text /Rect [20 20 30 30] /Contents (NOTESECRET) >>");
    // The popup belongs to the note through /Parent. The expected count of comments is 1, so it
    // isn't counted as a comment of its own, yet it must be gone from the saved file with the
    // note.
    const cos::ObjectId popup =
        b.add("<< /Type /Annot /Subtype /Popup /Rect [40 40 90 90] /Parent " + ref(note) + " >>");
    // Field and widget share one dictionary, and there is no /AP: the value has to be drawn from
    // /V and /DA when the field is burnt into the page. The value carries no SECRET because it
    // must survive.
    const cos::ObjectId field = b.add(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Jane Roe) /DA (/Helv 10 Tf 0 g) "
        "/Rect [300 500 450 520] /F 4 >>");
    const cos::ObjectId piece = b.add("<< /App << /Private (PIECESECRET) >> >>");
    // One line of content for each case: plain text; text in rendering mode 3, which paints
    // nothing, inside q and Q so that the mode doesn't reach the next line; text that starts 400
    // points left of the page and ends before its edge; a marked section tied to the layer by /L1;
    // and the image that carries its own XMP.
    const cos::ObjectId page = b.add_page(
        "BT /F1 12 Tf 50 700 Td (Public) Tj ET\n"
        "q BT /F1 12 Tf 3 Tr 50 650 Td (INVISIBLESECRET) Tj ET Q\n"
        "BT /F1 12 Tf -400 600 Td (OFFPAGESECRET) Tj ET\n"
        "/OC /L1 BDC BT /F1 12 Tf 50 550 Td (LAYERSECRET) Tj ET EMC\n"
        "q 10 0 0 10 50 400 cm /Im1 Do Q\n",
        "/MediaBox [0 0 612 792] /PieceInfo " + ref(piece) + " /Resources << /Font << /F1 " + ref(font) +
            " >> /XObject << /Im1 " + ref(image) + " >> /Properties << /L1 " + ref(layer) + " >> >> /Annots [" +
            ref(link) + " " + ref(note) + " " + ref(popup) + " " + ref(field) + "]");
    // The note is also reachable from the structure tree.
    const cos::ObjectId element =
        b.add("<< /Type /StructElem /S /Annot /Pg " + ref(page) + " /K << /Type /OBJR /Obj " + ref(note) + " >> >>");
    // The tree leads to the note by a path apart from the page's /Annots. Taking the note out of
    // that array alone would leave NOTESECRET reachable, and a full save would still write it.
    const cos::ObjectId tree = b.add("<< /Type /StructTreeRoot /K " + ref(element) + " >>");
    // Reserves a number: the top bookmark names this object as its /Parent, and this object names
    // the bookmark as its /First and /Last.
    const cos::ObjectId outlines = b.add("null");
    const cos::ObjectId child = b.add("<< /Title (CHILDSECRET) /Parent 0 0 R /Dest [" + ref(page) + " /Fit] >>");
    // The child is reached only through this item's /First and /Last, so a count of 2 bookmarks
    // shows that the scan goes down a level.
    const cos::ObjectId top = b.add("<< /Title (BOOKMARKSECRET) /Parent " + ref(outlines) + " /First " + ref(child) +
                                    " /Last " + ref(child) + " /Count 1 /Dest [" + ref(page) + " /Fit] >>");
    // Fills in the object reserved as null, now that the number of the top bookmark is known.
    b.set(outlines, testkit::cos_object("<< /Type /Outlines /First " + ref(top) + " /Last " + ref(top) + " >>"));
    // Replaces the catalog, object 2, as a whole, so /Pages 1 0 R has to be given again or the
    // page would be lost. The layer is listed in /OCGs and also in /OFF, which is what hides it.
    b.set(cos::ObjectId{2, 0},
          testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /StructTreeRoot " + ref(tree) + " /Metadata " + ref(xmp) +
                              " /Outlines " + ref(outlines) + " /PageMode /UseOutlines /OpenAction " + ref(doc_js) +
                              " /Names << /EmbeddedFiles << /Names [(a.txt) " + ref(spec) +
                              "] >> /JavaScript << /Names [(init) " + ref(named_js) + "] >> >> /AcroForm << /Fields [" +
                              ref(field) + "] /DA (/Helv 0 Tf 0 g) >> /OCProperties << /OCGs [" + ref(layer) +
                              "] /D << /OFF [" + ref(layer) + "] /Order [" + ref(layer) + "] >> >> >>"));
    const cos::ObjectId info = b.add("<< /Title (TITLESECRET) /Author (AUTHORSECRET) >>");
    // The trailer leads to the Info dictionary, not the catalog. Each of its two entries counts,
    // which with the two XMP streams makes 4 metadata items.
    b.file().trailer_mut().set(cn::kInfo, cos::Object(info));
  }
};

TEST(Sanitize, CategoriesByIdAndLabel) {
  // An assertion that ends the test, since the loop and the list below rest on there being nine
  // categories.
  ASSERT_EQ(kSanitizeCategories.size(), 9u);
  std::vector<std::string_view> ids;
  for (const SanitizeCategory c : kSanitizeCategories) {
    ids.push_back(category_id(c));
    EXPECT_EQ(category_from_id(category_id(c)), c);
  }
  // The order matters as well as the names: the lists of counts in the other tests are compared by
  // position.
  EXPECT_EQ(ids,
            (std::vector<std::string_view>{"metadata", "attachments", "comments", "form-fields", "hidden-text",
                                           "hidden-layers", "bookmarks", "links-actions-scripts", "private-data"}));
  EXPECT_EQ(category_label(SanitizeCategory::Attachments), "File attachments");
  EXPECT_EQ(category_label(SanitizeCategory::Comments), "Comments and markups");
  EXPECT_EQ(category_label(SanitizeCategory::LinksActionsScripts), "Links, actions and JavaScripts");
  EXPECT_EQ(category_label(SanitizeCategory::PrivateData), "Private data of other applications");
  // Ids match exactly: another case, a trailing space, the empty string and a part of an id all
  // give no category.
  for (const char* other : {"Metadata", "metadata ", "", "links"}) EXPECT_EQ(category_from_id(other), std::nullopt);
  // An annotation with an empty subtype is treated as a comment, so it goes when comments are
  // removed. The kinds in the loop below are not comments.
  EXPECT_TRUE(is_comment_subtype(""));
  EXPECT_TRUE(is_comment_subtype("Highlight"));
  for (const char* kind : {"Link", "Widget", "Popup", "FileAttachment", "Redact", "Screen", "3D"}) {
    EXPECT_FALSE(is_comment_subtype(kind)) << kind;
  }
}

TEST(Sanitize, LeavesNoTraceOfAnyCategory) {
  // The saved file is read back by outside tools, so without them the test is skipped and not
  // failed.
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  EveryCategory fixture;
  cos::Document document = testkit::load_or_fail<cos::Document>(fixture.b.bytes());
  // Metadata: two Info entries, the catalog's and the image's XMP. Hidden
  // text: the glyphs of INVISIBLESECRET and OFFPAGESECRET. Hidden layers:
  // the group and its section. Links: the link, the opening script and the
  // named one.
  const std::vector<CategoryCount> counts = scan_hidden_information(document);
  // The 28 glyphs are 15 of INVISIBLESECRET and 13 of OFFPAGESECRET. LAYERSECRET adds none to
  // them, as its section is counted under hidden layers.
  EXPECT_EQ(just_counts(counts), (std::vector<std::uint64_t>{4, 1, 1, 1, 28, 2, 2, 3, 1}));
  const auto report = sanitize_all(document);
  ASSERT_TRUE(report.ok()) << report.error().fmt();
  // Equal to the scan entry by entry, category and count. This works because every category has
  // something to remove here; a category with nothing is left out of the report.
  EXPECT_EQ(report.value(), counts);
  // An incremental save appends to the old file and would leave the removed objects in its bytes,
  // so the document must ask for a full one.
  EXPECT_TRUE(document.full_save_required());
  // The same scan on the changed document, before saving, tells a failure to remove apart from a
  // failure in writing the file.
  EXPECT_EQ(just_counts(scan_hidden_information(document)), std::vector<std::uint64_t>(9, 0));

  testkit::ScratchDir dir;
  const testing::Saved saved = testing::save_and_read(document, dir, "sanitized.pdf");
  EXPECT_TRUE(saved.check) << saved.check_output;
  EXPECT_EQ(saved.text.find("SECRET"), std::string::npos) << saved.text;
  // The page's text alone would miss scripts, metadata and attachments, so the file's objects are
  // searched too.
  EXPECT_EQ(saved.qdf.find("SECRET"), std::string::npos) << saved.qdf;
  // Without this, an empty or unreadable page would pass the searches above.
  EXPECT_NE(saved.text.find("Public"), std::string::npos) << saved.text;
  // The field is burnt into the page: its value still shows.
  EXPECT_NE(saved.text.find("Jane Roe"), std::string::npos) << saved.text;
  // Words marked SECRET can't show whether the emptied structures went too, so their keys are
  // looked for. /PageMode goes because it asked for the bookmarks panel.
  for (const char* key : {"/AcroForm", "/Widget", "/EmbeddedFile", "/PageMode", "/Popup"}) {
    EXPECT_EQ(saved.qdf.find(key), std::string::npos) << key;
  }
}

// Category data beyond the catalog and the pages' own entries: scripts on
// bookmarks, on a field apart from its widget, on a screen annotation and
// in XFA; XMP and private data on a form; files associated with a page and
// a portfolio view; a comment in a hidden layer.
struct Scattered {
  testkit::PdfBuilder b;

  Scattered() {
    const cos::ObjectId font = b.add(testing::kHelvetica);
    const cos::ObjectId layer = b.add("<< /Type /OCG /Name (Draft) >>");
    const cos::ObjectId form_xmp = b.add_stream("<< /Type /Metadata /Subtype /XML >>", "FORMXMPSECRET");
    // What pdfTeX records of a page it imported from another file.
    const cos::ObjectId imported_info = b.add("<< /Title (PTEXINFOSECRET) >>");
    // A form XObject with three finds in it: its XMP and the /PTEX record each count as metadata,
    // and its /PieceInfo as private data.
    const cos::ObjectId form =
        b.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Metadata " + ref(form_xmp) +
                         " /PieceInfo << /X << /Private (PIECESECRET) >> >>"
                         " /PTEX.FileName (PTEXSECRET.pdf) /PTEX.PageNumber 1 /PTEX.InfoDict " +
                         ref(imported_info) + " >>",
                     "0 0 10 10 re f");
    // This file is reached through the page's /AF; the catalog has no /EmbeddedFiles tree here.
    const cos::ObjectId file = b.add_stream("<< /Type /EmbeddedFile >>", "AFSECRET");
    const cos::ObjectId spec = b.add("<< /Type /Filespec /F (a.txt) /EF << /F " + ref(file) + " >> >>");
    // A screen annotation is not a comment, so it counts only for its script, among the links and
    // actions.
    const cos::ObjectId screen =
        b.add("<< /Type /Annot /Subtype /Screen /Rect [0 0 10 10] /A << /S /JavaScript /JS (SCREENSECRET) >> >>");
    // Counted twice, as a comment and, through /OC, as content of a hidden layer. Removing either
    // category takes it away.
    const cos::ObjectId square = b.add(
        "<< /Type /Annot /Subtype /Square /Rect [20 20 30 30] /Contents (LAYERNOTESECRET) /OC " + ref(layer) + " >>");
    const cos::ObjectId popup =
        b.add("<< /Type /Annot /Subtype /Popup /Rect [40 40 90 90] /Parent " + ref(square) + " >>");
    // Reserved as null because the field lists the widget in /Kids and the widget names the field
    // as its /Parent.
    const cos::ObjectId parent = b.add("null");
    const cos::ObjectId widget =
        b.add("<< /Type /Annot /Subtype /Widget /Parent " + ref(parent) + " /Rect [300 500 450 520] >>");
    // The script sits in the field's /AA, and the widget has no action of its own. A search
    // through the page's annotations that didn't follow /Parent would miss it.
    b.set(parent, testkit::cos_object("<< /FT /Tx /T (parent) /Kids [" + ref(widget) +
                                      "] /AA << /K << /S /JavaScript /JS (FIELDSECRET) >> >> >>"));
    const cos::ObjectId page =
        b.add_page("BT /F1 12 Tf 50 700 Td (Public) Tj ET q 1 0 0 1 50 400 cm /Fm1 Do Q",
                   "/MediaBox [0 0 612 792] /AF [" + ref(spec) + "] /Resources << /Font << /F1 " + ref(font) +
                       " >> /XObject << /Fm1 " + ref(form) + " >> >> /Annots [" + ref(screen) + " " + ref(square) +
                       " " + ref(popup) + " " + ref(widget) + "]");
    // The packets count under two categories: as a second copy of the form, and for the script
    // inside them.
    const cos::ObjectId xfa = b.add_stream("<< >>", "<template><script>XFASECRET</script></template>");
    const cos::ObjectId outlines = b.add("null");
    // Added before the bookmark that precedes it, whose /Next needs its number. Its go-to action
    // is harmless navigation but is counted as an action all the same.
    const cos::ObjectId go_to =
        b.add("<< /Title (Chapter) /Parent " + ref(outlines) + " /A << /S /GoTo /D [" + ref(page) + " /Fit] >> >>");
    const cos::ObjectId scripted = b.add("<< /Title (Intro) /Parent " + ref(outlines) + " /Next " + ref(go_to) +
                                         " /A << /S /JavaScript /JS (OUTLINESECRET) >> >>");
    b.set(outlines, testkit::cos_object("<< /Type /Outlines /First " + ref(scripted) + " /Last " + ref(go_to) + " >>"));
    // The layer is hidden by /BaseState /OFF alone; there is no /OFF list to find it in.
    b.set(cos::ObjectId{2, 0},
          testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /Outlines " + ref(outlines) +
                              " /Collection << /View /D >> /AcroForm << /Fields [" + ref(parent) + "] /XFA " +
                              ref(xfa) + " /NeedsRendering true >> /OCProperties << /OCGs [" + ref(layer) +
                              "] /D << /BaseState /OFF >> >> >>"));
  }
};

TEST(Sanitize, FindsAndRemovesWhatLiesOutsideTheCatalogAndPages) {
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  Scattered fixture;
  cos::Document document = testkit::load_or_fail<cos::Document>(fixture.b.bytes());
  // Attachments: the page's associated file and the portfolio view. Hidden
  // layers: the group and the comment in it. Links: the screen's script,
  // both bookmarks' actions, the field's and the XFA scripts.
  // Metadata: the form's XMP and the imported page's record. Form fields:
  // the field and the XFA packets, which hold the form once more.
  EXPECT_EQ(just_counts(scan_hidden_information(document)), (std::vector<std::uint64_t>{2, 2, 1, 2, 0, 2, 2, 5, 1}));
  // Five of the nine categories, in an order other than that of kSanitizeCategories. Comments,
  // form fields, hidden text and bookmarks are left out on purpose, to show what the others take
  // with them.
  const SanitizeCategory chosen[] = {SanitizeCategory::LinksActionsScripts, SanitizeCategory::Metadata,
                                     SanitizeCategory::Attachments, SanitizeCategory::PrivateData,
                                     SanitizeCategory::HiddenLayers};
  const auto report = sanitize_document(document, chosen);
  ASSERT_TRUE(report.ok()) << report.error().fmt();
  // One entry for each chosen category, as each had something to remove. In the scan that follows,
  // form fields fall from 2 to 1: the XFA packets are gone although form fields weren't chosen.
  EXPECT_EQ(report.value().size(), 5u);
  // The comment went with its layer; the field and the bookmarks stay.
  EXPECT_EQ(just_counts(scan_hidden_information(document)), (std::vector<std::uint64_t>{0, 0, 0, 1, 0, 0, 2, 0, 0}));
  // The go-to bookmark still leads to its page.
  const cos::Object root(*document.root_id());
  const cos::Resolved<cos::Dictionary> catalog = cos::dictionary(document, cos::Resolved<cos::Object>(root));
  const cos::Resolved<cos::Dictionary> outlines = cos::dictionary(document, catalog, cn::kOutlines);
  const cos::Resolved<cos::Dictionary> first = cos::dictionary(document, outlines, cn::kFirst);
  // The scripted bookmark is still first in the outline, so the go-to bookmark is found as its
  // /Next.
  const cos::Resolved<cos::Dictionary> item = cos::dictionary(document, first, cn::kNext);
  // Stops the test here if any step of the chain above failed to resolve, before item is
  // dereferenced.
  ASSERT_TRUE(item);
  // The action is gone but its target is kept as a plain /Dest, which is no action and so isn't
  // counted by the scan.
  EXPECT_FALSE(item->contains_key(cn::kA));
  EXPECT_TRUE(item->contains_key(cn::kDest));

  testkit::ScratchDir dir;
  const testing::Saved saved = testing::save_and_read(document, dir, "scattered.pdf");
  EXPECT_TRUE(saved.check) << saved.check_output;
  EXPECT_EQ(saved.qdf.find("SECRET"), std::string::npos) << saved.qdf;
  // "/PTEX." is a prefix that covers the file name, the page number and the info dictionary at
  // once.
  for (const char* key : {"/Collection", "/NeedsRendering", "/Popup", "/Square", "/PTEX."}) {
    EXPECT_EQ(saved.qdf.find(key), std::string::npos) << key;
  }
  EXPECT_NE(saved.text.find("Public"), std::string::npos);
}

TEST(Sanitize, CatalogEntriesAndBounds) {
  struct Case {
    const char* name;
    // ITEM in this text stands for a reference to the bookmark object made in the loop below.
    std::string catalog;  // entries after /Pages 1 0 R
    std::vector<SanitizeCategory> chosen;
    std::string outcome;  // the error's text, else the report as id=count
    // Catalog keys, without the slash, that must still be there afterwards; those in gone must
    // not.
    std::vector<std::string> kept;
    std::vector<std::string> gone;
  };
  using C = SanitizeCategory;
  // The item's /Next is the item itself, so a walk along the outline would never end by itself.
  // The expected count of 100000 is where it is cut off.
  const std::string loop = "/Outlines << /First ITEM >>";
  // When nothing is found in the chosen categories the call fails with an error. When only some
  // have finds, the others are left out: the third case chooses bookmarks too, but reports the
  // script alone. /UseThumbs stays there because it doesn't ask for bookmarks. A category listed
  // twice is reported twice with the same count.
  const Case cases[] = {
      {"no bookmarks", "", {C::Bookmarks}, "there are no redaction marks to apply", {}, {}},
      {"a destination is no action",
       "/OpenAction [3 0 R /Fit]",
       {C::LinksActionsScripts},
       "there are no redaction marks to apply",
       {},
       {}},
      {"an opening script is",
       "/OpenAction << /S /JavaScript /JS (x) >> /PageMode /UseThumbs",
       {C::LinksActionsScripts, C::Bookmarks},
       "links-actions-scripts=1",
       {"PageMode"},
       {"OpenAction"}},
      {"page mode of bookmarks",
       "/PageMode /UseOutlines " + loop,
       {C::Bookmarks},
       "bookmarks=100000",
       {},
       {"PageMode", "Outlines"}},
      {"listed twice", "/Metadata ITEM", {C::Metadata, C::Metadata}, "metadata=1 metadata=1", {}, {"Metadata"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::PdfBuilder b;
    b.add_page("BT ET");
    const cos::ObjectId item = b.add("null");
    b.set(item, testkit::cos_object("<< /Title (Looped) /Next " + ref(item) + " >>"));
    std::string entries = c.catalog;
    // Replaces the first ITEM only, which is enough as no case holds more than one. Cases without
    // it are left as they are.
    if (const std::size_t at = entries.find("ITEM"); at != std::string::npos) entries.replace(at, 4, ref(item));
    b.set(cos::ObjectId{2, 0}, testkit::cos_object("<< /Type /Catalog /Pages 1 0 R " + entries + " >>"));
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
    const auto report = sanitize_document(document, c.chosen);
    std::string outcome;
    if (!report) {
      outcome = report.error().fmt();
    } else {
      // Joins the entries with single spaces and none in front, as in "metadata=1 metadata=1".
      for (const CategoryCount& n : report.value()) {
        outcome += (outcome.empty() ? "" : " ") + std::string(category_id(n.category)) + "=" + std::to_string(n.count);
      }
    }
    EXPECT_EQ(outcome, c.outcome);
    const cos::Dictionary* catalog = document.object(document.root_id()->number)->as_dict();
    ASSERT_NE(catalog, nullptr);
    for (const std::string& key : c.kept) EXPECT_TRUE(catalog->contains_key(key)) << key;
    for (const std::string& key : c.gone) EXPECT_FALSE(catalog->contains_key(key)) << key;
  }
}

// Unlike sanitize_document, which gives an error when it finds nothing, sanitize_all succeeds with
// no entries. A full save is still asked for.
TEST(Sanitize, NothingToRemoveIsAnEmptyReportAndAFullSave) {
  testkit::PdfBuilder b;
  b.add_page("BT /F1 12 Tf 10 10 Td (Plain) Tj ET");
  cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
  const auto report = sanitize_all(document);
  ASSERT_TRUE(report.ok());
  EXPECT_TRUE(report.value().empty());
  EXPECT_TRUE(document.full_save_required());
}

TEST(Sanitize, HiddenGroupsAndUnreadablePages) {
  // GA and GB are listed groups, GC is not.
  const struct {
    // The first hides all listed groups but GA, which leaves GB. The second turns off GB and GC,
    // but GC doesn't count as it isn't in /OCGs. The third has no /D, so nothing is hidden.
    const char* properties;
    std::vector<std::string> hidden;
  } configs[] = {
      {"<< /OCGs [GA GB] /D << /BaseState /OFF /ON [GA] >> >>", {"B"}},
      {"<< /OCGs [GA GB] /D << /OFF [GB GC] >> >>", {"B"}},
      {"<< /OCGs [GA GB] >>", {}},
  };
  for (const auto& config : configs) {
    testkit::PdfBuilder b;
    const cos::ObjectId page = b.add_page("BT ET", "/MediaBox [0 0 200 200]");
    // Works on a copy of the page's dictionary, so that its other entries are kept when the object
    // is replaced with one whose /Contents is a number.
    cos::Dictionary dict = *b.file().object(page.number)->as_dict();
    dict.set(cn::kContents, cos::Object(std::int64_t{9}));
    b.set(page, cos::Object(std::move(dict)));
    std::string properties = config.properties;
    // All three groups are added as real objects, so GC is passed over for not being listed and
    // not for being absent.
    for (const char* name : {"A", "B", "C"}) {
      const std::string group = ref(b.add("<< /Type /OCG /Name (" + std::string(name) + ") >>"));
      const std::string placeholder = std::string("G") + name;
      // Searches again from the start until none is left, as GA appears twice in the first
      // configuration. It ends because the reference put in, such as "5 0 R", holds no G.
      for (std::size_t at = properties.find(placeholder); at != std::string::npos; at = properties.find(placeholder)) {
        properties.replace(at, placeholder.size(), group);
      }
    }
    b.set(cos::ObjectId{2, 0},
          testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /OCProperties " + properties + " >>"));
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
    std::vector<std::string> names;
    for (const cos::ObjectId id : hidden_layer_groups(document)) {
      const cos::Dictionary* group = document.object(id.number)->as_dict();
      const cos::Object* name = group != nullptr ? group->get(cn::kName) : nullptr;
      // A group without a readable name adds nothing, which the comparison below then shows as a
      // missing entry.
      if (name != nullptr && name->as_string() != nullptr) names.emplace_back(base::as_chars(name->as_string()->bytes));
    }
    EXPECT_EQ(names, config.hidden) << config.properties;
    // The page's /Contents is an integer: counting passes over it, removing
    // refuses.
    EXPECT_EQ(remove_hidden_content(document, true, true, false).value(), 0u);
    // The last argument decides between counting and removing: the same call with false, above,
    // succeeds with 0.
    const auto removed = remove_hidden_content(document, true, true, true);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().fmt(), "page 1 has content that can't be read, so it can't be redacted safely");
  }
}

}  // namespace
}  // namespace vl::redact::sanitize
