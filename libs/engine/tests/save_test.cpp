#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/read_only_bytes.hpp"
#include "cos/resolve.hpp"
#include "engine/save_file.hpp"
#include "engine_test_support.hpp"
#include "preflight/check.hpp"
#include "preflight/xmp.hpp"
#include "testkit/damaged_pdfs.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/self_child.hpp"

namespace vl::engine {
namespace {

namespace fs = std::filesystem;
using test::protect;
using test::text;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vl-engine-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    ::chmod(path_.c_str(), 0755);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(path_), {})); }

 private:
  fs::path path_;
};

base::ByteVec read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes that do not open, and bytes that open with other pages than the
// document has, are refused alike by the read-back check.
TEST(Save, AdoptingBytesThatDoNotReadBackChangesNothing) {
  const struct {
    const char* what;
    FileBytes bytes;
    const char* message;
  } cases[] = {
      {"not a PDF", std::make_shared<const base::ReadOnlyBytes>(base::to_vec("%PDF-1.7 garbage")), nullptr},
      {"another page count", test::numbered_pages(2),
       "the edited document could not be reopened: the saved file's page count is 2, the document's 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    const DocumentId id = engine.open("a.pdf", "/x/a.pdf", test::one_page_pdf(), std::nullopt).value();
    ASSERT_EQ(text(engine.apply(id, protect("a"))), "ok");
    const auto checked = engine.check_saved_bytes(id, c.bytes);
    ASSERT_FALSE(checked.ok());
    if (c.message) {
      EXPECT_EQ(checked.error().message(), c.message);
    }
    auto adopted = engine.mark_saved(id, c.bytes, fs::path("/y/b.pdf"));
    ASSERT_FALSE(adopted.ok());
    EXPECT_TRUE(adopted.error().message().starts_with("the edited document could not be reopened: "));
    const Document& session = *engine.document(id);
    EXPECT_EQ(session.name(), "a.pdf");
    EXPECT_EQ(session.path(), fs::path("/x/a.pdf"));
    EXPECT_TRUE(session.changed());
    EXPECT_EQ(session.revision(), 1u);
  }
}

// A document repaired on opening is saved only as a file that opens without
// a repair and whose pages name content streams only; a clean document's
// save is read back as before.
TEST(Save, TheCopyOfARepairedDocumentMustReadCleanly) {
  const auto bytes = [](base::ByteVec data) { return std::make_shared<const base::ReadOnlyBytes>(std::move(data)); };
  const FileBytes clean = test::one_page_pdf();
  const FileBytes needs_repair = bytes(testkit::missing_content_pdf());
  const FileBytes null_content =
      testkit::pdf(testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                   testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                   testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R null] >>") +
                   testkit::obj(4, testkit::stream_body("0 0 m")));
  const struct {
    const char* what;
    FileBytes opened;
    FileBytes saved;
    const char* message;  // none: the copy is taken
  } cases[] = {
      {"repaired, saved clean", needs_repair, clean, nullptr},
      {"repaired, saved needing repair", needs_repair, needs_repair,
       "the edited document could not be reopened: the saved copy needed repair to open: "},
      {"repaired, saved with a null content entry", needs_repair, null_content,
       "the edited document could not be reopened: page 1's content names something that is not a stream"},
      {"clean, saved with a null content entry", clean, null_content, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    const DocumentId id = engine.open("a.pdf", "/x/a.pdf", c.opened, std::nullopt).value();
    const auto checked = engine.check_saved_bytes(id, c.saved);
    if (!c.message) {
      EXPECT_TRUE(checked.ok()) << checked.error().message();
      continue;
    }
    ASSERT_FALSE(checked.ok());
    EXPECT_TRUE(checked.error().message().starts_with(c.message)) << checked.error().message();
  }
}

// A file whose cross-reference data is gone opens by a repair; saved with
// no change, both ways, it is written anew as a file qpdf reads without a
// warning, and the save is taken.
TEST(Save, AnUnchangedRepairedDocumentIsWrittenAnew) {
  const std::string body = "%PDF-1.7\n" + testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                           testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                           testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>") +
                           "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  const FileBytes no_xref = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(body.begin(), body.end()));
  const testkit::ScratchDir dir;
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "incremental");
    Engine engine;
    const DocumentId id = engine.open("a.pdf", std::nullopt, no_xref, std::nullopt).value();
    const auto saved = full ? engine.save_full_bytes(id) : engine.save_incremental_bytes(id);
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    EXPECT_NE(*saved, no_xref);
    const auto adopted = engine.mark_saved(id, *saved, std::nullopt);
    ASSERT_TRUE(adopted.ok()) << adopted.error().message();
    ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", (*saved)->span()));
    const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", (dir / "saved.pdf").string()});
    EXPECT_TRUE(checked.ok()) << checked.out;
  }
}

TEST(Save, AdoptedBytesBecomeTheNextBase) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, protect("pw"))), "ok");
  const FileBytes saved = engine.save_incremental_bytes(id).value();
  // Without a path the name stays; the flag clears and the revision rises.
  ASSERT_EQ(text(engine.mark_saved(id, saved, std::nullopt)), "ok");
  const Document& session = *engine.document(id);
  EXPECT_EQ(session.name(), "a.pdf");
  EXPECT_FALSE(session.changed());
  EXPECT_EQ(session.revision(), 2u);
  // Saving again without edits gives exactly the saved bytes.
  EXPECT_EQ(engine.save_incremental_bytes(id).value(), saved);
  // History survives adoption; the password-protected state reverts with its password.
  EXPECT_EQ(session.undo_label(), "Protect with password");
  ASSERT_EQ(text(engine.revert(id)), "ok");
  EXPECT_EQ(text(engine.undo(id)), "nothing to undo");
  EXPECT_EQ(session.password(), "pw");
  EXPECT_TRUE(session.view().encrypted);
}

// The document reads as changed exactly while its state is not the saved
// one: undoing or redoing back to that state clears the mark, and an edit
// made after undoing past it leaves it out of reach.
TEST(Save, StepsBackToTheSavedStateReadAsUnchanged) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  const Document& session = *engine.document(id);
  const auto rotate = [&] { return engine.apply(id, RotatePages{{0}, 90}).ok(); };
  const auto undo = [&] { return engine.undo(id).ok(); };
  const auto redo = [&] { return engine.redo(id).ok(); };
  const auto save = [&] { return engine.mark_saved(id, engine.save_incremental_bytes(id).value(), std::nullopt).ok(); };
  const struct {
    const char* what;
    std::function<bool()> step;
    bool changed;
  } steps[] = {
      {"edit after opening", rotate, true},
      {"undo to the opened state", undo, false},
      {"redo past it", redo, true},
      {"save", save, false},
      {"edit after saving", rotate, true},
      {"undo to the saved state", undo, false},
      {"undo before the save", undo, true},
      {"redo to the saved state", redo, false},
      {"redo past it again", redo, true},
      {"undo to the saved state again", undo, false},
      {"undo before the save again", undo, true},
      // The saved state was on the redo side, which a new edit drops.
      {"a new edit instead", rotate, true},
      {"undo that edit", undo, true},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(step.step()) << step.what;
    EXPECT_EQ(session.changed(), step.changed) << step.what;
  }
  // A document made in memory was never saved: no state of it is.
  const DocumentId made = engine.open_bytes("new.pdf", test::one_page_pdf()).value();
  ASSERT_EQ(text(engine.apply(made, RotatePages{{0}, 90})), "ok");
  ASSERT_TRUE(engine.undo(made).ok());
  EXPECT_TRUE(engine.document(made)->changed());
}

TEST(Save, RecoverySnapshotsOncePerRevision) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  EXPECT_TRUE(engine.recovery_snapshots().empty());  // unchanged
  ASSERT_EQ(text(engine.apply(id, protect("a"))), "ok");
  const auto snapshots = engine.recovery_snapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_TRUE(snapshots[0].encrypted);
  EXPECT_EQ(snapshots[0].bytes, engine.document(id)->source_bytes());
  EXPECT_TRUE(engine.recovery_snapshots().empty());
  // A restored copy is unsaved but not snapshotted again until it changes.
  engine.restore_from_recovery(id, "/r/a.pdf");
  EXPECT_TRUE(engine.document(id)->changed());
  EXPECT_TRUE(engine.recovery_snapshots().empty());
}

TEST(Save, UnsavedSnapshotsListEveryChangedSessionAtItsRevisionEachTime) {
  Engine engine;
  const DocumentId kept = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  const DocumentId changed = engine.open("b.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  EXPECT_TRUE(engine.unsaved_snapshots().empty());
  ASSERT_EQ(text(engine.apply(changed, RotatePages{{0}, 90})), "ok");
  // Asked twice, and after the engine's own snapshot: the same one each
  // time, nothing marked.
  (void)engine.recovery_snapshots();
  for (int ask = 0; ask < 2; ++ask) {
    const auto snapshots = engine.unsaved_snapshots();
    ASSERT_EQ(snapshots.size(), 1u) << ask;
    EXPECT_EQ(snapshots[0].id, changed);
    EXPECT_EQ(snapshots[0].name, "b.pdf");
    EXPECT_EQ(snapshots[0].revision, engine.document(changed)->revision());
    EXPECT_EQ(snapshots[0].bytes, engine.document(changed)->source_bytes());
    EXPECT_FALSE(snapshots[0].encrypted);
  }
  // Saved, it is no longer listed; the one never changed never was.
  ASSERT_EQ(text(engine.mark_saved(changed, engine.save_incremental_bytes(changed).value(), std::nullopt)), "ok");
  EXPECT_TRUE(engine.unsaved_snapshots().empty());
  EXPECT_FALSE(engine.document(kept)->changed());
}

// The saved file's /ModDate, read back through the file layer.
std::optional<std::string> modification_date(const FileBytes& bytes) {
  auto doc = cos::Document::load(bytes);
  if (!doc.ok()) return "unreadable";
  const cos::Resolved<cos::Dictionary> info = cos::dictionary(*doc, doc->trailer(), cos::names::kInfo);
  const cos::Object* date = info ? info->get(cos::names::kModDate) : nullptr;
  if (!date || !date->as_string()) return std::nullopt;
  return date->as_string()->to_text();
}

TEST(Save, ModificationDateFollowsTheSwitch) {
  Engine engine;
  engine.set_fixed_clock([] { return std::int64_t{1706659200}; });
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  // Only a permissions password: the file opens without one.
  ASSERT_EQ(text(engine.apply(id, protect(std::nullopt, "owner"))), "ok");
  EXPECT_EQ(modification_date(engine.save_full_bytes(id).value()), "D:20240131000000Z");
  EXPECT_EQ(modification_date(engine.save_incremental_bytes(id).value()), "D:20240131000000Z");
  engine.set_update_mod_date(false);
  EXPECT_EQ(modification_date(engine.save_full_bytes(id).value()), std::nullopt);
}

// The XMP properties of saved bytes.
preflight::xmp::Properties metadata_of(const FileBytes& bytes) {
  auto doc = cos::Document::load(bytes);
  return doc.ok() ? preflight::xmp::document_properties(*doc) : preflight::xmp::Properties{};
}

// A page of text in a font that is not embedded, with a printed link:
// short of PDF/A whatever the fixes do.
FileBytes unembedded_font_page() {
  return test::helvetica_page(0, "BT /F1 12 Tf 10 10 Td (x) Tj ET",
                              cos::Dictionary::from_iter({{cos::names::kType, cos::Object::name("Annot")},
                                                          {cos::names::kSubtype, cos::Object::name("Link")},
                                                          {cos::names::kRect, cos::Object::Array{0, 0, 1, 1}},
                                                          {cos::names::kF, cos::Object(4)}}),
                              [](cos::Document&, cos::ObjectId) {});
}

// Every save stamps /ModDate and the packet's xmp:ModifyDate and
// xmp:MetadataDate with the same instant, whether or not the conversion
// could identify the file as PDF/A: a check after the save finds what it
// found before, and no disagreement about dates.
TEST(Save, EverySaveDatesTheInformationAndTheMetadataAlike) {
  const struct {
    const char* what;
    FileBytes bytes;
    bool identified;
  } rows[] = {
      {"identified as PDF/A", test::one_page_pdf(), true},
      {"short of PDF/A: its font is not embedded", unembedded_font_page(), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Engine engine;
    engine.set_fixed_clock([] { return std::int64_t{1706659200}; });
    const DocumentId id = engine.open("a.pdf", std::nullopt, row.bytes, std::nullopt).value();
    ASSERT_EQ(text(engine.apply(id, SetInfo{"ModDate", "D:20200101000000Z"})), "ok");
    ASSERT_EQ(text(engine.apply(id, SaveAsPdfa{preflight::PdfaLevel::Pdfa2b})), "ok");
    ASSERT_EQ(engine.document(id)->pdfa_status().has_value(), row.identified);
    const auto converted =
        preflight::preflight_check(*engine.parsed_document(id).value(), preflight::PdfaLevel::Pdfa2b);
    for (const FileBytes& saved : {engine.save_full_bytes(id).value(), engine.save_incremental_bytes(id).value()}) {
      EXPECT_EQ(modification_date(saved), "D:20240131000000Z");
      const preflight::xmp::Properties xmp = metadata_of(saved);
      EXPECT_EQ(xmp.get("xmp:ModifyDate"), "2024-01-31T00:00:00Z");
      EXPECT_EQ(xmp.get("xmp:MetadataDate"), "2024-01-31T00:00:00Z");
      EXPECT_EQ(xmp.get("pdfaid:part").has_value(), row.identified);
      auto reread = cos::Document::load(saved);
      ASSERT_TRUE(reread.ok());
      EXPECT_EQ(preflight::preflight_check(*reread, preflight::PdfaLevel::Pdfa2b), converted);
    }
  }
}

// A PDF/A copy is made from a copy of the document: the session stays as it
// was (unchanged, no undo step, its own findings), and the copy's bytes,
// when the fixes left nothing, read back conforming and identified; a
// document the fixes can't bring there gives what remains and no bytes.
TEST(Save, APdfaCopyLeavesTheDocumentAsItWas) {
  const struct {
    const char* what;
    FileBytes bytes;
    bool conforms;
  } rows[] = {
      {"conforms once fixed", test::one_page_pdf(), true},
      {"its font is not embedded", unembedded_font_page(), false},
  };
  const preflight::PdfaLevel level = preflight::PdfaLevel::Pdfa2b;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Engine engine;
    const DocumentId id = engine.open("a.pdf", std::nullopt, row.bytes, std::nullopt).value();
    const std::uint64_t revision = engine.document(id)->revision();
    const std::vector<preflight::Finding> before = engine.document(id)->preflight(level);
    ASSERT_FALSE(before.empty());
    auto copy = engine.pdfa_copy(id, level);
    ASSERT_TRUE(copy.ok()) << copy.error().message();
    const Document& session = *engine.document(id);
    EXPECT_EQ(session.revision(), revision);
    EXPECT_FALSE(session.changed());
    EXPECT_TRUE(session.parsed()->undo.empty());
    EXPECT_EQ(session.preflight(level), before);
    EXPECT_EQ(session.pdfa_status(), std::nullopt);
    EXPECT_EQ(copy->remaining.empty(), row.conforms);
    ASSERT_EQ(copy->bytes != nullptr, row.conforms);
    if (!row.conforms) continue;
    auto reread = cos::Document::load(copy->bytes);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(preflight::preflight_check(*reread, level), std::vector<preflight::Finding>());
    EXPECT_EQ(metadata_of(copy->bytes).get("pdfaid:part"), "2");
  }
}

// Changing an information entry of a document with XMP metadata changes the
// packet too, so the two never disagree; pdfinfo shows the new title from
// the saved packet.
TEST(Save, InformationEditsReachTheMetadata) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, SaveAsPdfa{preflight::PdfaLevel::Pdfa2b})), "ok");
  const struct {
    const char* key;
    const char* value;
    const char* property;
    std::optional<std::string> written;
  } rows[] = {
      {"title", "Annual <report> & more", "dc:title", "Annual <report> & more"},
      {"Author", "Ann Smith", "dc:creator", "Ann Smith"},
      {"Subject", "Figures", "dc:description", "Figures"},
      {"Keywords", "a, b", "pdf:Keywords", "a, b"},
      {"Producer", "Vellarin", "pdf:Producer", "Vellarin"},
      {"Creator", "Writer", "xmp:CreatorTool", "Writer"},
      {"ModDate", "D:20240131120000+01'00'", "xmp:ModifyDate", "2024-01-31T12:00:00+01:00"},
      {"Subject", "  ", "dc:description", std::nullopt},  // removed on both sides
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    ASSERT_EQ(text(engine.apply(id, SetInfo{row.key, row.value})), "ok");
    const cos::Document& doc = *engine.parsed_document(id).value();
    EXPECT_EQ(preflight::xmp::document_properties(doc).get(row.property), row.written);
    for (const preflight::Finding& f : preflight::preflight_check(doc, preflight::PdfaLevel::Pdfa2b)) {
      EXPECT_NE(f.clause, "6.6.3") << f.message;
    }
  }
  // The rest of the packet stays: still identified as PDF/A.
  EXPECT_TRUE(engine.document(id)->pdfa_status());
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  Folder folder;
  const fs::path path = folder.path() / "titled.pdf";
  std::ofstream(path, std::ios::binary) << base::as_chars(*engine.save_full_bytes(id).value());
  const std::string meta = testkit::run_tool({"pdfinfo", "-meta", path.string()}).out;
  EXPECT_NE(meta.find("Annual &lt;report&gt; &amp; more"), std::string::npos) << meta;
}

// Saved bytes are read back with the permissions password when one was
// set, so the author can go on editing and may still lift the protection.
TEST(Save, ProtectingKeepsTheAuthorsFullAccessAfterSaving) {
  const struct {
    const char* what;
    ProtectWithPassword edit;
    SaveMode mode;
  } rows[] = {
      {"permissions password only, full", protect(std::nullopt, "owner"), SaveMode::Full},
      {"both passwords, full", protect("user", "owner"), SaveMode::Full},
      {"both passwords, incremental", protect("user", "owner"), SaveMode::Incremental},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Folder folder;
    Engine engine;
    const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
    ASSERT_EQ(text(engine.apply(id, row.edit)), "ok");
    auto saved = save_to_file(engine, id, folder.path() / "locked.pdf", row.mode);
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    const Document& session = *engine.document(id);
    ASSERT_TRUE(session.security().has_value());
    EXPECT_TRUE(session.security()->opened_as_owner);
    EXPECT_FALSE(session.security()->security_changed);
    EXPECT_TRUE(session.has_full_permissions());
    EXPECT_EQ(text(engine.apply(id, InsertBlankPage{1, 200, 300})), "ok");
    EXPECT_EQ(text(engine.apply(id, RemoveSecurity{})), "ok");
    EXPECT_EQ(session.security(), std::nullopt);
  }
}

std::size_t occurrences(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// A page with a filled text field and a comment, written as a full file.
FileBytes form_with_comment() {
  testkit::PdfBuilder b;
  const cos::ObjectId font = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const cos::ObjectId widget = b.add(
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (leakfield) /V (LEAKVALUE) /DA (/Helv 12 Tf 0 g) /F 4 "
      "/Rect [50 600 250 620] >>");
  const cos::ObjectId appearance =
      b.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] >>", "0 0 20 20 re f");
  const cos::ObjectId comment = b.add(
      "<< /Type /Annot /Subtype /Square /Contents (LEAKNOTE) /Rect [300 600 320 620] "
      "/AP << /N " +
      std::to_string(appearance.number) + " 0 R >> >>");
  const std::string ref_font = std::to_string(font.number) + " 0 R";
  b.add_page("BT /F1 12 Tf 50 700 Td (Body) Tj ET", "/MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref_font +
                                                        " >> >> /Annots [" + std::to_string(widget.number) + " 0 R " +
                                                        std::to_string(comment.number) + " 0 R]");
  b.set(cos::ObjectId{2, 0},
        testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /AcroForm << /Fields [" + std::to_string(widget.number) +
                            " 0 R] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " + ref_font + " >> >> >> >>"));
  return b.bytes();
}

// Flattening and clearing leave the old objects behind in an appended
// update, the removed texts readable in them: the next save writes the
// file anew, one revision, and the removed text is nowhere in its bytes.
TEST(Save, EditsThatRemoveTextWriteTheFileAnew) {
  const FileBytes source = form_with_comment();
  const struct {
    const char* what;
    Edit edit;
    const char* gone;  // in the file before, in no byte after
  } cases[] = {
      {"flatten form fields", Flatten{.fields = true}, "(leakfield)"},
      {"flatten comments", Flatten{.comments = true}, "LEAKNOTE"},
      {"clear form", ClearForm{}, "LEAKVALUE"},
  };
  Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(occurrences(base::as_chars(*source), c.gone), 1u);
    test::Opened o;
    test::open(o, source);
    EXPECT_FALSE(o.session().save_rewrites_file());
    ASSERT_EQ(o.apply(c.edit), "ok");
    EXPECT_TRUE(o.session().save_rewrites_file());
    const fs::path path = folder.path() / "saved.pdf";
    auto saved = save_to_file(o.engine, o.id, path, SaveMode::Incremental);
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    EXPECT_FALSE(o.session().save_rewrites_file());
    const base::ByteVec bytes = read_file(path);
    EXPECT_EQ(occurrences(base::as_chars(bytes), c.gone), 0u);
    EXPECT_EQ(occurrences(base::as_chars(bytes), "%%EOF"), 1u);
    if (testkit::tool_available("qpdf")) {
      const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", path.string()});
      EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
    }
  }
}

TEST(SaveFile, WritesReadsBackAndAdopts) {
  Folder folder;
  Engine engine;
  const FileBytes bytes = test::one_page_pdf();
  const DocumentId id = engine.open("a.pdf", std::nullopt, bytes, std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, protect("pw"))), "ok");
  const fs::path target = folder.path() / "protected.pdf";
  auto saved = save_to_file(engine, id, target, SaveMode::Full);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(folder.entries(), 1u);
  EXPECT_EQ(engine.document(id)->name(), "protected.pdf");
  EXPECT_FALSE(engine.document(id)->changed());
  EXPECT_EQ(read_file(target), *engine.document(id)->source_bytes());
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--password=pw", "--check", target.string()}).exit_code, 0);
    EXPECT_NE(testkit::run_tool({"qpdf", "--check", target.string()}).exit_code, 0);
  }
}

constexpr const char* kChildFolder = "VL_ENGINE_READ_ONLY_FOLDER";

// Run as a child: drops root (which ignores folder permissions) and saves
// into the folder it was given. Prints what happened.
TEST(SaveFileChild, SaveIntoFolder) {
  const char* folder = std::getenv(kChildFolder);
  if (!folder) GTEST_SKIP() << "only run as a child of SaveFile.ReadOnlyFolder";
  testkit::enter_child_limits();
  if (::geteuid() == 0) {
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setgid(65534), 0);
    ASSERT_EQ(::setuid(65534), 0);
  }
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, protect("pw"))), "ok");
  auto saved = save_to_file(engine, id, fs::path(folder) / "out.pdf", SaveMode::Full);
  ASSERT_FALSE(saved.ok());
  const auto* file_error = std::get_if<platform::FileError>(&saved.error().cause);
  ASSERT_NE(file_error, nullptr) << saved.error().message();
  EXPECT_EQ(file_error->code, std::errc::permission_denied);
  EXPECT_TRUE(engine.document(id)->changed());
  std::printf("RESULT %s\n", saved.error().message().c_str());
}

TEST(SaveFile, ReadOnlyFolderFailsWithTheAccessErrorAndLeavesNothing) {
  Folder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  const testkit::ProcessResult run = testkit::run_test_in_child(
      "SaveFileChild.SaveIntoFolder", {std::string(kChildFolder) + "=" + folder.path().string()}, 120);
  EXPECT_TRUE(run.ok()) << run.describe() << "\n" << run.out;
  EXPECT_NE(run.out.find("RESULT permission denied: " + folder.path().string()), std::string::npos) << run.out;
  EXPECT_EQ(folder.entries(), 0u);
  ::chmod(folder.path().c_str(), 0755);
}

}  // namespace
}  // namespace vl::engine
