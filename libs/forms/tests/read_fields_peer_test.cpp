// The field reader against qpdf's account of the same files: for every
// widget qpdf lists, the field we read holds that widget with the same full
// name, kind, flags, value, default value and page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "forms/read_fields.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms {
namespace {

std::string qpdf_type(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "/Tx";
    case FieldKind::CheckBox:
    case FieldKind::Radio:
    case FieldKind::PushButton: return "/Btn";
    case FieldKind::Combo:
    case FieldKind::List: return "/Ch";
    case FieldKind::Signature: return "/Sig";
  }
  return "";
}

// qpdf writes a string value as "u:text" and a name as "/name"; an off
// button (value /Off) has no value in our reading.
std::optional<std::string> expected_value(const nlohmann::json& v, FieldKind kind) {
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  if (s.rfind("u:", 0) == 0) return s.substr(2);
  if (s.rfind("/", 0) == 0) {
    if ((kind == FieldKind::CheckBox || kind == FieldKind::Radio) && s == "/Off") return "";
    return s.substr(1);
  }
  return std::nullopt;
}

// Widgets where the reading rules differ from qpdf's on purpose.
struct Difference {
  const char* file;
  const char* widget;
  const char* why;
};
constexpr Difference kDifferences[] = {
    // The radio kids carry a /T of their own ("Group1" under "Group1"), so
    // they are fields (Group1.Group1, each with its own /V); qpdf takes
    // them for widgets of the parent.
    {"pdfjs__issue15096.pdf", "62 0 R", "titled kids are fields"},
    {"pdfjs__issue15096.pdf", "66 0 R", "titled kids are fields"},
};

bool is_difference(const std::string& file, const std::string& widget) {
  for (const Difference& d : kDifferences) {
    if (file == d.file && widget == d.widget) return true;
  }
  return false;
}

std::string first(const std::vector<std::string>& texts) { return texts.empty() ? "" : texts[0]; }

TEST(ReadFieldsPeer, AgreesWithQpdfOnCorpusForms) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  std::size_t files = 0;
  std::size_t widgets = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (!file.has_kind("forms")) continue;
    SCOPED_TRACE(file.name);
    auto loaded = cos::Document::load_with_password(
        std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), file.user_password);
    ASSERT_TRUE(loaded.ok()) << loaded.error().fmt();
    std::vector<std::string> argv{"qpdf", "--json=2", "--json-key=acroform"};
    if (file.user_password) argv.push_back("--password=" + *file.user_password);
    argv.push_back(file.path.string());
    const testkit::ProcessResult ran = testkit::run_tool(argv);
    ASSERT_TRUE(ran.exited_with(0) || ran.exited_with(3)) << ran.describe() << ran.err;
    const nlohmann::json json = nlohmann::json::parse(ran.out);
    ++files;

    const std::vector<Field> fields = read_fields(*loaded);
    std::map<std::string, std::pair<const Field*, const Widget*>> by_widget;
    for (const Field& f : fields) {
      for (const Widget& w : f.widgets) by_widget[w.id.fmt()] = {&f, &w};
    }
    for (const nlohmann::json& entry : json["acroform"]["fields"]) {
      const std::string object = entry["annotation"]["object"].get<std::string>();
      SCOPED_TRACE(object);
      // A node without a field type is no field (qpdf lists it with type "").
      if (entry["fieldtype"].get<std::string>().empty() || is_difference(file.name, object)) continue;
      const auto found = by_widget.find(object);
      ASSERT_NE(found, by_widget.end()) << "no field holds widget " << object;
      const Field& f = *found->second.first;
      const Widget& w = *found->second.second;
      ++widgets;
      EXPECT_EQ(f.name, entry["fullname"].get<std::string>());
      EXPECT_EQ(qpdf_type(f.kind), entry["fieldtype"].get<std::string>());
      EXPECT_EQ(f.flags, entry["fieldflags"].get<std::uint32_t>());
      EXPECT_EQ(f.kind == FieldKind::CheckBox, entry["ischeckbox"].get<bool>());
      EXPECT_EQ(f.kind == FieldKind::Radio, entry["isradiobutton"].get<bool>());
      if (auto v = expected_value(entry["value"], f.kind)) {
        EXPECT_EQ(first(f.value), *v);
      }
      if (auto v = expected_value(entry["defaultvalue"], f.kind)) {
        EXPECT_EQ(first(f.default_value), *v);
      }
      const int page = entry["pageposfrom1"].get<int>();
      if (page > 0) {
        EXPECT_EQ(w.page, std::optional<std::uint64_t>(page - 1));
      } else {
        EXPECT_EQ(w.page, std::nullopt);
      }
    }
  }
  EXPECT_EQ(files, 18u);
  EXPECT_GE(widgets, 320u);
}

}  // namespace
}  // namespace vl::forms

namespace vl::forms {
namespace {

// Each widget mutool finds on a page: its field type and value.
constexpr char kMutoolWidgets[] = R"js(
var doc = new PDFDocument(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); ++p) {
  var widgets = doc.loadPage(p).getWidgets();
  for (var i = 0; i < widgets.length; ++i) {
    print(p + "\t" + widgets[i].getFieldType() + "\t" + widgets[i].getValue());
  }
}
)js";

std::string mutool_type(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "text";
    case FieldKind::CheckBox: return "checkbox";
    case FieldKind::Radio: return "radiobutton";
    case FieldKind::PushButton: return "button";
    case FieldKind::Combo: return "combobox";
    case FieldKind::List: return "listbox";
    case FieldKind::Signature: return "signature";
  }
  return "";
}

TEST(ReadFieldsPeer, AgreesWithMutoolOnWidgetKindsAndValues) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("mutool")) GTEST_SKIP() << "mutool is not installed";
  const auto script = std::filesystem::temp_directory_path() / "vl_forms_widgets.js";
  std::ofstream(script) << kMutoolWidgets;
  std::size_t compared = 0;
  for (const char* name : {"qpdf__field-types.pdf", "qpdf__form-filled-elsewhere.pdf", "pdfjs__prefilled_f1040.pdf",
                           "pypdf__libreoffice-form.pdf", "pdfjs__annotation-tx3.pdf"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = testkit::corpus_dir() / name;
    auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    ASSERT_TRUE(loaded.ok());
    std::multiset<std::string> ours;
    for (const Field& f : read_fields(*loaded)) {
      const std::string value = f.value.empty() ? "" : f.value[0];
      for (const Widget& w : f.widgets) {
        if (w.page) ours.insert(std::to_string(*w.page) + "\t" + mutool_type(f.kind) + "\t" + value);
      }
    }
    const testkit::ProcessResult ran = testkit::run_tool({"mutool", "run", script.string(), path.string()});
    ASSERT_TRUE(ran.ok()) << ran.describe() << ran.err;
    std::multiset<std::string> theirs;
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) {
      // mutool shows a button whose /V is /Off as "Off" and one without /V
      // as empty; both are off, which reads as no value.
      const bool button =
          line.find("\tcheckbox\t") != std::string::npos || line.find("\tradiobutton\t") != std::string::npos;
      if (button && line.ends_with("\tOff")) line.resize(line.size() - 3);
      theirs.insert(line);
    }
    EXPECT_EQ(ours, theirs);
    compared += theirs.size();
  }
  EXPECT_GT(compared, 250u);
}

}  // namespace
}  // namespace vl::forms
