// After applying, the words cut from the page are looked for where page
// content does not reach; each place is reported with the category that
// removes it, and nothing there is changed.
#include "redact/leftovers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "redact/limits.hpp"
#include "redact/sanitize.hpp"
#include "redaction_fixture.hpp"

namespace vl::redact {
namespace {

// Generation 0 is written whatever the id holds, so this suits only objects of generation 0.
std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

TEST(Leftovers, SearchWordsOfTheCutText) {
  EXPECT_EQ(search_words("  Secret, plan: a SECRET\u00a0ok  Übergröße."),
            (std::vector<std::string>{"Secret", "plan", "SECRET\u00a0ok", "Übergröße"}));
  // "b:" is a single letter once its colon is trimmed, so nothing is left to search for and the
  // list is empty.
  EXPECT_TRUE(search_words(" a b: ").empty());
}

// The word under the mark hides in every other place a document has.
TEST(Leftovers, EveryPlaceOutsideThePageIsReported) {
  testkit::PdfBuilder b;
  const cos::ObjectId font = b.add(testing::kHelvetica);
  // "Secret" starts at x 50 on baseline 100 and is about 35 points wide in 12 pt Helvetica, so it
  // lies inside this mark. "kept" stands 40 points lower, at y 60, well under the mark's lower
  // edge of 95.
  const cos::ObjectId mark = b.add(testing::mark(45, 95, 110, 115));
  // Of the two notes only this one holds the word, which makes the count for comments 1. The lower
  // case shows that case does not matter.
  const cos::ObjectId note = b.add("<< /Type /Annot /Subtype /Text /Rect [150 150 170 170] /Contents (the secret) >>");
  const cos::ObjectId plain = b.add("<< /Type /Annot /Subtype /Text /Rect [150 10 170 30] /Contents (nothing) >>");
  const cos::ObjectId page = b.add_page("BT /F1 12 Tf 50 100 Td (Secret) Tj 0 -40 Td (kept) Tj ET",
                                        "/MediaBox [0 0 200 200] /Resources << /Font << /F1 " + ref(font) +
                                            " >> >> /Annots [" + ref(mark) + " " + ref(note) + " " + ref(plain) + "]");
  // The title here and the /Title of the information dictionary count together as "document
  // title", hence 2. The keywords attribute has no match, so "document keywords" gets its 1 from
  // /Keywords alone.
  const cos::ObjectId xmp = b.add_stream(
      "<< /Type /Metadata /Subtype /XML >>",
      "<x:xmpmeta><rdf:RDF><rdf:Description pdf:Keywords=\"open\"><dc:title><rdf:Alt><rdf:li>A SECRET &amp; more"
      "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>");
  // Three attachments: one matches by its name, one by its content and one not at all, so the
  // count is 2. The first carries "secret.txt" both as its key in the name tree and as /F, yet
  // counts once.
  const cos::ObjectId named = b.add_stream("<< /Type /EmbeddedFile >>", "harmless");
  const cos::ObjectId inside = b.add_stream("<< /Type /EmbeddedFile >>", "the SECRET inside");
  const cos::ObjectId clean = b.add_stream("<< /Type /EmbeddedFile >>", "nothing here");
  // The word stands behind more blanks than the bound allows. The script must therefore turn up
  // under not_searched and must not add to the JavaScript count.
  const cos::ObjectId big_script = b.add_stream("<< >>", std::string(kMaxScriptSearched + 1, ' ') + "SECRET");
  // The items need this object's number for /Parent and the outline needs theirs, so the number is
  // taken with a null that is replaced below. The items are added last to first because each /Next
  // needs the number of its successor.
  const cos::ObjectId outlines = b.add("null");
  const cos::ObjectId third = b.add("<< /Title (Appendix) /Parent " + ref(outlines) + " >>");
  const cos::ObjectId second =
      b.add("<< /Title (More SECRETS) /Parent " + ref(outlines) + " /Next " + ref(third) + " >>");
  // This title is a hex string with a UTF-16 byte order mark, so it can match only once decoded to
  // text. With "More SECRETS", where the word is part of a longer one, it makes 2; "Appendix" adds
  // nothing.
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
  // Object 2 is the catalog. It is replaced only now because it refers to the metadata, outline,
  // attachments and scripts added above.
  b.set(cos::ObjectId{2, 0},
        testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /Metadata " + ref(xmp) + " /Outlines " + ref(outlines) +
                            " /Names << " + files + " " + scripts + " >> >>"));
  const cos::ObjectId info = b.add("<< /Title (Secret plan) /Author (Ann) /Keywords (SECRET; open) /Producer (x) >>");
  b.file().trailer_mut().set(cos::names::kInfo, cos::Object(info));
  cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
  (void)page;

  const auto applied = apply_redactions(document, std::nullopt);
  ASSERT_TRUE(applied.ok()) << applied.error().fmt();
  // The comparison is between vectors, so the order of the places counts as well as their names,
  // categories and numbers.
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
  // Places and unsearched items each get a note of their own. Two places share the metadata
  // category, but the advice names it once.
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
  // This reads the same in-memory document that was applied, so a change made to the title by the
  // apply itself would show here.
  EXPECT_EQ(cos::resolve(document, kept_info, cos::names::kTitle)->as_string()->to_text(), "Secret plan");

  // Words found nowhere: no place to name.
  EXPECT_TRUE(find_leftovers(document, std::vector<std::string>{"unrelated"}).places.empty());
}

// One place per row, each holding the marked word and a harmless one: the
// apply names the place with the category that removes it, and after
// sanitising with that category a full save holds the word nowhere, not
// even in decoded streams.
TEST(Leftovers, FormAndImportedPagePlacesAreReportedAndSanitised) {
  struct Case {
    const char* name;
    // Adds the place to a builder whose page is object 4; returns extra
    // catalog entries.
    std::function<std::string(testkit::PdfBuilder&)> add;
    // The row's only expected place. A row that put the word anywhere else searched would fail the
    // comparison.
    LeftoverPlace expected;
    SanitizeCategory removes;
  };
  const std::vector<Case> cases = {
      {"XFA template captions and data values count each copy",
       [](testkit::PdfBuilder& b) {
         // Two matches are in this packet and one in the data packet below. They add up to 3 under
         // a single place, not one place per packet.
         const cos::ObjectId templ = b.add_stream(
             "<< >>",
             "<template><field name=\"a\"><caption><value><text>Secret name</text></value></caption></field>"
             "<field name=\"b\"><toolTip>the SECRET</toolTip></field></template>");
         const cos::ObjectId data = b.add_stream(
             "<< >>", "<xfa:datasets><xfa:data><a>secret &amp; more</a><b>ok</b></xfa:data></xfa:datasets>");
         return "/AcroForm << /Fields [] /XFA [(template) " + ref(templ) + " (datasets) " + ref(data) + "] >>";
       },
       {"XFA form data", "form-fields", 3},
       SanitizeCategory::FormFields},
      {"a whole XDP in one stream",
       [](testkit::PdfBuilder& b) {
         // Here /XFA is a single stream and not an array of name and stream pairs; both forms must
         // be searched.
         const cos::ObjectId xdp = b.add_stream("<< >>",
                                                "<xdp:xdp><template><draw><text>SECRET</text></draw>"
                                                "</template></xdp:xdp>");
         return "/AcroForm << /Fields [] /XFA " + ref(xdp) + " >> /NeedsRendering true";
       },
       {"XFA form data", "form-fields", 1},
       SanitizeCategory::FormFields},
      {"tooltips of fields and widgets",
       [](testkit::PdfBuilder& b) {
         const cos::ObjectId one = b.add(
             "<< /FT /Tx /T (one) /TU (Your secret here) /Type /Annot /Subtype /Widget /Rect [10 150 60 170] /P 4 0 R "
             ">>");
         const cos::ObjectId two = b.add(
             "<< /FT /Tx /T (two) /TU (Your name) /Type /Annot /Subtype /Widget /Rect [70 "
             "150 120 170] /P 4 0 R >>");
         // The field is added without /Kids to get its number for the widget's /Parent, then
         // written again with the widget listed. The widget has no /TU of its own, so the tooltip
         // counts once; with the first field that makes 2.
         const cos::ObjectId parent = b.add("<< /FT /Tx /T (three) /TU <FEFF005300450043005200450054> >>");
         const cos::ObjectId kid =
             b.add("<< /Parent " + ref(parent) + " /Type /Annot /Subtype /Widget /Rect [130 150 180 170] /P 4 0 R >>");
         b.set(parent, testkit::cos_object("<< /FT /Tx /T (three) /TU <FEFF005300450043005200450054> /Kids [" +
                                           ref(kid) + "] >>"));
         // The page is written anew to list the widgets, and must keep the mark, 6 0 R, in /Annots
         // or nothing would be cut.
         b.set(cos::ObjectId{4, 0},
               testkit::cos_object("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 200 200] /Contents 3 0 R /Resources "
                                   "<< /Font << /F1 5 0 R >> >> /Annots [6 0 R " +
                                   ref(one) + " " + ref(two) + " " + ref(kid) + "] >>"));
         return "/AcroForm << /Fields [" + ref(one) + " " + ref(two) + " " + ref(parent) + "] >>";
       },
       {"field tooltips", "form-fields", 2},
       SanitizeCategory::FormFields},
      {"pdfTeX's file name and info of an imported page",
       [](testkit::PdfBuilder& b) {
         const cos::ObjectId info = b.add("<< /Title (The secret report) /Producer (pdfTeX) >>");
         const cos::ObjectId form = b.add_stream(
             "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /PTEX.FileName (./secret-plan.pdf) /PTEX.PageNumber 1 "
             "/PTEX.InfoDict " +
                 ref(info) + " >>",
             "0 0 5 5 re f");
         // The expected place names only file names, but the word in /Private has to go as well:
         // the search of the saved file at the end of the loop would find it.
         const cos::ObjectId other = b.add_stream(
             "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /PieceInfo << /App << /Private (SECRET notes) >> >> "
             ">>",
             "0 0 5 5 re f");
         // The new content draws both forms, so they are in use on the page. The shift by 150 puts
         // their squares at 150 to 155 both ways, clear of the mark.
         b.set(cos::ObjectId{3, 0},
               cos::Object(cos::Stream(testkit::cos_dictionary("<< >>"),
                                       base::to_vec("BT /F1 12 Tf 50 100 Td (Secret) Tj 0 -40 Td (kept) Tj ET "
                                                    "q 1 0 0 1 150 150 cm /Fm1 Do /Fm2 Do Q"))));
         b.set(cos::ObjectId{4, 0},
               testkit::cos_object("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 200 200] /Contents 3 0 R /Resources "
                                   "<< /Font << /F1 5 0 R >> /XObject << /Fm1 " +
                                   ref(form) + " /Fm2 " + ref(other) + " >> >> /Annots [6 0 R] >>"));
         return std::string();
       },
       {"embedded file names of imported pages", "metadata", 2},
       SanitizeCategory::Metadata},
      {"the addresses links go to",
       [](testkit::PdfBuilder& b) {
         // Only this address holds the word; the second link is there to show that other targets
         // are not counted.
         const cos::ObjectId link = b.add(
             "<< /Type /Annot /Subtype /Link /Rect [10 150 60 170] /A << /S /URI /URI "
             "(https://example.com/secret-plan) >> >>");
         const cos::ObjectId other = b.add(
             "<< /Type /Annot /Subtype /Link /Rect [70 150 120 170] /A << /S /URI /URI (https://example.com/kept) "
             ">> >>");
         b.set(cos::ObjectId{4, 0},
               testkit::cos_object("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 200 200] /Contents 3 0 R /Resources "
                                   "<< /Font << /F1 5 0 R >> >> /Annots [6 0 R " +
                                   ref(link) + " " + ref(other) + "] >>"));
         return std::string();
       },
       {"link targets", "links-actions-scripts", 1},
       SanitizeCategory::LinksActionsScripts},
  };
  testkit::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::PdfBuilder b;
    // The page names its font and mark before they exist. The checks below make sure they land on
    // numbers 5 and 6, which the rows write out literally.
    const cos::ObjectId page =
        b.add_page("BT /F1 12 Tf 50 100 Td (Secret) Tj 0 -40 Td (kept) Tj ET",
                   "/MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R]");
    ASSERT_EQ(page, (cos::ObjectId{4, 0}));
    ASSERT_EQ(b.add(testing::kHelvetica), (cos::ObjectId{5, 0}));
    ASSERT_EQ(b.add(testing::mark(45, 95, 110, 115)), (cos::ObjectId{6, 0}));
    const std::string entries = c.add(b);
    // This has to follow the row's add, which creates the objects that the extra catalog entries
    // refer to.
    b.set(cos::ObjectId{2, 0}, testkit::cos_object("<< /Type /Catalog /Pages 1 0 R " + entries + " >>"));
    cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());

    const auto applied = apply_redactions(document, std::nullopt);
    ASSERT_TRUE(applied.ok()) << applied.error().fmt();
    EXPECT_EQ(applied->leftovers.places, std::vector<LeftoverPlace>{c.expected});
    EXPECT_TRUE(applied->leftovers.not_searched.empty());
    const std::string note = "the marked text still appears in: " + std::string(c.expected.place) + " (" +
                             std::to_string(c.expected.count) + "); doc_remove_hidden with " +
                             std::string(c.expected.category) + " removes them";
    EXPECT_EQ(leftover_notes(applied->leftovers), std::vector<std::string>{note});
    // Ties the category named in the report to the enum value handed to the sanitiser below, so
    // the advice given is the one being tested.
    EXPECT_EQ(category_id(c.removes), c.expected.category);

    const std::vector<SanitizeCategory> chosen = {c.removes};
    const auto sanitised = sanitize::sanitize_document(document, chosen);
    ASSERT_TRUE(sanitised.ok()) << sanitised.error().fmt();
    EXPECT_TRUE(find_leftovers(document, search_words("Secret")).places.empty());
    const testing::Saved saved = testing::save_and_read(document, dir, "sanitised.pdf");
    EXPECT_TRUE(saved.check) << saved.check_output;
    std::string qdf = saved.qdf;
    // The parameter is unsigned because std::tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(qdf.begin(), qdf.end(), qdf.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_EQ(qdf.find("secret"), std::string::npos);
    // A tooltip left in hex would slip past the search for plain letters, so its opening digits
    // are looked for too, in lower case like the rest of the text.
    EXPECT_EQ(qdf.find("<feff005300450043"), std::string::npos);
    // Sanitising must leave the page's other text readable.
    EXPECT_NE(saved.text.find("kept"), std::string::npos);
  }
}

// XFA packets past the bound are named as not searched, not passed over.
TEST(Leftovers, XfaPacketsPastTheBoundAreNotSearched) {
  testkit::PdfBuilder b;
  b.add_page("BT /F1 12 Tf 50 100 Td (Secret) Tj ET",
             "/MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R]");
  b.add(testing::kHelvetica);
  b.add(testing::mark(45, 95, 110, 115));
  const cos::ObjectId small = b.add_stream("<< >>", "<template>secret</template>");
  // Six bytes past the bound, with the word at the very end. Only the small packet is searched, so
  // the count below is 1 and not 2.
  const cos::ObjectId big = b.add_stream("<< >>", std::string(kMaxXfaSearched, ' ') + "secret");
  b.set(cos::ObjectId{2, 0},
        testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /AcroForm << /Fields [] /XFA [(template) " + ref(small) +
                            " (datasets) " + ref(big) + "] >> >>"));
  cos::Document document = testkit::load_or_fail<cos::Document>(b.bytes());
  // Called without applying first: "Secret" is still on the page, yet only the XFA place is
  // reported, as page text is not part of this search.
  const Leftovers found = find_leftovers(document, std::vector<std::string>{"Secret"});
  EXPECT_EQ(found.places, (std::vector<LeftoverPlace>{{"XFA form data", "form-fields", 1}}));
  EXPECT_EQ(found.not_searched, std::vector<std::string>{"XFA form data (over 16 MB or unreadable)"});
}

}  // namespace
}  // namespace vl::redact
