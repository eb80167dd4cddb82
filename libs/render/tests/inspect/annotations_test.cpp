// Comments, links and form fields of opened documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "inspect/inspect_structure.hpp"
#include "inspect_test_support.hpp"
#include "testkit/self_child.hpp"

namespace vl::render::inspect {
namespace {

using test::obj;

// Two pages (3, 4) whose /Annots are given.
std::string two_pages(std::string_view annots3, std::string_view annots4, std::string_view catalog = "") {
  return obj(1, "<< /Type /Catalog /Pages 2 0 R " + std::string(catalog) + " >>") +
         obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
         obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + std::string(annots3) + "] >>") +
         obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + std::string(annots4) + "] >>");
}

TEST(Annotations, CommentsAreReadAndSortedTopDownPerPage) {
  const OpenedDocument doc = test::open(
      two_pages("10 0 R 11 0 R << /Subtype /Popup /Rect [0 0 1 1] >>", "12 0 R") +
      obj(10, "<< /Subtype /Text /Rect [10 400 30 500] /T (Ann) /Contents (low) /M (D:20240102030405Z) /F 128 >>") +
      obj(11,
          "<< /Subtype /FreeText /Rect [10 700 30 680] /C [1 0 0] /DA (0 0 1 rg /Helv 12 Tf) /NM (top) "
          "/IT /FreeTextTypeWriter /IRT 10 0 R /State (Marked) >>") +
      obj(12,
          "<< /Subtype /Highlight /Rect [0 0 9 9] /QuadPoints [1 2 3 4 5 6 7 8 9 10 11 12] "
          "/C [0 1] /IRT 11 0 R >>"));
  ASSERT_EQ(doc.annotations.size(), 3u);  // the popup is not a comment
  const AnnotationInfo& top = doc.annotations[0];
  EXPECT_EQ(top.subtype, "FreeText");
  EXPECT_EQ(top.index, 1u);
  EXPECT_EQ(top.rect, (Rect{10, 680, 30, 700}));
  EXPECT_EQ(top.color, (std::array<float, 3>{0, 0, 1}));  // the appearance's rg wins
  EXPECT_EQ(top.name, "top");
  EXPECT_TRUE(top.fill_sign_mark);
  EXPECT_TRUE(top.is_marked_state());
  EXPECT_FALSE(top.in_reply_to);  // the parent has no /NM
  const AnnotationInfo& low = doc.annotations[1];
  EXPECT_EQ(low.author, "Ann");
  EXPECT_EQ(low.modified, "2024-01-02 03:04");
  EXPECT_TRUE(low.locked);
  EXPECT_FALSE(low.fill_sign_mark);
  const AnnotationInfo& second_page = doc.annotations[2];
  EXPECT_EQ(second_page.page, 1u);
  EXPECT_EQ(second_page.quad_points.size(), 1u);  // twelve numbers make one quadrilateral
  EXPECT_FALSE(second_page.color);                // /C needs three numbers
  EXPECT_EQ(second_page.in_reply_to, "top");
}

TEST(Annotations, LinksReportTheirTargetsAsTheyAre) {
  const OpenedDocument doc = test::open(two_pages(
      "<< /Subtype /Link /Rect [0 0 1 1] /Dest [4 0 R /Fit] >>"
      "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /URI /URI (file:///etc/passwd) >> >>"
      "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /JavaScript /JS (app.alert(1)) >> >>"
      "<< /Subtype /Link /Rect [0 0 1 1] >>"
      "<< /Subtype /Link /Dest [4 0 R /Fit] >>"
      "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /Named /N /NextPage >> >>",
      "<< /Subtype /Link /Rect [5 5 6 6] /A << /S /SetOCGState /State [/OFF 20 0 R /Toggle 21 0 R /Bad 20 0 R] "
      "/PreserveRB false >> >>"));
  ASSERT_EQ(doc.links.size(), 5u);  // no action, or no /Rect: not listed
  EXPECT_EQ(doc.links[0].action, LinkAction(link::GoTo{Destination{1, view::Fit{}}}));
  EXPECT_EQ(doc.links[1].action, LinkAction(link::Uri{"file:///etc/passwd"}));
  EXPECT_EQ(doc.links[2].action, LinkAction(link::Other{"JavaScript", ""}));
  EXPECT_EQ(doc.links[3].action, LinkAction(link::Other{"Named", "NextPage"}));
  EXPECT_TRUE(doc.has_javascript);
  const link::SetLayerState expected{{{LayerMode::Off, cos::ObjectId{20, 0}},
                                      {LayerMode::Toggle, cos::ObjectId{21, 0}},
                                      {std::nullopt, cos::ObjectId{20, 0}}},
                                     false};
  EXPECT_EQ(doc.links[4].action, LinkAction(expected));
  EXPECT_EQ(doc.links[4].page, 1u);
}

// Links held as objects of their own, as a long book holds thousands, are
// read from their entries alone: they list as the same links written in
// the page, an action held by reference too, and a comment among them stays
// a comment.
TEST(Annotations, LinksHeldByReferenceReadAsLinksInThePage) {
  const std::string links[] = {
      "<< /Subtype /Link /Rect [0 0 1 1] /Dest [4 0 R /Fit] >>",
      "<< /Type /Annot /Subtype /Link /Rect [1 2 3 4] /A << /S /URI /URI (http://x) >> >>",
      "<< /Subtype /Link /Rect [0 0 1 1] /A 30 0 R >>",
      "<< /Subtype /Link /Rect [0 0 1 1] >>",
      "<< /Subtype /Link /Dest [4 0 R /Fit] >>",
      "<< /Subtype /Link /Rect 31 0 R /A << /S /GoTo /D [3 0 R /Fit] >> >>",
  };
  const std::string shared = obj(30, "<< /S /JavaScript /JS (app.alert(1)) >>") + obj(31, "[5 5 6 6]");
  std::string in_place;
  std::string refs;
  std::string held;
  for (std::size_t i = 0; i < std::size(links); ++i) {
    in_place += links[i];
    refs += std::to_string(10 + i) + " 0 R ";
    held += obj(static_cast<int>(10 + i), links[i]);
  }
  const std::string note = "<< /Subtype /Text /Rect [9 9 19 19] /Contents (kept) >>";
  const OpenedDocument written = test::open(two_pages(in_place, note) + shared);
  const OpenedDocument referred = test::open(two_pages(refs, "20 0 R") + held + obj(20, note) + shared);
  ASSERT_EQ(written.links.size(), 4u);
  EXPECT_EQ(referred.links, written.links);
  EXPECT_EQ(referred.has_javascript, written.has_javascript);
  EXPECT_TRUE(referred.has_javascript);
  ASSERT_EQ(referred.annotations.size(), 1u);
  EXPECT_EQ(referred.annotations[0].contents, "kept");
}

TEST(Annotations, ABooksAnnotationsComeInPageOrder) {
  // Enough pages that their annotations are read in many runs, the runs'
  // findings joined afterwards: each page holds a link to the next page
  // by reference, every third page a note and every seventh an attached
  // file; only the last page's link runs a script.
  constexpr int kPages = 1000;
  constexpr int kFirstPage = 10;
  std::string kids;
  std::string objects;
  for (int p = 0; p < kPages; ++p) {
    const int page = kFirstPage + 4 * p;
    kids += std::to_string(page) + " 0 R ";
    std::string annots = std::to_string(page + 1) + " 0 R";
    if (p % 3 == 0) annots += " << /Subtype /Text /Rect [0 0 9 9] /Contents (" + std::to_string(p) + ") >>";
    if (p % 7 == 0) {
      annots += " << /Subtype /FileAttachment /Rect [0 0 9 9] /FS << /Type /Filespec /F (f" + std::to_string(p) +
                ".txt) >> >>";
    }
    objects += obj(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>");
    const std::string action = p == kPages - 1 ? "<< /S /JavaScript /JS (1) >>"
                                               : "<< /S /GoTo /D [" + std::to_string(page + 4) + " 0 R /Fit] >>";
    objects += obj(page + 1, "<< /Subtype /Link /Rect [1 1 2 2] /A " + std::to_string(page + 2) + " 0 R >>");
    objects += obj(page + 2, action);
  }
  const OpenedDocument doc =
      test::open(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                 obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>") + objects);
  ASSERT_EQ(doc.links.size(), static_cast<std::size_t>(kPages));
  for (std::size_t p = 0; p + 1 < doc.links.size(); ++p) {
    ASSERT_EQ(doc.links[p].page, p);
    ASSERT_EQ(doc.links[p].action, LinkAction(link::GoTo{Destination{p + 1, view::Fit{}}})) << "page " << p + 1;
  }
  EXPECT_EQ(doc.links.back().action, LinkAction(link::Other{"JavaScript", ""}));
  EXPECT_TRUE(doc.has_javascript);
  // The notes and the attached files' annotations, page by page.
  std::vector<std::string> comments;
  std::vector<std::string> expected;
  for (const AnnotationInfo& a : doc.annotations) comments.push_back(a.subtype + " " + std::to_string(a.page));
  for (int p = 0; p < kPages; ++p) {
    if (p % 3 == 0) expected.push_back("Text " + std::to_string(p));
    if (p % 7 == 0) expected.push_back("FileAttachment " + std::to_string(p));
  }
  EXPECT_EQ(comments, expected);
  ASSERT_EQ(doc.attachments.size(), static_cast<std::size_t>((kPages + 6) / 7));
  for (std::size_t i = 0; i < doc.attachments.size(); ++i) {
    ASSERT_EQ(doc.attachments[i].file_name, "f" + std::to_string(7 * i) + ".txt");
    ASSERT_EQ(doc.attachments[i].origin, AttachmentOrigin(origin::Annotation{7 * i, 7 * i % 3 == 0 ? 2u : 1u}));
  }
}

constexpr char kThreadsChild[] = "VL_TEST_ANNOTATION_THREADS";

// The threads of this process, from the kernel's own count.
int process_threads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return -1;
}

// In a fresh process: opens 300 pages of one link each, then says how many
// links were read and how many threads the process holds.
TEST(AnnotationsChild, OpensPagesOfOneLinkEach) {
  if (!std::getenv(kThreadsChild)) GTEST_SKIP() << "only run as a child of the annotations' thread test";
  testkit::enter_child_limits();
  constexpr int kPages = 300;
  std::string kids;
  std::string objects;
  for (int p = 0; p < kPages; ++p) {
    const int page = 10 + 2 * p;
    kids += std::to_string(page) + " 0 R ";
    objects += obj(
        page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + std::to_string(page + 1) + " 0 R] >>");
    objects += obj(page + 1, "<< /Subtype /Link /Rect [1 1 2 2] /A << /S /URI /URI (https://example.org/) >> >>");
  }
  const OpenedDocument doc =
      test::open(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                 obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>") + objects);
  std::printf("links %zu threads %d\n", doc.links.size(), process_threads());
}

TEST(Annotations, AFewHundredAreReadWithoutStartingThreads) {
  // Threads started for a few hundred annotations cost a short job such as
  // signing more than they save.
  const testkit::ProcessResult run =
      testkit::run_test_in_child("AnnotationsChild.OpensPagesOfOneLinkEach", {std::string(kThreadsChild) + "=1"}, 60);
  ASSERT_TRUE(run.ok()) << run.describe() << "\n" << run.out;
  EXPECT_NE(run.out.find("links 300 threads 1\n"), std::string::npos) << run.out;
}

TEST(Annotations, FillAndSignMarks) {
  struct Case {
    std::string annotation;
    bool mark;
  };
  const Case cases[] = {
      {"<< /Subtype /Square /VLFillSign true >>", true},                             // flagged outright
      {"<< /Subtype /Stamp /Name /VLCheck >>", true},                                // a check mark stamp
      {"<< /Subtype /Stamp /Name /VLCustomSignature >>", false},                     // a picture stamp needs its flag
      {"<< /Subtype /Stamp /Name /VLCustomInitials /VLPictureImage true >>", true},  // ... and has it here
      {"<< /Subtype /Ink /Subj (Signature) >>", true},                               // a drawn signature
      {"<< /Subtype /Ink /Subj (Sketch) >>", false},                                 // a plain drawing
      {"<< /Subtype /Stamp /Name /Approved >>", false},                              // a standard stamp
      // The comment list's rule: the names count only as written in place,
      // flags and the subject are followed, the subject is trimmed.
      {"<< /Subtype /Stamp /Name 30 0 R >>", false},
      {"<< /Subtype /FreeText /IT 33 0 R >>", false},
      {"<< /Subtype /Ink /Subj 31 0 R >>", true},
      {"<< /Subtype /Square /VLFillSign 32 0 R >>", true},
  };
  for (const Case& c : cases) {
    const OpenedDocument doc =
        test::open(two_pages(c.annotation, "") + obj(30, "/VLCheck") + obj(31, "( Signature\\000)") + obj(32, "true") +
                   obj(33, "/FreeTextTypeWriter"));
    ASSERT_EQ(doc.annotations.size(), 1u) << c.annotation;
    EXPECT_EQ(doc.annotations[0].fill_sign_mark, c.mark) << c.annotation;
  }
}

TEST(Fields, TreeNamesKindsValuesAndPlaces) {
  const OpenedDocument doc = test::open(
      two_pages("30 0 R", "32 0 R", "/AcroForm << /Fields [20 0 R 25 0 R 26 0 R 27 0 R 20 0 R] >>") +
      // a -> b -> widget, with the type inherited.
      obj(20, "<< /T (a) /FT /Tx /Kids [21 0 R] >>") +
      obj(21, "<< /T (b) /Parent 20 0 R /Kids [30 0 R] /V (hello) >>") +
      obj(30, "<< /Subtype /Widget /Parent 21 0 R /Rect [1 2 3 4] /P 3 0 R >>") +
      // A check box whose flags also say push button is a push button.
      obj(25, "<< /T (btn) /FT /Btn /Ff 98304 /AA << >> /Rect [0 0 1 1] >>") +
      // A signed signature, and a list box with mixed values placed by /Annots.
      obj(26, "<< /T (sig) /FT /Sig /V << /Type /Sig >> /TU (Sign here) >>") + obj(27, "<< /T () /Kids [28 0 R] >>") +
      obj(28, "<< /T (x) /Parent 27 0 R /FT /Ch /V [(one) /Two (three)] /Kids [32 0 R] >>") +
      obj(32, "<< /Subtype /Widget /Parent 28 0 R /Rect [5 5 6 6] >>"));
  ASSERT_EQ(doc.fields.size(), 4u);  // the repeated root is walked once
  EXPECT_EQ(doc.fields[0].name, "a.b");
  EXPECT_EQ(doc.fields[0].kind, FieldKind::Text);
  EXPECT_EQ(doc.fields[0].value, "hello");
  EXPECT_EQ(doc.fields[0].page, 0u);
  EXPECT_EQ(doc.fields[0].rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(doc.fields[1].kind, FieldKind::PushButton);
  EXPECT_TRUE(doc.fields[1].has_actions);
  EXPECT_TRUE(doc.has_javascript);  // any field action counts
  EXPECT_EQ(doc.fields[2].kind, FieldKind::Signature);
  EXPECT_EQ(doc.fields[2].value, "signed");
  EXPECT_EQ(doc.fields[2].tooltip, "Sign here");
  EXPECT_EQ(doc.fields[3].name, "x");  // an empty parent name adds nothing
  EXPECT_EQ(doc.fields[3].kind, FieldKind::ListBox);
  EXPECT_EQ(doc.fields[3].value, "one, three");
  EXPECT_EQ(doc.fields[3].page, 1u);
  EXPECT_FALSE(doc.xfa);
}

TEST(Fields, OrphanWidgetsAreListedOnce) {
  const OpenedDocument doc =
      test::open(two_pages("40 0 R 41 0 R", "42 0 R", "/AcroForm << /Fields [41 0 R] /XFA (x) >>") +
                 // Reached by no field: listed with its parent's name.
                 obj(40, "<< /Subtype /Widget /Parent 43 0 R /Rect [0 0 1 1] >>") +
                 obj(43, "<< /T (orphan) /FT /Tx /Kids [40 0 R] >>") +
                 // Reached from /Fields: not listed again.
                 obj(41, "<< /Subtype /Widget /T (listed) /FT /Tx /Rect [0 0 1 1] >>") +
                 // A merged field and widget with a parent the tree reaches.
                 obj(42, "<< /Subtype /Widget /T (merged) /FT /Tx /Parent 41 0 R /Rect [0 0 1 1] >>"));
  std::vector<std::string> names;
  for (const FieldInfo& f : doc.fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"listed", "orphan"}));
  EXPECT_EQ(doc.fields[1].page, 0u);
  EXPECT_EQ(doc.xfa, false);  // XFA with fields and no NeedsRendering
}

TEST(Fields, XfaWithoutFieldsNeedsLayout) {
  const OpenedDocument doc = test::open(two_pages("", "", "/AcroForm << /Fields [] /XFA (x) >>"));
  EXPECT_EQ(doc.xfa, true);
}

TEST(Fields, XfaLaidOutByThisProgramStaysDynamic) {
  const OpenedDocument doc =
      test::open(two_pages("41 0 R", "", "/AcroForm << /Fields [41 0 R] /XFA (x) /VLXfaLayout << /Pages 2 >> >>") +
                 obj(41, "<< /Subtype /Widget /T (f) /FT /Tx /Rect [0 0 1 1] >>"));
  ASSERT_EQ(doc.fields.size(), 1U);
  EXPECT_EQ(doc.xfa, true);
}

// The annotations of every page come from what the page-tree walk read on
// its way, and are the ones each page's own reading gives: /Annots in the
// page, by reference, broken, or on a branch (which no page inherits); a
// page the walk reaches under an id of another generation lists none, as
// that id reads nothing.
TEST(Annotations, TheWalksEntriesAreEachPagesOwn) {
  const std::string shared = obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [30 0 R] >> >>") +
                             obj(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R 11 0 R] >>") +
                             obj(4, "<< /Type /Page /Parent 2 0 R /Annots 13 0 R >>") +
                             obj(5, "<< /Type /Page /Parent 2 0 R /Annots 99 0 R >>") +
                             obj(6, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R 12 0 R] >>") +
                             obj(7,
                                 "<< /Type /Page /Parent 2 0 R /Annots [30 0 R << /Subtype /Highlight /Rect [0 0 1 1] "
                                 "/QuadPoints [0 0 1 0 0 1 1 1] >>] >>") +
                             obj(8, "<< /Type /Pages /Parent 2 0 R /Kids [9 0 R] /Count 1 /Annots [12 0 R] >>") +
                             obj(9, "<< /Type /Page /Parent 8 0 R >>") +
                             obj(10, "<< /Subtype /Text /Rect [0 0 10 10] /Contents (a) >>") +
                             obj(11, "<< /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (http://x) >> >>") +
                             obj(12, "<< /Subtype /Square /Rect [0 0 20 20] >>") + obj(13, "[12 0 R 14 0 R]") +
                             obj(14, "<< /Subtype /Widget /Rect [0 0 5 5] /FT /Tx /T (orphan) >>") +
                             obj(30, "<< /Subtype /Widget /FT /Tx /T (named) /Rect [0 0 5 5] >>");
  struct Case {
    const char* what;
    std::string kids;
    std::vector<std::string> comments;  // subtype and page
    // Whether the structure's own walk finds the pages the page table
    // lists (a kid of another generation is none to it).
    bool own_walk_agrees;
  };
  const Case cases[] = {
      {"every page read as listed",
       "3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R",
       {"Text 0", "Square 1", "Square 3", "Text 3", "Highlight 4"},
       true},
      {"a page listed under another generation",
       "3 0 R 4 0 R 5 0 R 6 1 R 7 0 R 8 0 R",
       {"Text 0", "Square 1", "Highlight 4"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileBytes bytes = test::pdf(obj(2, "<< /Type /Pages /Kids [" + c.kids + "] /Count 6 >>") + shared);
    const OpenedDocument doc = open_document(bytes, std::nullopt).value();
    ASSERT_EQ(doc.pages.size(), 6u);
    std::vector<std::string> comments;
    for (const AnnotationInfo& a : doc.annotations) comments.push_back(a.subtype + " " + std::to_string(a.page));
    std::vector<std::string> fields;
    for (const FieldInfo& f : doc.fields) fields.push_back(f.name + " " + std::to_string(f.page.value_or(99)));
    EXPECT_EQ(comments, c.comments);
    EXPECT_EQ(fields, (std::vector<std::string>{"named 4", "orphan 1"}));
    ASSERT_EQ(doc.links.size(), 1u);
    EXPECT_EQ(doc.links[0].page, 0u);
    // The same as the structure read with its own walk and each page's own
    // reading of /Annots.
    if (!c.own_walk_agrees) continue;
    const OpenedDocument own = inspect_structure(doc.pages, bytes, std::nullopt).value();
    EXPECT_EQ(own.annotations, doc.annotations);
    EXPECT_EQ(own.links, doc.links);
    EXPECT_EQ(own.fields, doc.fields);
  }
}

}  // namespace
}  // namespace vl::render::inspect
