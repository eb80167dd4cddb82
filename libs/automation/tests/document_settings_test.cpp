/*
 * Checks the tools that set a document's information, password protection and initial view, and
 * those that list and open the revisions held in a PDF file. Calls in a test share one document
 * and its undo history, so later checks rely on earlier edits, and undo calls bring back a known
 * state between parts. Tests that save and reopen by path use a scratch folder as the session's
 * root; the others hand bytes straight to the engine. Refused calls are compared by message, and
 * the edits that follow run on the same document.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/read_only_bytes.hpp"
#include "testkit/corpus.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

TEST(DocumentSettingTools, InformationAndPasswordProtection) {
  const testkit::ScratchDir folder;
  ASSERT_TRUE(testkit::write_file(folder / "a.pdf", test::numbered_pdf(2)));
  Session session;
  ASSERT_TRUE(session.with_root(folder.path()).ok());
  const Json doc = call(session, "doc_open", {{"path", "a.pdf"}})["doc"];

  // The refused protections must leave nothing behind, since the last row still finds the document
  // unprotected. "AES-256" is unknown as an argument although messages use that spelling; the
  // accepted names look like "rc4-128" and "aes-128".
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } refused[] = {
      // Arguments are read before the document is looked up.
      {"doc_set_info", {{"doc", 99}, {"key", 5}, {"value", "x"}}, "key must be a string"},
      {"doc_protect",
       {{"doc", doc}, {"open_password", "o"}, {"copy", false}},
       "`copy` needs `permissions_password`: with open_password alone the document is encrypted but nothing is "
       "restricted"},
      {"doc_protect",
       {{"doc", doc}, {"permissions_password", "p"}, {"compatibility", "AES-256"}},
       "unknown compatibility \"AES-256\""},
      {"doc_protect", {{"doc", doc}, {"permissions_password", "p"}, {"changes", "all"}}, "unknown changes \"all\""},
      {"doc_protect", {{"doc", doc}}, "enter a password to open the document, a permissions password, or both"},
      {"doc_protect",
       {{"doc", doc}, {"open_password", "same"}, {"permissions_password", "same"}},
       "the open password and the permissions password must be different"},
      {"doc_protect",
       {{"doc", doc}, {"open_password", "\u00e9t\u00e9"}, {"compatibility", "rc4-128"}},
       "this compatibility level supports only plain ASCII passwords; use AES-256 (PDF 2.0 and later)"},
      {"doc_unprotect", {{"doc", doc}}, "the document isn't protected"},
  };
  for (const auto& c : refused) EXPECT_EQ(refusal(session, c.tool, c.args), c.message) << c.args.dump();

  // The value is stored trimmed; the label names the key.
  EXPECT_EQ(call(session, "doc_set_info", {{"doc", doc}, {"key", "Title"}, {"value", "  Annual report "}})["undo"],
            "Change Title");
  EXPECT_EQ(call(session, "doc_info", {{"doc", doc}})["title"], "Annual report");
  // A standard key in another case names the same entry, and the label says so.
  EXPECT_EQ(call(session, "doc_set_info", {{"doc", doc}, {"key", "title"}, {"value", "Annual report 2"}})["undo"],
            "Change Title");
  EXPECT_EQ(call(session, "doc_info", {{"doc", doc}})["title"], "Annual report 2");
  // Takes back the second title only, so "Annual report" is what the saved file must hold at the
  // end of this test.
  call(session, "edit_undo", {{"doc", doc}});

  // Restrictions with a permissions password; null counts as absent.
  Json secured = call(session, "doc_protect", {{"doc", doc}, {"permissions_password", "owner"}, {"printing", nullptr}});
  // A permissions password by itself turns off copying, changing, annotating, assembling and form
  // filling, but leaves printing high and accessibility on. The reply shows the protection as
  // pending, as nothing has been saved yet.
  EXPECT_EQ(secured["undo"], "Protect with password");
  EXPECT_EQ(secured["security"],
            Json::parse(R"({"accessibility":true,"annotate":false,"assemble":false,"copy":false,"fill_forms":false,
                            "method":"AES, 256-bit","modify":false,"pending":true,"printing":"high","protected":true})"));
  // Removing the pending protection leaves the document unencrypted.
  EXPECT_EQ(call(session, "doc_unprotect", {{"doc", doc}})["undo"], "Remove security");
  // The first undo takes back the removal, the second the protection itself. With only one, the
  // next protection would be set on a document that already has one pending.
  call(session, "edit_undo", {{"doc", doc}});
  call(session, "edit_undo", {{"doc", doc}});

  // An open password alone encrypts without restricting, so copy stays true. That is also why
  // `copy` was refused above without a permissions password.
  secured = call(session, "doc_protect", {{"doc", doc}, {"open_password", "s3cret"}, {"compatibility", "aes-128"}});
  EXPECT_EQ(secured["security"]["method"], "AES, 128-bit");
  EXPECT_EQ(secured["security"]["copy"], true);
  // The whole reply is searched, so the password may not come back under any key.
  EXPECT_EQ(secured.dump().find("s3cret"), std::string::npos);
  call(session, "doc_save", {{"doc", doc}, {"path", "locked.pdf"}});
  // Only the word is looked for, so the rest of this message can change without breaking the test.
  EXPECT_NE(refusal(session, "doc_open", {{"path", "locked.pdf"}}).find("password"), std::string::npos);
  const Json reopened = call(session, "doc_open", {{"path", "locked.pdf"}, {"password", "s3cret"}});
  EXPECT_EQ(reopened["encrypted"], true);
  EXPECT_EQ(call(session, "doc_info", {{"doc", reopened["doc"]}})["title"], "Annual report");
}

// After saving a protection that has a permissions password, the session
// that set it still holds the owner's rights.
TEST(DocumentSettingTools, SavingAProtectionKeepsTheAuthorsRights) {
  const testkit::ScratchDir folder;
  ASSERT_TRUE(testkit::write_file(folder / "a.pdf", test::numbered_pdf(2)));
  Session session;
  ASSERT_TRUE(session.with_root(folder.path()).ok());
  const Json doc = call(session, "doc_open", {{"path", "a.pdf"}})["doc"];
  call(session, "doc_protect", {{"doc", doc}, {"open_password", "open"}, {"permissions_password", "owner"}});
  call(session, "doc_save", {{"doc", doc}, {"path", "locked.pdf"}});
  // A permissions password turns off modifying by default, so this edit and the removal after it
  // rest on the owner's rights. The document is not reopened in between, which would need a
  // password again.
  EXPECT_EQ(call(session, "doc_set_info", {{"doc", doc}, {"key", "Title"}, {"value", "Kept"}})["undo"], "Change Title");
  EXPECT_EQ(call(session, "doc_unprotect", {{"doc", doc}})["undo"], "Remove security");
}

TEST(DocumentSettingTools, InitialViewReadsAndChangesSettings) {
  Session session;
  // Five pages make page 3 a valid opening page below and page 9 an invalid one.
  const auto id =
      session.engine().open_bytes("view.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(5)));
  ASSERT_TRUE(id.ok());
  const Json doc = id.value();
  // Only reading: no edit, only the settings.
  Json view = call(session, "doc_initial_view", {{"doc", doc}});
  EXPECT_EQ(view, Json::parse(R"({"initial_view":{"binding":"left","center_window":false,"display_title":false,
      "fit_window":false,"full_screen":false,"hide_menubar":false,"hide_toolbar":false,"hide_window_ui":false,
      "language":null,"layout":"Default","magnification":"Default","navigation":"PageOnly","page":1}})"));
  // The default layout and page -5, which is taken as page 1, equal what is already set. The reply
  // then has one key, initial_view, with no undo label, so no edit was made.
  EXPECT_EQ(call(session, "doc_initial_view", {{"doc", doc}, {"layout", "default"}, {"page", -5}}).size(), 1u);

  // Numbers are percentages held within 1 to 6400, and strings are names. The order matters: the
  // last row leaves FitWidth in the document, and a later check reads it back.
  const struct {
    Json zoom;
    const char* reported;
  } zooms[] = {
      {0, "Percent(1.0)"},         // clamped up
      {10000, "Percent(6400.0)"},  // clamped down
      {150, "Percent(150.0)"},    {12.5, "Percent(12.5)"}, {"fit_width", "FitWidth"},
  };
  for (const auto& z : zooms) {
    EXPECT_EQ(
        call(session, "doc_initial_view", {{"doc", doc}, {"magnification", z.zoom}})["initial_view"]["magnification"],
        z.reported);
  }
  // Names go in as lower case with underscores and come back in another form: two_up_cover is
  // reported as TwoUpCoverPage. The language keeps its leading blank.
  view = call(session, "doc_initial_view",
              {{"doc", doc},
               {"navigation", "bookmarks"},
               {"layout", "two_up_cover"},
               {"page", 3},
               {"hide_toolbar", true},
               {"language", " en"},
               {"binding", "right"}});
  EXPECT_EQ(view["undo"], "Change initial view");
  EXPECT_EQ(view["dirty"], true);
  EXPECT_EQ(view["initial_view"]["navigation"], "Bookmarks");
  EXPECT_EQ(view["initial_view"]["layout"], "TwoUpCoverPage");
  EXPECT_EQ(view["initial_view"]["page"], 3);
  EXPECT_EQ(view["initial_view"]["language"], " en");
  EXPECT_EQ(view["initial_view"]["binding"], "right");
  // Read back from the document, not from the call.
  view = call(session, "doc_initial_view", {{"doc", doc}, {"language", "   "}});
  // The last call passed only a language, so the toolbar setting and the zoom must still stand
  // from earlier calls. A language made of blanks alone clears the entry to null.
  EXPECT_EQ(view["initial_view"]["hide_toolbar"], true);
  EXPECT_EQ(view["initial_view"]["magnification"], "FitWidth");
  EXPECT_EQ(view["initial_view"]["language"], nullptr);

  // The reported spelling isn't valid as input: "Bookmarks" is refused although the reply above
  // uses it. A number doesn't pass for true or false either.
  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"magnification", true}}, "magnification is a name or a percentage"},
      {{{"magnification", "fit-width"}}, "unknown magnification \"fit-width\""},
      {{{"navigation", "Bookmarks"}}, "unknown navigation \"Bookmarks\""},
      {{{"layout", "grid"}}, "unknown layout \"grid\""},
      {{{"binding", "up"}}, "binding is left or right, not \"up\""},
      {{{"fit_window", 1}}, "fit_window must be true or false"},
      // The page is checked when the edit is applied and named as given.
      {{{"page", 9}}, "page 9 does not exist"},
  };
  // Each row is copied because the table is const and the document id has to be added to its
  // arguments.
  for (auto c : refused) {
    c.args["doc"] = doc;
    EXPECT_EQ(refusal(session, "doc_initial_view", c.args), c.message) << c.args.dump();
  }
}

// A one-page file, then an update adding a signed and an unsigned signature
// field, then an update adding nothing but an object. The signature's
// signed bytes end where the second revision ends.
base::ByteVec signed_in_second_revision() {
  // Each {{xref}} closes one revision, and /Prev links it to the section before. RANGE_END_ stands
  // in for a number known only once the offsets are filled in. It is ten characters long and must
  // be replaced by ten, or the objects after it would move away from their xref offsets.
  std::string body =
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 "
      ">>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n{{xref}}trailer\n<< /Size "
      "4 "
      "/Root 1 0 R >>\n{{startxref}}\n%%EOF\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 6 0 R] >> >>\nendobj\n4 0 obj\n<< /FT /Sig "
      "/T (Signed) /V 5 0 R >>\nendobj\n5 0 obj\n<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 RANGE_END_] "
      "/Contents <00> >>\nendobj\n6 0 obj\n<< /FT /Sig /T (Empty) >>\nendobj\n{{xref}}trailer\n<< /Size 7 /Root 1 0 R "
      "/Prev {{section 0}} >>\n{{startxref}}\n%%EOF\n"
      "7 0 obj\nnull\nendobj\n{{xref}}trailer\n<< /Size 8 /Root 1 0 R /Prev {{section 1}} >>\n{{startxref}}\n%%EOF\n";
  base::ByteVec bytes = testkit::pdf_bytes(body)->to_vec();
  std::string text(bytes.begin(), bytes.end());
  // Finds the second end marker and steps over its six characters, newline included.
  const std::size_t second_end = text.find("%%EOF\n", text.find("%%EOF\n") + 1) + 6;
  // The last two numbers of the byte range are a start and a length, so the length is the end less
  // 20. If the second revision ended at 1000, it would be 980, and 20 + 980 = 1000.
  text.replace(text.find("RANGE_END_"), 10, testkit::template_detail::pad10(second_end - 20));
  return base::ByteVec(text.begin(), text.end());
}

TEST(RevisionTools, ListRevisionsWithSignaturesAndOpenOne) {
  Session session;
  const base::ByteVec file = signed_in_second_revision();
  const auto id = session.engine().open("report.pdf", std::nullopt, std::make_shared<const base::ReadOnlyBytes>(file),
                                        std::nullopt);
  ASSERT_TRUE(id.ok()) << id.error().message();
  const Json doc = id.value();
  std::string text(file.begin(), file.end());
  std::vector<std::uint64_t> eof_ends;
  // Works out the revision ends from the file itself: a marker's five characters and its newline
  // put the end six past its start.
  for (std::size_t at = text.find("%%EOF"); at != std::string::npos; at = text.find("%%EOF", at + 1)) {
    eof_ends.push_back(at + 6);
  }
  ASSERT_EQ(eof_ends.size(), 3u);
  // `bytes` is what a revision adds and `end` is where it stops: ends of 300, 800 and 900 would
  // give 300, 500 and 100. The signature counts for the revision where its byte range ends, not
  // for the later one, and the field without a value is not listed. Its contents are a mere
  // placeholder, so signed_by doesn't mean that the signature was verified.
  const Json expected = {
      {{"bytes", eof_ends[0]}, {"end", eof_ends[0]}, {"revision", 1}, {"signed_by", Json::array()}},
      {{"bytes", eof_ends[1] - eof_ends[0]}, {"end", eof_ends[1]}, {"revision", 2}, {"signed_by", {"Signed"}}},
      {{"bytes", eof_ends[2] - eof_ends[1]}, {"end", eof_ends[2]}, {"revision", 3}, {"signed_by", Json::array()}},
  };
  EXPECT_EQ(call(session, "doc_revisions", {{"doc", doc}}),
            Json({{"revisions", expected}, {"unsaved_changes", false}}));
  // Unsaved edits are no revision.
  call(session, "page_insert_blank", {{"doc", doc}, {"at", 2}});
  EXPECT_EQ(call(session, "doc_revisions", {{"doc", doc}}), Json({{"revisions", expected}, {"unsaved_changes", true}}));

  // The first revision opens as a document of its own with no path. It ends at the first marker,
  // so it lists a single revision itself.
  const Json first = call(session, "doc_open_revision", {{"doc", doc}, {"revision", 1}});
  EXPECT_EQ(first["name"], "report (revision 1).pdf");
  EXPECT_EQ(first["path"], nullptr);
  EXPECT_EQ(first["pages"], 1);
  EXPECT_EQ(call(session, "doc_revisions", {{"doc", first["doc"]}})["revisions"].size(), 1u);
  EXPECT_EQ(refusal(session, "doc_open_revision", {{"doc", doc}, {"revision", 4}}), "the document has 3 revision(s)");
  EXPECT_EQ(refusal(session, "doc_open_revision", {{"doc", doc}, {"revision", -2}}), "the document has 3 revision(s)");
  // 2.0 is refused although its value is whole, because Json holds it as a floating-point number.
  EXPECT_EQ(refusal(session, "doc_open_revision", {{"doc", doc}, {"revision", 2.0}}), "revision must be an integer");
  // The source keeps its edit and its history.
  EXPECT_EQ(call(session, "doc_info", {{"doc", doc}})["document"]["undo"], "Insert blank page");
}

}  // namespace
}  // namespace vl::automation
