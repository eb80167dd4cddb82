// Every annotation dictionary of the corpus through the appearance
// generator: no crash, a box equal to Rect (20 by 20 for icons), an
// appearance only for the kinds and forms the program draws, content that
// reads back cleanly; the files with the new appearances in place pass
// qpdf --check and render with no complaint the original did not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "annot/appearance.hpp"
#include "base/read_only_bytes.hpp"
#include "content/content.hpp"
#include "content/operators.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;

constexpr unsigned kSecondsPerFile = 60;
// Pages of one output file that the peers render.
constexpr std::size_t kRenderedPages = 3;

// A kind listed here may still get no appearance without failing; the list is consulted once one
// has been built. A newly drawn kind has to be added here, or broken_rule reports its first
// appearance.
const std::set<std::string> kDrawnKinds = {
    "Text",   "FileAttachment", "Stamp", "Highlight", "Underline", "StrikeOut", "Squiggly", "Redact",
    "Square", "Circle",         "Caret", "Ink",       "Line",      "PolyLine",  "Polygon",  "FreeText"};

// The placeholder has no space in it, because sweep_document writes the result as one word of a
// line that the parent splits at blanks.
std::string subtype_of(const cos::Dictionary& annot) {
  const base::ByteVec* name = annot.get_name(names::kSubtype);
  return name != nullptr ? test::str(*name) : std::string("(none)");
}

bool is_true(const cos::Dictionary& d, std::string_view key) {
  const cos::Object* v = d.get(key);
  return v != nullptr && v->as_bool() == std::optional<bool>(true);
}

// Why an appearance built for this dictionary breaks a rule, or "".
std::string broken_rule(const cos::Dictionary& annot, const cos::Stream& form) {
  const std::string subtype = subtype_of(annot);
  if (!kDrawnKinds.contains(subtype)) return "an appearance for a kind not drawn: " + subtype;
  if (annot.contains_key(names::kMeasure) && !annot.contains_key(names::kVLMeasureValue)) {
    return "an appearance for a foreign measurement";
  }
  if (subtype == "Stamp") {
    const cos::Object* name = annot.get(names::kName);
    // One mark is enough: an outline, a picture reference, a true VLStamp or one of four names. A
    // stamp named VLCheck passes without the other three entries, while one with just an unlisted
    // name fails.
    const bool program_form = annot.get_array(names::kVLOutline) != nullptr ||
                              annot.get_reference(names::kVLPicture).has_value() || is_true(annot, "VLStamp") ||
                              (name != nullptr && (name->is_name("VLCheck") || name->is_name("VLCross") ||
                                                   name->is_name("VLDot") || name->is_name("VLLine")));
    if (!program_form) return "an appearance for a foreign stamp";
  }
  std::vector<double> box;
  for (const cos::Object& v : *form.dict.get_array(names::kBBox)) box.push_back(*v.as_f64());
  // The default is for the two icon kinds, whose box has its own origin at 0 0 and a fixed size
  // whatever their Rect says.
  std::vector<double> expected = {0, 0, 20, 20};
  if (subtype != "Text" && subtype != "FileAttachment") {
    std::vector<double> r;
    for (const cos::Object& v : *annot.get_array(names::kRect)) r.push_back(*v.as_f64());
    // A Rect may name any two opposite corners, so [10 10 0 0] has to give a BBox of 0 0 10 10.
    expected = {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
  }
  // Exact comparison of doubles, so padding or rounding of the box fails, and so does a BBox with
  // more or fewer than four numbers.
  if (box != expected) return "BBox is not the Rect";
  const std::string content = test::content_of(form);
  const content::Content parsed = content::parse(base::as_bytes(content));
  if (parsed.dropped != 0) return "content that does not read back";
  // A number written as "inf" or "nan" would read as an operator.
  for (const content::OperationView op : parsed.operations) {
    if (std::find(content::op::kStandardOperators.begin(), content::op::kStandardOperators.end(), op.keyword()) ==
        content::op::kStandardOperators.end()) {
      return "an operator that is not standard: " + std::string(op.keyword());
    }
  }
  return {};
}

// What one file's sweep found and changed.
struct Sweep {
  // Plain lines whose first word tells the parent what they hold, such as "annot Square built" or
  // "saved 2 5". Apart from the written PDF, this text is what the child hands back.
  std::ostringstream report;
  std::size_t replaced = 0;
  std::vector<std::size_t> changed_pages;  // 1-based
};

// Draws every annotation of the document, checks each appearance and puts
// it in place as the annotation's normal appearance.
void sweep_document(cos::Document& doc, Sweep& sweep) {
  const std::vector<model::Page> pages = model::pages(doc);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const cos::Object* annots_value = pages[p].dictionary.get(names::kAnnots);
    if (annots_value == nullptr) continue;
    // Kept from before resolving, since an indirect Annots array is written back under its own
    // number and a direct one through the page.
    const std::optional<cos::ObjectId> annots_ref = annots_value->as_reference();
    const cos::Resolved<cos::Object> annots_obj = cos::resolve(doc, *annots_value);
    if (annots_obj->as_array() == nullptr) continue;
    // Work on a copy: a changed inline entry reaches the document only through the write after the
    // loop.
    cos::Object::Array annots = *annots_obj->as_array();
    bool inline_changed = false;
    bool page_changed = false;
    for (cos::Object& entry : annots) {
      const std::optional<cos::ObjectId> ref = entry.as_reference();
      const cos::Resolved<cos::Object> resolved = cos::resolve(doc, entry);
      const cos::Dictionary* dict = resolved->as_dict();
      if (dict == nullptr) continue;
      const std::optional<cos::Stream> form = appearance::build_appearance(*dict);
      sweep.report << "annot " << subtype_of(*dict) << (form ? " built" : " none") << "\n";
      if (!form) continue;
      // A broken appearance is reported but not stored, so the annotation keeps what it had and
      // the rest of the file is still swept and saved.
      if (const std::string broken = broken_rule(*dict, *form); !broken.empty()) {
        sweep.report << "fail page " << p + 1 << ": " << broken << "\n";
        continue;
      }
      const auto added = doc.add_object(cos::Object(*form));
      if (!added.ok()) continue;
      cos::Dictionary changed = *dict;
      // This dictionary holds N alone and replaces the whole AP entry, so old rollover and down
      // appearances go with the old normal one.
      cos::Dictionary ap;
      ap.set(names::kN, cos::Object(added.value()));
      changed.set(names::kAP, cos::Object(std::move(ap)));
      // An indirect annotation is replaced under its own object number, so references to it, the
      // one in Annots included, stay good. A direct one has no number and lives in the array,
      // which then has to be written back.
      if (ref) {
        doc.set_object(ref->number, ref->generation, cos::Object(std::move(changed)));
      } else {
        entry = cos::Object(std::move(changed));
        inline_changed = true;
      }
      ++sweep.replaced;
      page_changed = true;
    }
    if (inline_changed) {
      if (annots_ref) {
        doc.set_object(annots_ref->number, annots_ref->generation, cos::Object(std::move(annots)));
      } else {
        (void)doc.update_dictionary(pages[p].id.number, pages[p].id.generation,
                                    [&](cos::Dictionary& d) { d.set(names::kAnnots, cos::Object(annots)); });
      }
    }
    if (page_changed) sweep.changed_pages.push_back(p + 1);
  }
}

// Run in a child: the report, and "saved" with the changed pages when the
// file was written with the new appearances.
std::string sweep_file(const testkit::CorpusFile& file, const std::filesystem::path& out) {
  auto loaded = cos::Document::load_with_password(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), file.user_password);
  // The parent does nothing with a line starting with "error" or "save-error", so a file that does
  // not open adds nothing to the totals and fails no check by itself.
  if (!loaded.ok()) return "error " + loaded.error().fmt() + "\n";
  cos::Document doc = std::move(loaded.value());
  Sweep sweep;
  sweep_document(doc, sweep);
  if (sweep.replaced > 0) {
    auto saved = doc.save(cos::SaveOptions::defaults());
    if (saved.ok()) {
      const base::ByteVec& bytes = saved.value().bytes;
      FILE* f = std::fopen(out.c_str(), "wb");
      if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // Written only after the file could be opened, and with at least one page number, because
        // replaced above zero means a changed page. With pages 2, 5, 6 and 9 changed the line is
        // "saved 2 5 6".
        sweep.report << "saved";
        for (std::size_t i = 0; i < std::min(kRenderedPages, sweep.changed_pages.size()); ++i) {
          sweep.report << " " << sweep.changed_pages[i];
        }
        sweep.report << "\n";
      }
    } else {
      sweep.report << "save-error " << saved.error().fmt() << "\n";
    }
  }
  return sweep.report.str();
}

// The complaints a peer writes about one page, less remarks about its own
// build.
std::set<std::string> complaints(const std::vector<std::string>& argv) {
  const testkit::ProcessResult r = testkit::run_tool(argv, {.seconds = kSecondsPerFile});
  // A set, so repeated messages and their order make no difference when two renderings are
  // compared.
  std::set<std::string> lines;
  std::istringstream in(r.err);
  for (std::string line; std::getline(in, line);) {
    if (line.find("ICC support is not available") == std::string::npos) lines.insert(line);
  }
  // A failed run becomes a line of its own, so a tool that fails without a message is still
  // noticed, unless it failed the same way on the original.
  if (!r.ok()) lines.insert("(" + r.describe() + ")");
  return lines;
}

std::set<std::string> render_complaints(const std::filesystem::path& pdf, const std::string& page,
                                        const std::filesystem::path& scratch, const std::string& password) {
  std::set<std::string> all;
  // The options, password included, go before the file names. Both tools draw a single page at 20
  // dots per inch, which keeps the runs short; the images themselves are not looked at.
  std::vector<std::string> poppler = {"pdftoppm", "-r", "20", "-f", page, "-l", page};
  std::vector<std::string> mupdf = {"mutool", "draw", "-q", "-r", "20", "-o", (scratch / "m.png").string()};
  if (!password.empty()) {
    poppler.insert(poppler.end(), {"-upw", password});
    mupdf.insert(mupdf.end(), {"-p", password});
  }
  poppler.insert(poppler.end(), {pdf.string(), (scratch / "p").string()});
  mupdf.insert(mupdf.end(), {pdf.string(), page});
  for (const std::string& line : complaints(poppler)) all.insert("pdftoppm: " + line);
  for (const std::string& line : complaints(mupdf)) all.insert("mutool: " + line);
  return all;
}

TEST(CorpusSweep, EveryAnnotationDictionary) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdftoppm", "mutool"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  // The marker file serves to get a temporary directory; the sweep's PDFs and the rendered images
  // go beside it.
  const std::filesystem::path dir = test::write_temp("marker", {}).parent_path();
  const auto out_path = [&](std::size_t i) { return dir / ("out-" + std::to_string(i) + ".pdf"); };
  // Children load, draw and save, so a crash or hang costs one process and not the test program;
  // the parent then reads their reports and runs the peer tools on the written files.
  const std::vector<testkit::ProcessResult> results = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return sweep_file(files[i], out_path(i)); }, {.seconds = kSecondsPerFile}, 4);

  std::map<std::string, std::pair<int, int>> by_kind;  // built, none
  int annotations = 0;
  int files_written = 0;
  int checked_clean = 0;
  int pages_rendered = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    const testkit::ProcessResult& r = results[i];
    // Fatal, so the test ends at the first child that did not finish properly; without its report
    // the file cannot be judged.
    ASSERT_TRUE(r.ok()) << r.describe() << "\n" << r.out;
    std::istringstream lines(r.out);
    std::vector<std::string> saved_pages;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "annot") {
        std::string kind, outcome;
        words >> kind >> outcome;
        ++annotations;
        (outcome == "built" ? by_kind[kind].first : by_kind[kind].second) += 1;
      } else if (word == "fail") {
        ADD_FAILURE() << line;
      } else if (word == "saved") {
        for (std::string p; words >> p;) saved_pages.push_back(p);
        ++files_written;
      }
    }
    if (saved_pages.empty()) continue;
    const std::filesystem::path out = out_path(i);
    // A file qpdf passed stays passed with the new appearances in place.
    if (files[i].qpdf_check == 0) {
      const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", out.string()});
      EXPECT_TRUE(check.ok()) << check.describe() << "\n" << check.out << check.err;
      ++checked_clean;
    }
    // The pages with new appearances render with no complaint the original
    // did not draw as well.
    const std::string password = files[i].user_password.value_or("");
    for (const std::string& page : saved_pages) {
      const std::set<std::string> before = render_complaints(files[i].path, page, dir, password);
      // The new file is opened with an empty password, the original with its own. Complaints that
      // have gone are fine: a and b before and b now passes, b and c now fails for c.
      for (const std::string& c : render_complaints(out, page, dir, "")) {
        EXPECT_TRUE(before.contains(c)) << "page " << page << ": " << c;
      }
      ++pages_rendered;
    }
  }
  std::cout << "[ swept    ] " << annotations << " annotations; " << files_written << " files rewritten, "
            << checked_clean << " checked with qpdf, " << pages_rendered << " pages rendered\n";
  for (const auto& [kind, counts] : by_kind) {
    std::cout << "[ kind     ] " << kind << ": " << counts.first << " drawn, " << counts.second << " not\n";
  }
  // Lower bounds keep the test from passing when almost nothing was opened, drawn or saved.
  EXPECT_GT(annotations, 500);
  EXPECT_GE(files_written, 10);
}

}  // namespace
}  // namespace vl::annot
