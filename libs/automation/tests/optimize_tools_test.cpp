// doc_optimize, doc_reduce and doc_audit_space: the argument rules, what is
// written (and when nothing is), and the sixteen audit rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/stream.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// A page of 4 × 2 inches drawing one 2400 × 1200 RGB picture: 600 ppi.
base::ByteVec picture_pdf() {
  testkit::PdfBuilder builder;
  base::ByteVec samples(std::size_t{2400} * 1200 * 3);
  // The fixed seed gives the same samples on each run, so sizes and widths can be compared between
  // runs. Unsigned arithmetic wraps, which the generator relies on.
  std::uint32_t state = 7;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    state = state * 1103515245u + 12345u;
    // A left-to-right ramp plus a little noise. i / 3 is the pixel and % 2400 its column, so i =
    // 7199 is pixel 2399 and gives 239, while i = 7200 starts the next row at 0. The noise adds 0
    // to 7, so the largest sample is 246 and the cast to a byte loses nothing.
    samples[i] = static_cast<std::uint8_t>((i / 3 % 2400) / 10 + ((state >> 16) & 7));
  }
  // The image goes in before the page because the page's resources must name its object number.
  const cos::ObjectId image = builder.add(cos::Object(cos::Stream::new_compressed(
      testkit::cos_dictionary("<< /Subtype /Image /Width 2400 /Height 1200 /BitsPerComponent 8 /ColorSpace "
                              "/DeviceRGB >>"),
      samples)));
  // The cm operator scales the unit square to 288 × 144 points, which is 4 × 2 inches. 2400
  // samples over 4 inches and 1200 over 2 both give 600 ppi, the figure the expected widths below
  // are worked from.
  builder.add_page("q 288 0 0 144 0 0 cm /Im1 Do Q", "/MediaBox [0 0 288 144] /Resources << /XObject << /Im1 " +
                                                         std::to_string(image.number) + " 0 R >> >>");
  return builder.bytes()->to_vec();
}

// Walks the objects in the order the document lists them and returns the Width of the first stream
// whose Subtype is Image. The result is -1 when the file does not load, holds no image, or the
// image has no integer Width, so a failure can never equal an expected width.
std::int64_t first_image_width(const fs::path& path) {
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
  const auto document = cos::Document::load(bytes);
  if (!document.ok()) return -1;
  for (const std::uint32_t number : document->object_numbers()) {
    const cos::Stream* stream = document->object(number)->as_stream();
    const cos::Object* subtype = stream ? stream->dict.get("Subtype") : nullptr;
    if (subtype != nullptr && subtype->is_name("Image")) return stream->dict.get_i64("Width").value_or(-1);
  }
  return -1;
}

TEST(OptimizeTools, ArgumentRules) {
  Session session;
  const testkit::ScratchDir dir;
  const Json doc = test::open_pdf(session, test::text_pdf({"one"}));
  const std::string out = (dir / "out.pdf").string();
  // Each row holds only the faulty argument; the loop adds a valid doc and path, so the refusal
  // can come from nothing else. Compression names are case-sensitive: "ZIP" is refused although
  // zip is on the list.
  const struct {
    std::string tool;
    Json args;
    std::string message;
  } refused[] = {
      {"doc_optimize", {{"color", {{"compression", "JPEG"}}}}, "unknown compression \"JPEG\" (jpeg, zip, retain)"},
      {"doc_optimize", {{"gray", {{"compression", "ZIP"}}}}, "unknown compression \"ZIP\" (jpeg, zip, retain)"},
      {"doc_optimize", {{"discard", "metadata"}}, "discard must be an array"},
      {"doc_optimize", {{"discard", {"Metadata"}}}, "unknown discard category \"Metadata\""},
      {"doc_optimize", {{"discard", {"comments", 3}}}, "unknown discard category 3"},
      {"doc_optimize", {{"discard_tags", "yes"}}, "discard_tags must be true or false"},
  };
  for (const auto& c : refused) {
    Json args = c.args;
    args["doc"] = doc;
    args["path"] = out;
    EXPECT_EQ(refusal(session, c.tool, args), c.message) << args.dump();
    // Checked after each call, so a bad argument must be caught before the output file is created.
    EXPECT_FALSE(fs::exists(out));
  }
  // doc_reduce takes no color settings, so even an empty object is refused. Only the word
  // "unknown" is matched, not the whole message.
  EXPECT_NE(refusal(session, "doc_reduce", {{"doc", doc}, {"path", out}, {"color", Json::object()}}).find("unknown"),
            std::string::npos);
}

TEST(OptimizeTools, SettingsDecideTheNewImageSize) {
  Session session;
  const testkit::ScratchDir dir;
  const Json doc = test::open_pdf(session, picture_pdf());
  // The new width is 2400 × target ppi / 600: the default of 150 gives 600 and 300 gives 1200. A
  // null color stands for leaving the argument out.
  const struct {
    Json color;
    std::int64_t width;
    std::uint64_t resampled;
  } cases[] = {
      {nullptr, 600, 1},           // 150 ppi of 600: a quarter
      {{{"ppi", 300}}, 1200, 1},   // the threshold is raised to 300
      {{{"ppi", 5000}}, 2400, 0},  // 2400 ppi: nothing is above it
      {{{"downsample", false}, {"compression", "retain"}}, 2400, 0},
      {{{"ppi", "300"}}, 600, 1},  // a string is ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color.dump());
    const fs::path out = dir / "out.pdf";
    // The cases share one output path, so from the second case on the call needs overwrite to
    // succeed.
    Json args{{"doc", doc}, {"path", out.string()}, {"overwrite", true}};
    if (!c.color.is_null()) args["color"] = c.color;
    const Json result = call(session, "doc_optimize", args);
    // The picture is counted even in the cases that leave its size alone; only images_resampled
    // tells the two apart.
    EXPECT_EQ(result["images"], 1);
    EXPECT_EQ(result["images_resampled"], c.resampled);
    EXPECT_EQ(result["bytes_after"], fs::file_size(out));
    EXPECT_EQ(first_image_width(out), c.width);
    EXPECT_TRUE(result["discarded"].is_array());
  }
}

TEST(OptimizeTools, ReduceWritesOnlyASmallerCopy) {
  Session session;
  const testkit::ScratchDir dir;
  const Json doc = test::open_pdf(session, picture_pdf());
  const fs::path out = dir / "small.pdf";
  const Json reduced = call(session, "doc_reduce", {{"doc", doc}, {"path", out.string()}});
  EXPECT_EQ(reduced["written"], true);
  EXPECT_LT(reduced["bytes_after"].get<std::uint64_t>(), reduced["bytes_before"].get<std::uint64_t>());
  EXPECT_EQ(fs::file_size(out), reduced["bytes_after"].get<std::uint64_t>());
  // 600 samples across 4 inches is 150 ppi, the same result as doc_optimize without color
  // settings.
  EXPECT_EQ(first_image_width(out), 600);

  // Reducing the reduced copy again: written exactly when smaller, and an
  // existing file is left alone otherwise.
  const Json again_doc = test::open_pdf(session, testkit::read_file(out));
  const fs::path second = dir / "second.pdf";
  // The marker file is 7 bytes long, and its size is what later shows whether the call touched it.
  ASSERT_TRUE(testkit::write_file(second, base::as_bytes("keep me")));
  // overwrite is set so that an existing file is no reason to refuse; whether the file is replaced
  // then depends on the size alone.
  const Json again = call(session, "doc_reduce", {{"doc", again_doc}, {"path", second.string()}, {"overwrite", true}});
  const bool smaller = again["bytes_after"].get<std::uint64_t>() < again["bytes_before"].get<std::uint64_t>();
  // Either outcome passes, since a second reduction may or may not save anything. What is fixed is
  // that written agrees with the two sizes reported.
  EXPECT_EQ(again["written"], smaller);
  if (!smaller) {
    EXPECT_EQ(fs::file_size(second), 7u);
  }
}

TEST(OptimizeTools, AuditListsSixteenRowsThatAddUpToTheFile) {
  Session session;
  const base::ByteVec bytes = picture_pdf();
  const Json doc = test::open_pdf(session, bytes);
  const Json audit = call(session, "doc_audit_space", {{"doc", doc}});
  // The size must be asserted first, because the rows below are picked by position, up to index
  // 15.
  ASSERT_EQ(audit["categories"].size(), 16u);
  EXPECT_EQ(audit["categories"][0]["category"], "Images");
  EXPECT_EQ(audit["categories"][13]["category"], "Extended Graphics States");
  EXPECT_EQ(audit["categories"][15]["category"], "Document Overhead");
  std::uint64_t total = 0;
  double percent = 0;
  for (const Json& row : audit["categories"]) {
    total += row["bytes"].get<std::uint64_t>();
    const double p = row["percent"].get<double>();
    percent += p;
    // Each percentage must already be rounded to two decimals: rounding it again has to give the
    // same number.
    EXPECT_DOUBLE_EQ(p, std::round(p * 100) / 100);
  }
  // The byte counts must add up exactly, so each byte of the file belongs to one row and none is
  // counted twice.
  EXPECT_EQ(total, bytes.size());
  // Rounding can shift each row by up to 0.005, so sixteen rows can drift by 0.08 in total; the
  // tolerance of 0.1 covers that.
  EXPECT_NEAR(percent, 100.0, 0.1);
}

namespace flatten_test {

// The pages drawn by pdftoppm at 72 dpi, annotations included; empty
// without pdftoppm.
std::string rendered(const fs::path& pdf, const fs::path& dir, const std::string& prefix) {
  if (!testkit::tool_available("pdftoppm")) return "";
  // pdftoppm takes a path prefix and writes one image per page, adding a dash and the page number
  // to it.
  const auto run = testkit::run_tool({"pdftoppm", "-r", "72", pdf.string(), (dir / prefix).string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string pages;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // The dash keeps out the PDF itself: with the prefix "before", before-1.ppm is read and
    // before.pdf is not.
    if (entry.path().filename().string().starts_with(prefix + "-")) {
      const base::ByteVec bytes = testkit::read_file(entry.path());
      pages += std::string(base::as_chars(bytes));
    }
  }
  return pages;
}

// How many annotation dictionaries qpdf finds in the file.
int qpdf_annotations(const fs::path& pdf) {
  const auto run = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", pdf.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Parsing with exceptions off yields a discarded value on bad input. That is not an object, so
  // the function returns -1 and cannot be mistaken for a count of zero.
  const Json parsed = Json::parse(run.out, nullptr, false);
  int count = 0;
  if (!parsed.is_object()) return -1;
  // In qpdf's JSON the first element of this array is a header and the second maps object names to
  // objects.
  for (const auto& [key, object] : parsed["qpdf"][1].items()) {
    const Json* value = object.contains("value") ? &object["value"] : nullptr;
    // Dictionaries with a field type count as well, which catches form fields that carry no /Type.
    // One that is both field and annotation is counted once.
    if (value != nullptr && value->is_object() && (value->value("/Type", "") == "/Annot" || value->contains("/FT"))) {
      ++count;
    }
  }
  return count;
}

}  // namespace flatten_test

TEST(OptimizeTools, FlattenArgumentsAndLabels) {
  Session session;
  // Both switches off is refused before the document is looked up.
  EXPECT_EQ(refusal(session, "doc_flatten", {{"doc", 7}, {"comments", false}, {"fields", false}}),
            "nothing to flatten");
  // Document 7 was never opened, yet the complaint is about fields, so argument types too are
  // checked before the lookup.
  EXPECT_EQ(refusal(session, "doc_flatten", {{"doc", 7}, {"fields", "no"}}), "fields must be true or false");
  const struct {
    Json args;
    const char* undo;
  } rows[] = {
      {Json::object(), "Flatten"},
      {{{"fields", false}}, "Flatten comments"},
      {{{"comments", false}}, "Flatten form fields"},
  };
  for (const auto& row : rows) {
    // A fresh document for each row keeps one flatten from affecting the next row's undo label.
    const Json doc = test::open_pdf(session, test::text_pdf({"one"}));
    Json args = row.args;
    args["doc"] = doc;
    EXPECT_EQ(call(session, "doc_flatten", args)["undo"], row.undo) << args.dump();
  }
}

TEST(OptimizeTools, FlattenRefusesDocumentsThatForbidChanges) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "open.pdf", test::text_pdf({"one"})));
  // qpdf makes an encrypted copy with a 256-bit key and --modify=none, which denies changes to
  // anyone who has not opened it as owner. The bare -- ends the encryption options.
  const auto locked = testkit::run_tool({"qpdf", "--encrypt", "", "owner", "256", "--modify=none", "--",
                                         (dir / "open.pdf").string(), (dir / "locked.pdf").string()});
  ASSERT_EQ(locked.exit_code, 0) << locked.err;
  Session session;
  const Json doc = test::open_pdf(session, testkit::read_file(dir / "locked.pdf"));
  EXPECT_EQ(refusal(session, "doc_flatten", {{"doc", doc}}),
            "the document's security settings don't allow changes to the document; open it with the owner password "
            "to make this change");
  // A refused flatten must leave no undo step behind.
  EXPECT_EQ(call(session, "doc_info", {{"doc", doc}})["document"]["undo"], nullptr);
}

// A filled field and a comment drawn into the page look as before, and
// neither is left in the file.
TEST(OptimizeTools, FlattenDrawsCommentsAndFieldsIntoThePage) {
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftoppm")) GTEST_SKIP() << "needs qpdf, pdftoppm";
  const testkit::ScratchDir dir;
  Session session;
  ASSERT_TRUE(session.with_root(dir.path()).ok());
  const Json doc = test::open_pdf(session, test::text_pdf({"Total due"}));
  // The field has to exist before form_fill can set its value by name.
  call(session, "form_add_field",
       {{"doc", doc}, {"page", 1}, {"type", "text"}, {"name", "Due"}, {"rect", {72, 200, 272, 230}}});
  call(session, "form_fill", {{"doc", doc}, {"values", {{"Due", "42.00"}}}});
  call(session, "comment_add",
       {{"doc", doc}, {"page", 1}, {"type", "rectangle"}, {"rect", {300, 300, 400, 360}}, {"color", "red"}});
  call(session, "doc_save", {{"doc", doc}, {"path", "before.pdf"}});
  // One form field and one rectangle. Without this count, the zero after flattening could also
  // come from annotations that were never saved.
  ASSERT_EQ(flatten_test::qpdf_annotations(dir / "before.pdf"), 2);

  EXPECT_EQ(call(session, "doc_flatten", {{"doc", doc}})["undo"], "Flatten");
  EXPECT_EQ(call(session, "form_fields", {{"doc", doc}})["count"], 0);
  call(session, "doc_save", {{"doc", doc}, {"path", "after.pdf"}, {"full", true}});
  // qpdf --check exits with 0 only when it finds neither errors nor warnings in the file's
  // structure.
  const auto checked = testkit::run_tool({"qpdf", "--check", (dir / "after.pdf").string()});
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  EXPECT_EQ(flatten_test::qpdf_annotations(dir / "after.pdf"), 0);
  const std::string before = flatten_test::rendered(dir / "before.pdf", dir.path(), "before");
  // Two empty renderings would compare equal, so the first is shown to hold something.
  EXPECT_FALSE(before.empty());
  // Both renderings share one folder and are told apart by prefix. Comparing inside EXPECT_TRUE
  // keeps raw image bytes out of the failure message.
  EXPECT_TRUE(before == flatten_test::rendered(dir / "after.pdf", dir.path(), "after"));
}

}  // namespace
}  // namespace vl::automation
