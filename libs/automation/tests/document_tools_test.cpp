/*
 * Drives the document tools through a Session and compares their answers and refusal texts with
 * exact expectations, on files in scratch folders and on documents opened straight from bytes. A
 * document is known by the id that opening gives, and later calls pass it on as doc. State carries
 * over from call to call: the undo and redo steps, the unsaved mark and the file on disk, so the
 * calls within a test can't be reordered freely. Two helpers build small XFA forms for the report
 * tests. Checks with qpdf run only where it is installed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "annot/create.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/object_parser.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/xfa_forms.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

TEST(DocumentTools, OpenEditSaveInPlaceAndElsewhereThenClose) {
  const testkit::ScratchDir temp;
  const fs::path work = temp / "work";
  fs::create_directories(work);
  ASSERT_TRUE(testkit::write_file(work / "a.pdf", test::numbered_pdf(3)));
  // Kept for three later checks: the unchanged save, the beginning of the changed file, and what
  // the earlier reader still sees.
  const base::ByteVec original = testkit::read_file(work / "a.pdf");
  Session session;
  ASSERT_TRUE(session.with_root(work).ok());
  // Expected paths are built from the root the session holds, not from work, as the two may be
  // spelled differently, for example under a linked temporary folder.
  const fs::path root = *session.root();

  // Paths are confined before anything is read.
  EXPECT_EQ(refusal(session, "doc_open", {{"path", "../a.pdf"}}),
            "../a.pdf is outside the allowed directory " + root.string());
  EXPECT_EQ(refusal(session, "doc_open", {{"path", "b.pdf"}}), "b.pdf: No such file or directory");
  // The password is read after the file.
  EXPECT_EQ(refusal(session, "doc_open", {{"path", "a.pdf"}, {"password", 5}}), "password must be a string");

  const Json opened = call(session, "doc_open", {{"path", "a.pdf"}});
  const Json doc = opened["doc"];
  // Both sides are compared as parsed JSON, so key order and spacing don't count. The path was
  // given relative and comes back in full under the root.
  EXPECT_EQ(opened, Json::parse(R"({"dirty":false,"doc":)" + doc.dump() +
                                R"(,"editable":true,"encrypted":false,"name":"a.pdf","pages":3,"path":")" +
                                (root / "a.pdf").string() + R"(","read_only_reason":null,"redo":null,"undo":null})"));

  // Saving an unchanged document in place writes the same bytes.
  Json saved = call(session, "doc_save", {{"doc", doc}});
  EXPECT_EQ(saved["incremental"], true);
  // With nothing added, bytes is the size of the whole file, not 0.
  EXPECT_EQ(saved["bytes"], original.size());
  EXPECT_EQ(testkit::read_file(work / "a.pdf"), original);

  // One edit: one undo step, and closing now needs discard_changes.
  using K = annot::AnnotKind;
  const engine::Edit note = engine::AddComment{annot::NewAnnotation{K(K::Note{}).default_style(), "Check", "Ann",
                                                                    K::Note{annot::NoteIcon::Comment, {90, 700}}, 0}};
  const Json changed = session.apply_edit({{"doc", doc}}, engine::Batch{"Tidy up", {note}}).value();
  EXPECT_EQ(changed["undo"], "Tidy up");
  EXPECT_EQ(changed["dirty"], true);
  // The refused close leaves the document open, so the same id goes on working below.
  EXPECT_EQ(refusal(session, "doc_close", {{"doc", doc}}),
            "the document has unsaved changes: save it with doc_save, or pass discard_changes: true");
  const Json undone = call(session, "edit_undo", {{"doc", doc}});
  EXPECT_EQ(undone["undone"], "Tidy up");
  EXPECT_EQ(undone["document"]["undo"], nullptr);
  EXPECT_EQ(undone["document"]["redo"], "Tidy up");
  // The batch was the only step, so a second undo finds none. The redo after it brings the note
  // back, which gives the next save something to write.
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
  EXPECT_EQ(call(session, "edit_redo", {{"doc", doc}})["redone"], "Tidy up");

  // Saving the change over the input replaces the file whole: a reader that
  // opened it before still reads the old bytes, the new file begins with
  // them, and no temporary file is left beside it.
  std::ifstream before(work / "a.pdf", std::ios::binary);
  saved = call(session, "doc_save", {{"doc", doc}});
  EXPECT_EQ(saved["incremental"], true);
  const base::ByteVec updated = testkit::read_file(work / "a.pdf");
  // Must stop the test when it fails: the std::equal below reads as many bytes of updated as
  // original has.
  ASSERT_GT(updated.size(), original.size());
  EXPECT_TRUE(std::equal(original.begin(), original.end(), updated.begin()));
  EXPECT_EQ(base::ByteVec(std::istreambuf_iterator<char>(before), {}), original);
  // Counts the folder's entries: a.pdf must be the only one.
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", (work / "a.pdf").string()}).exit_code, 0);
  }

  // Elsewhere: a full rewrite into a new folder, which becomes the
  // document's own file; qpdf finds it clean.
  saved = call(session, "doc_save", {{"doc", doc}, {"path", "copies/b.pdf"}});
  EXPECT_EQ(saved["incremental"], false);
  EXPECT_EQ(saved["path"], (root / "copies" / "b.pdf").string());
  EXPECT_EQ(saved["document"]["name"], "b.pdf");
  EXPECT_EQ(saved["document"]["dirty"], false);
  EXPECT_EQ(fs::file_size(root / "copies" / "b.pdf"), saved["bytes"].get<std::uint64_t>());
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", (root / "copies" / "b.pdf").string()}).exit_code, 0);
  }
  // A save outside the root writes nothing.
  EXPECT_EQ(refusal(session, "doc_save", {{"doc", doc}, {"path", "../b.pdf"}}),
            "../b.pdf is outside the allowed directory " + root.string());
  // From the root, which is the work folder, ../b.pdf would land here.
  EXPECT_FALSE(fs::exists(temp / "b.pdf"));

  // No discard_changes is needed, since the save to copies/b.pdf left the document without unsaved
  // changes.
  EXPECT_EQ(call(session, "doc_close", {{"doc", doc}}), Json({{"closed", doc}}));
  EXPECT_EQ(refusal(session, "doc_info", {{"doc", doc}}), "no open document with id " + doc.dump() + " (see doc_list)");
}

// A static XFA form whose one field is empty while its data holds a value,
// as another viewer leaves it.
base::ByteVec filled_xfa_form() {
  // Objects are added innermost first, because the outer ones are written as text that holds the
  // references of those added before.
  cos::Document doc = cos::Document::new_document();
  // Parses the text as one object, adds it and returns its reference, such as 5 0 R for object 5.
  const auto add = [&](std::string_view text) {
    cos::ObjectParser parser(base::as_bytes(text));
    return std::to_string(doc.add_object(parser.parse_object().value()).value().number) + " 0 R";
  };
  const auto stream = [&](std::string_view text) {
    return std::to_string(doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(text))).value().number) + " 0 R";
  };
  // Field and widget in one dictionary, with no /V, so the value Oslo stands only in the datasets
  // packet.
  const std::string field = add("<< /T (city) /FT /Tx /Subtype /Widget /Rect [0 0 90 20] /DA (/Helv 9 Tf 0 g) >>");
  // The /XFA array cuts one XML document into packets: the template stream opens xdp:xdp and the
  // postamble closes it, so the pieces are well formed only when joined in this order.
  const std::string form =
      add("<< /Fields [" + field + "] /XFA [(template) " +
          stream("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template/>") + " (datasets) " +
          stream("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><city>Oslo</city>"
                 "</xfa:data></xfa:datasets>") +
          " (postamble) " + stream("</xdp:xdp>") + "] >>");
  const std::string page = add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] /Annots [" + field + "] >>");
  const std::string pages = "<< /Type /Pages /Count 1 /Kids [" + page + "] >>";
  cos::ObjectParser pages_parser(base::as_bytes(pages));
  // Overwrites object 1 with a page tree of this one page. The page names 1 0 R as its parent, so
  // both rest on object 1 being the page tree of a new document.
  doc.set_object(1, 0, pages_parser.parse_object().value());
  cos::ObjectParser form_parser(base::as_bytes(form));
  // The text in form is a reference such as 8 0 R, not the dictionary, so the catalog's AcroForm
  // entry points to the object added above.
  cos::Object form_ref = form_parser.parse_object().value();
  (void)doc.update_dictionary(doc.root_id()->number, 0,
                              [&](cos::Dictionary& d) { d.set("AcroForm", std::move(form_ref)); });
  return doc.save(cos::SaveOptions::defaults()).value().bytes;
}

// A dynamic XFA form of two fields that waits for its layout.
base::SharedBytes dynamic_xfa_form() {
  return testkit::dynamic_xfa_form(
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\"><field "
      "name=\"a\" w=\"1in\" h=\"20pt\"/><field name=\"b\" w=\"1in\" h=\"20pt\"><ui><barcode/></ui></field>"
      "</subform></template></xdp:xdp>");
}

// A pipe, a device or a folder holds no document: refused at once, never
// read (a pipe nobody writes to would hold the call for ever), with and
// without a root.
TEST(DocumentTools, OpeningWhatIsNoRegularFileIsRefusedAtOnce) {
  const testkit::ScratchDir temp;
  const fs::path fifo = temp / "fifo.pdf";
  // Without the pipe the call would fail for a missing file instead, so the test stops here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(temp / "folder.pdf");
  Session free_session;
  Session rooted;
  ASSERT_TRUE(rooted.with_root(temp.path()).ok());
  const fs::path root = *rooted.root();
  // The free session is given absolute paths; the rooted one is given paths relative to its root,
  // and the refusal shows them in full.
  const struct {
    Session* session;
    std::string path;
    std::string shown;  // as the refusal names it
  } cases[] = {
      {&free_session, fifo.string(), fifo.string()},
      {&free_session, "/dev/zero", "/dev/zero"},
      {&free_session, "/dev/null", "/dev/null"},
      {&free_session, (temp / "folder.pdf").string(), (temp / "folder.pdf").string()},
      {&rooted, "fifo.pdf", (root / "fifo.pdf").string()},
      {&rooted, "folder.pdf", (root / "folder.pdf").string()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(*c.session, "doc_open", {{"path", c.path}}), c.shown + ": not a regular file") << c.path;
    // page_insert_file needs an open document to insert into, so each row opens a fresh one in its
    // own session.
    EXPECT_EQ(refusal(*c.session, "page_insert_file",
                      {{"doc", test::open_pdf(*c.session, test::numbered_pdf(1))}, {"path", c.path}, {"at", 1}}),
              c.shown + ": not a regular file")
        << c.path;
  }
}

// A save over the document's own file refuses a file another program
// changed since the document was opened or last saved there, and writes
// nothing; saving elsewhere still goes.
TEST(DocumentTools, SavingOverAFileChangedMeanwhileIsRefused) {
  const testkit::ScratchDir temp;
  ASSERT_TRUE(testkit::write_file(temp / "a.pdf", test::numbered_pdf(2)));
  Session session;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const fs::path own = *session.root() / "a.pdf";
  const Json doc = call(session, "doc_open", {{"path", "a.pdf"}})["doc"];
  call(session, "page_rotate", {{"doc", doc}, {"pages", {1}}, {"degrees", 90}});
  // Saved twice in place: the second save finds the file the first wrote.
  call(session, "doc_save", {{"doc", doc}});
  call(session, "page_rotate", {{"doc", doc}, {"pages", {2}}, {"degrees", 90}});
  call(session, "doc_save", {{"doc", doc}});

  // Three pages here against two in the document, and one after the deletion, so the qpdf page
  // counts below tell the two files apart.
  const base::ByteVec theirs = test::numbered_pdf(3);
  ASSERT_TRUE(testkit::write_file(own, theirs));
  call(session, "page_delete", {{"doc", doc}, {"pages", {1}}});
  EXPECT_EQ(refusal(session, "doc_save", {{"doc", doc}}),
            own.string() + " changed while it was being saved; nothing was written");
  // Naming the document's own file by path with overwrite: true doesn't lift the check.
  EXPECT_EQ(refusal(session, "doc_save", {{"doc", doc}, {"path", "a.pdf"}, {"overwrite", true}}),
            own.string() + " changed while it was being saved; nothing was written");
  EXPECT_EQ(testkit::read_file(own), theirs);
  // The refused saves kept the edit in the document, so the copy has 2 - 1 = 1 page.
  const Json elsewhere = call(session, "doc_save", {{"doc", doc}, {"path", "b.pdf"}});
  EXPECT_EQ(elsewhere["document"]["pages"], 1);
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (temp / "b.pdf").string()}).out, "1\n");
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", own.string()}).out, "3\n");
  }
  std::size_t entries = 0;
  // Only a.pdf and b.pdf may be there: the refused saves leave no temporary file.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

TEST(DocumentTools, ReportGivesTheLayoutOfADynamicXfaForm) {
  Session session;
  const auto opened = session.engine().open_bytes("form.pdf", dynamic_xfa_form());
  ASSERT_TRUE(opened.ok());
  const Json info = call(session, "doc_info", {{"doc", opened.value()}});
  // Laid out, the form has its fields and is still a dynamic form.
  EXPECT_EQ(info["xfa"], "dynamic");
  // The template has two fields, a and b, but one is counted; the warning is for b, whose ui is a
  // barcode.
  EXPECT_EQ(
      info["xfa_layout"],
      Json::parse(R"({"fields":1,"pages":1,"warnings":["barcode fields show their value as text, not as bars"]})"));
}

TEST(DocumentTools, ReportTellsWhatTheXfaDataGaveTheFields) {
  Session session;
  const auto opened =
      session.engine().open_bytes("form.pdf", std::make_shared<const base::ReadOnlyBytes>(filled_xfa_form()));
  ASSERT_TRUE(opened.ok());
  const Json info = call(session, "doc_info", {{"doc", opened.value()}});
  EXPECT_EQ(info["xfa"], "static");
  // The one field without a value took Oslo from the data, so the count is 1 and the name given is
  // its /T, city.
  EXPECT_EQ(
      info["xfa_warnings"],
      Json::array({"1 form field value were taken from this form's XFA data (filled in by another viewer): city"}));
}

TEST(DocumentTools, ReportAndListDescribeTheOpenDocuments) {
  Session session;
  const auto first =
      session.engine().open_bytes("first.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)));
  const auto second =
      session.engine().open_bytes("second.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(1)));
  ASSERT_TRUE(first.ok() && second.ok());
  // A new document has no file to save to.
  EXPECT_EQ(refusal(session, "doc_save", {{"doc", first.value()}}), "the document has never been saved: pass a path");

  const Json info = call(session, "doc_info", {{"doc", first.value()}});
  std::vector<std::string> keys;
  // nlohmann::json keeps object keys sorted, so the list below is in alphabetical order, and a key
  // added to the report must be added there too.
  for (const auto& [key, value] : info.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "annotations", "attachments",    "author",   "creator",    "document",    "fields",  "file_size",
                "fonts",       "has_javascript", "keywords", "layers",     "links",       "outline", "outline_more",
                "pages",       "pdf_version",    "producer", "repairs",    "security",    "subject", "tagged",
                "title",       "warnings",       "xfa",      "xfa_layout", "xfa_warnings"}));
  // The array counts from 0 and page numbers from 1, so entry 1 is page 2.
  EXPECT_EQ(info["pages"][1], Json::parse(R"({"height":792.0,"label":"2","page":2,"rotation":0,"width":612.0})"));
  EXPECT_EQ(info["security"], Json::parse(R"({"protected":false})"));
  EXPECT_EQ(info["xfa"], nullptr);
  EXPECT_EQ(info["xfa_warnings"], Json::array());
  EXPECT_EQ(info["fonts"][0]["name"], "Helvetica");
  EXPECT_EQ(info["document"]["name"], "first.pdf");

  // Opening order, whatever the ids.
  const Json listed = call(session, "doc_list", Json::object());
  ASSERT_EQ(listed["documents"].size(), 2u);
  EXPECT_EQ(listed["documents"][0]["name"], "first.pdf");
  EXPECT_EQ(listed["documents"][1]["pages"], 1);
  const Json inspected = call(session, "doc_inspect", Json::object());
  ASSERT_EQ(inspected["documents"].size(), 2u);
  // Without doc, the reports come in a list whose first entry equals the doc_info answer; with
  // doc, the report is the answer itself.
  EXPECT_EQ(inspected["documents"][0], info);
  EXPECT_EQ(call(session, "doc_inspect", {{"doc", second.value()}})["document"]["name"], "second.pdf");
}

}  // namespace
}  // namespace vl::automation
