// Extracting and combining corpus files next to qpdf doing the same: page
// counts and rendered pixels, the outline and the opening mode qpdf reads,
// the attachments pdfdetach lists, the form fields of an extracted page;
// every result passes qpdf --check.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "organize/import.hpp"
#include "organize/pages.hpp"
#include "peer_support.hpp"

namespace vl::organize {
namespace {

using test::corpus_file;
using test::expect_qpdf_check;
using test::load_file;
using test::render_pages;
using test::run;
using test::save_to;
using test::fs::path;

// qpdf exits with 3 when it only had warnings, and its output is still complete. Parsing is told
// not to throw, so unreadable output gives a discarded value instead of an exception.
nlohmann::json qpdf_json(const path& pdf, const std::string& key) {
  const testkit::ProcessResult out = run({"qpdf", "--json", "--json-key=" + key, pdf.string()});
  EXPECT_TRUE(out.exited_with(0) || out.exited_with(3)) << out.describe() << "\n" << out.err;
  return nlohmann::json::parse(out.out, nullptr, false);
}

// A failed run gives 0, which no expected page count in these tests equals.
std::uint64_t qpdf_pages(const path& pdf) {
  const testkit::ProcessResult out = run({"qpdf", "--show-npages", pdf.string()});
  return out.exited_with(0) || out.exited_with(3) ? std::stoull(out.out) : 0;
}

// The catalog's entry as qpdf's JSON writes it ("/UseOutlines"); empty when
// absent.
std::string catalog_entry(const path& pdf, const std::string& key) {
  // The second element of qpdf's array maps names to objects. The trailer gives the root as text
  // such as "1 0 R", and the catalog is then found under "obj:1 0 R".
  const nlohmann::json objects = qpdf_json(pdf, "qpdf");
  const nlohmann::json& all = objects["qpdf"][1];
  const std::string root = all["trailer"]["value"]["/Root"].get<std::string>();
  const nlohmann::json& catalog = all["obj:" + root]["value"];
  return catalog.contains(key) ? catalog[key].get<std::string>() : std::string();
}

// The form fields qpdf lists, by full name, with the page their widget is on.
std::multimap<std::string, int> fields_by_page(const path& pdf) {
  // A field with several widgets is listed once for each, so names can repeat and a plain map
  // would lose entries. Pages count from one here.
  std::multimap<std::string, int> fields;
  const nlohmann::json form = qpdf_json(pdf, "acroform");
  for (const nlohmann::json& field : form.at("acroform").at("fields")) {
    fields.emplace(field["fullname"].get<std::string>(), field["pageposfrom1"].get<int>());
  }
  return fields;
}

TEST(PeerImport, ExtractedPagesRenderLikeQpdfs) {
  VL_SKIP_WITHOUT_PEERS("qpdf", "pdftoppm");
  const path source = corpus_file("pdfjs__tracemonkey.pdf");
  const cos::Document document = load_file(source);
  // Our indices count from zero and qpdf's from one, so {4, 1} is the "5,2" given below.
  auto extracted = import::extract_pages(document, std::vector<std::uint64_t>{4, 1});
  ASSERT_TRUE(extracted.ok()) << extracted.error().fmt();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(save_to(*extracted, dir / "ours.pdf"));
  // Starting from an empty file keeps document-level data of the source out of qpdf's result, so
  // it holds little more than the chosen pages.
  const testkit::ProcessResult qpdf =
      run({"qpdf", "--empty", "--pages", source.string(), "5,2", "--", (dir / "qpdf.pdf").string()});
  ASSERT_TRUE(qpdf.exited_with(0) || qpdf.exited_with(3)) << qpdf.describe();
  expect_qpdf_check(dir / "ours.pdf");
  EXPECT_EQ(qpdf_pages(dir / "ours.pdf"), 2u);
  EXPECT_EQ(qpdf_pages(dir / "qpdf.pdf"), 2u);
  const std::vector<base::ByteVec> ours = render_pages(dir / "ours.pdf", dir, "ours");
  const std::vector<base::ByteVec> theirs = render_pages(dir / "qpdf.pdf", dir, "qpdf");
  // Both counts must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(ours.size(), 2u);
  ASSERT_EQ(theirs.size(), 2u);
  // The pixels are compared inside EXPECT_TRUE so that a difference names the page and does not
  // print whole images.
  for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_TRUE(ours[i] == theirs[i]) << "page " << i;
}

TEST(PeerImport, CombinedFilesKeepPagesOutlineAndAttachments) {
  VL_SKIP_WITHOUT_PEERS("qpdf", "pdftoppm", "pdfdetach");
  const char* files[] = {"qpdf__boxes.pdf", "pdfium__named_dests.pdf", "pdfjs__issue17056.pdf"};
  std::vector<cos::Document> sources;
  for (const char* file : files) sources.push_back(load_file(corpus_file(file)));
  // The last file twice, as a second source: its attachment's name repeats.
  std::vector<import::CombineInput> inputs;
  // The inputs keep pointers into sources, so the vector has to be complete by now; adding to it
  // later could move the documents away from under them.
  for (std::size_t i = 0; i < sources.size(); ++i) inputs.push_back({files[i], &sources[i], i, std::nullopt});
  // The same document again, but with the number 3 of its own.
  inputs.push_back({"again", &sources[2], 3, std::nullopt});
  auto combined = import::combine(inputs);
  ASSERT_TRUE(combined.ok()) << combined.error().fmt();

  const testkit::ScratchDir dir;
  const path ours = dir / "ours.pdf";
  ASSERT_TRUE(save_to(*combined, ours));
  expect_qpdf_check(ours);

  // qpdf gets the same files in the same order, the last one twice. A file name without a range
  // stands for all its pages.
  std::vector<std::string> qpdf_args{"qpdf", "--empty", "--pages"};
  for (const char* file : files) qpdf_args.push_back(corpus_file(file).string());
  qpdf_args.push_back(corpus_file(files[2]).string());
  qpdf_args.insert(qpdf_args.end(), {"--", (dir / "qpdf.pdf").string()});
  const testkit::ProcessResult qpdf = run(qpdf_args);
  ASSERT_TRUE(qpdf.exited_with(0) || qpdf.exited_with(3)) << qpdf.describe();
  EXPECT_EQ(qpdf_pages(ours), 12u);
  const std::vector<base::ByteVec> our_pixels = render_pages(ours, dir, "ours");
  const std::vector<base::ByteVec> their_pixels = render_pages(dir / "qpdf.pdf", dir, "qpdf");
  ASSERT_EQ(our_pixels.size(), their_pixels.size());
  for (std::size_t i = 0; i < our_pixels.size(); ++i) EXPECT_TRUE(our_pixels[i] == their_pixels[i]) << "page " << i;

  std::vector<std::string> titles;
  const nlohmann::json outlines = qpdf_json(ours, "outlines");
  // Only the top level is collected. It has one item per input, titled with the name given for
  // that input, including the repeated file.
  for (const nlohmann::json& item : outlines["outlines"]) titles.push_back(item["title"].get<std::string>());
  EXPECT_EQ(titles, (std::vector<std::string>{files[0], files[1], files[2], "again"}));
  // The combined document asks viewers to open with the outline showing.
  EXPECT_EQ(catalog_entry(ours, "/PageMode"), "/UseOutlines");

  // pdfdetach shows the files' own names, qpdf the names they are listed by.
  const testkit::ProcessResult listed = run({"pdfdetach", "-list", ours.string()});
  ASSERT_TRUE(listed.ok()) << listed.describe();
  // Both attachments come from the file used twice. Each keeps the file name it had, so the two
  // lines look alike.
  EXPECT_EQ(listed.out, "2 embedded files\n1: destination-doc.pdf\n2: destination-doc.pdf\n");
  std::vector<std::string> keys;
  const nlohmann::json attachments = qpdf_json(ours, "attachments");
  for (const auto& [key, value] : attachments["attachments"].items()) keys.push_back(key);
  // The names in the list must be unique, so the second one gets " (2)" added. The JSON object is
  // walked in sorted order, and the shorter name sorts first.
  EXPECT_EQ(keys, (std::vector<std::string>{"destination-doc.pdf", "destination-doc.pdf (2)"}));
}

TEST(PeerImport, ExtractedFormPageBringsOnlyItsFields) {
  VL_SKIP_WITHOUT_PEERS("qpdf");
  const path source = corpus_file("pdfjs__prefilled_f1040.pdf");
  const cos::Document document = load_file(source);
  // Index 1 is the second page, which qpdf calls page 2.
  auto extracted = import::extract_pages(document, std::vector<std::uint64_t>{1});
  ASSERT_TRUE(extracted.ok()) << extracted.error().fmt();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(save_to(*extracted, dir / "ours.pdf"));
  expect_qpdf_check(dir / "ours.pdf");

  // The names go into a set because a field can have several widgets on the page; the widgets are
  // counted separately for the check at the end.
  std::set<std::string> on_page_two;
  std::size_t page_two_widgets = 0;
  for (const auto& [name, page] : fields_by_page(source)) {
    if (page != 2) continue;
    on_page_two.insert(name);
    ++page_two_widgets;
  }
  std::set<std::string> extracted_fields;
  for (const auto& [name, page] : fields_by_page(dir / "ours.pdf")) {
    // The new document has a single page, so a widget listed with another number would not be on
    // it.
    EXPECT_EQ(page, 1) << name;
    extracted_fields.insert(name);
  }
  // Without this, two empty sets would pass as equal and prove nothing.
  EXPECT_FALSE(on_page_two.empty());
  EXPECT_EQ(extracted_fields, on_page_two);
  // qpdf lists only widgets on pages: the widgets of the other page must
  // not be in the file at all.
  std::size_t widgets = 0;
  const nlohmann::json objects = qpdf_json(dir / "ours.pdf", "qpdf");
  for (const auto& [id, object] : objects["qpdf"][1].items()) {
    // An entry holds either a plain value or a stream with a dictionary. The value can also be an
    // array or a number, so its type is checked before a key is looked up.
    const nlohmann::json& value = object.contains("value") ? object["value"] : object["stream"]["dict"];
    if (value.is_object() && value.value("/Subtype", "") == "/Widget") ++widgets;
  }
  // qpdf listed one entry per widget on page 2 of the source, so the file must hold just as many
  // widget objects. A higher count means that widgets of other pages came along through a shared
  // field.
  EXPECT_EQ(widgets, page_two_widgets);
}

}  // namespace
}  // namespace vl::organize
