/*
 * Builds small PDFs from object text, saves and reloads them, and reduces a document's comments to
 * lines of text that tests can compare. The lines come from two readers with one line format:
 * comment_lines walks the library's own object model, and qpdf_comment_lines walks the JSON that
 * qpdf prints for a file. The qpdf helpers return an empty result when the tool is not installed,
 * so a caller that needs its verdict has to ask for the tool first.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "cos/save_options.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::xfdf::test {

cos::Document with_annotations(const std::vector<std::string>& annotations, int pages, std::string_view extra) {
  std::string refs;
  // These numbers must agree with the objects written further down: annotation i is object 20 + i,
  // so the second one is listed as "21 0 R".
  for (std::size_t i = 0; i < annotations.size(); ++i) refs += std::to_string(20 + i) + " 0 R ";
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Pages take the numbers from 3 on, so 17 pages fill 3 to 19 and one more would collide with the
  // first annotation at 20.
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects += testkit::obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) {
    // The first page gets an /Annots array even when no annotations are given; it is then empty.
    // Later pages have no such key.
    objects += testkit::obj(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]" +
                                       std::string(i == 0 ? " /Annots [" + refs + "]" : "") + " >>");
  }
  for (std::size_t i = 0; i < annotations.size(); ++i)
    objects += testkit::obj(20 + static_cast<int>(i), annotations[i]);
  // The extra text goes in as it is, so it must consist of whole objects whose numbers are not
  // taken above.
  objects += extra;
  return testkit::load_or_fail<cos::Document>(testkit::pdf(objects));
}

base::ByteVec saved(const cos::Document& document) {
  auto file = document.save(cos::SaveOptions{});
  if (!file.ok()) {
    // The function returns a value, which rules out gtest's fatal assertions. The failure is
    // recorded, and the test goes on with empty bytes.
    ADD_FAILURE() << "save failed: " << file.error().fmt();
    return {};
  }
  return std::move(file.value().bytes);
}

cos::Document load(const base::ByteVec& bytes) {
  return testkit::load_or_fail<cos::Document>(std::make_shared<const base::ReadOnlyBytes>(bytes));
}

std::string text_of(base::ByteSpan bytes) { return std::string(base::as_chars(bytes)); }

}  // namespace vl::xfdf::test

#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfdf/tables.hpp"

namespace vl::xfdf::test {

namespace {

std::string text_entry(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict,
                       std::string_view key) {
  const auto value = cos::resolve(document, dict, key);
  // An empty string gives an empty field, while a missing entry or one of another type gives "-".
  if (const cos::PdfString* s = value->as_string()) return s->to_text();
  return "-";
}

}  // namespace

std::vector<std::string> comment_lines(const cos::Document& document) {
  std::vector<std::string> lines;
  const auto pages = model::pages(document);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto annots = cos::array(document, cos::Resolved<cos::Dictionary>(pages[p].dictionary), cos::names::kAnnots);
    if (!annots) continue;
    for (const cos::Object& element : *annots) {
      const auto dict = cos::dictionary(document, cos::Resolved<cos::Object>(annots, &element));
      if (!dict) continue;
      const auto subtype = cos::name(document, dict, cos::names::kSubtype);
      // Subtypes outside the table make no line; a popup, for example, is not counted as a comment
      // of its own.
      if (!subtype || !kind_of_subtype(base::as_chars(*subtype))) continue;
      std::string line = std::to_string(p) + " " + std::string(base::as_chars(*subtype));
      if (auto rect = cos::rect(document, dict, cos::names::kRect)) {
        char buffer[128];
        // Four decimals match the precision of exchanged numbers: 1.23456 and its exchanged form
        // 1.2346 both print as 1.2346.
        std::snprintf(buffer, sizeof buffer, " [%.4f %.4f %.4f %.4f]", rect->x0, rect->y0, rect->x1, rect->y1);
        line += buffer;
      }
      line +=
          " " + text_entry(document, dict, cos::names::kContents) + " " + text_entry(document, dict, cos::names::kNM);
      // A reply is tied to its parent by the parent's /NM, not by object number, so lines stay
      // comparable between files that number objects differently. "irt:-" stands both for a
      // comment that is no reply and for a reply to one without a text /NM.
      const auto parent = cos::dictionary(document, dict, cos::names::kIRT);
      line += " irt:" + (parent ? text_entry(document, parent, cos::names::kNM) : std::string("-"));
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

cos::Document without_comments(const cos::Document& document) {
  // The clone takes the changes, so the caller's document keeps its comments and can serve as the
  // reference. Only the /Annots entries are removed; a page that cannot be updated is recorded as
  // a failure and the loop goes on.
  cos::Document copy = document.clone();
  for (const model::Page& page : model::pages(copy)) {
    EXPECT_TRUE(copy.update_dictionary(page.id.number, page.id.generation,
                                       [](cos::Dictionary& d) { d.remove(cos::names::kAnnots); })
                    .ok());
  }
  return copy;
}

std::string qpdf_check(const cos::Document& document) {
  if (!testkit::tool_available("qpdf")) return {};
  testkit::ScratchDir dir;
  const base::ByteVec bytes = saved(document);
  // Any non-empty text counts as a failed check, so a file that was never written is not taken for
  // one that passed.
  if (!testkit::write_file(dir / "out.pdf", bytes)) return "cannot write the file";
  const auto result = testkit::run_tool({"qpdf", "--check", (dir / "out.pdf").string()});
  return result.ok() ? std::string() : result.describe() + "\n" + result.out + result.err;
}

std::vector<std::string> qpdf_comment_lines(const std::filesystem::path& pdf) {
  if (!testkit::tool_available("qpdf")) return {};
  const auto run = testkit::run_tool({"qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", pdf.string()});
  // The last argument turns exceptions off: bad JSON yields a discarded value, which becomes a
  // line of its own, so a comparison fails and shows qpdf's error output.
  const nlohmann::json json = nlohmann::json::parse(run.out, nullptr, false);
  if (json.is_discarded()) return {"qpdf gave no JSON: " + run.err};
  // In version 2 of qpdf's JSON, "qpdf" is a pair: a header first, then the map of objects.
  const nlohmann::json& objects = json["qpdf"][1];
  const auto object = [&](const nlohmann::json& ref) -> const nlohmann::json* {
    if (ref.is_object()) return &ref;
    // A reference such as "20 0 R" is looked up under the key "obj:20 0 R". The JSON is const,
    // where [] may not be used on a missing key, so contains has to come first.
    if (!ref.is_string() || !objects.contains("obj:" + ref.get<std::string>())) return nullptr;
    return &objects["obj:" + ref.get<std::string>()]["value"];
  };
  // qpdf writes text strings as "u:" and UTF-8.
  const auto text = [](const nlohmann::json* d, const char* key) -> std::string {
    if (d == nullptr || !d->contains(key) || !(*d)[key].is_string()) return "-";
    const std::string value = (*d)[key];
    return value.starts_with("u:") ? value.substr(2) : value;
  };
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < json["pages"].size(); ++p) {
    const nlohmann::json* page = object(json["pages"][p]["object"]);
    if (page == nullptr || !page->contains("/Annots")) continue;
    const nlohmann::json* annots = object((*page)["/Annots"]);
    if (annots == nullptr || !annots->is_array()) continue;
    for (const nlohmann::json& ref : *annots) {
      const nlohmann::json* a = object(ref);
      if (a == nullptr || !a->contains("/Subtype")) continue;
      // qpdf writes names with their slash, so "/Text" is cut to "Text" before the table lookup.
      const std::string subtype = (*a)["/Subtype"].get<std::string>().substr(1);
      if (!kind_of_subtype(subtype)) continue;
      std::string line = std::to_string(p) + " " + subtype;
      if (a->contains("/Rect") && (*a)["/Rect"].size() == 4) {
        double r[4];
        for (int i = 0; i < 4; ++i) r[i] = (*a)["/Rect"][i].get<double>();
        char buffer[128];
        // The file may store any two opposite corners; sorting them turns [100 200 50 20] into 50
        // 20 100 200.
        std::snprintf(buffer, sizeof buffer, " [%.4f %.4f %.4f %.4f]", std::min(r[0], r[2]), std::min(r[1], r[3]),
                      std::max(r[0], r[2]), std::max(r[1], r[3]));
        line += buffer;
      }
      line += " " + text(a, "/Contents") + " " + text(a, "/NM");
      line += " irt:" + (a->contains("/IRT") ? text(object((*a)["/IRT"]), "/NM") : std::string("-"));
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

}  // namespace vl::xfdf::test
