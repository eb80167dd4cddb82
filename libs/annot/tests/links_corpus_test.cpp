// Web links of the corpus against poppler's pdfinfo -url.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "annot/links.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::annot::links {
namespace {

namespace names = cos::names;

// The same limit applies to each child that runs the link reader and to each pdfinfo run.
constexpr unsigned kSecondsPerFile = 60;

// pdfinfo writes bytes outside printable ASCII as %XX.
std::string percent_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, byte 0xE9 would be negative, and the shift below would index before
    // the start of kHex.
    const auto b = static_cast<unsigned char>(c);
    // A space is encoded too, since pdfinfo's address is later read as one word. Byte 0xE9 gives
    // the digits E and 9, so "%E9"; a "%" already in the address passes unchanged.
    if (b >= 0x80 || b <= 0x20) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// pdfinfo resolves an address without a scheme against the catalog's URI
// Base; the link reader gives addresses as stored.
std::string with_base(const cos::Document& doc, const std::string& address) {
  // A colon anywhere counts as a scheme, so "mailto:x" comes back as stored.
  if (address.find(':') != std::string::npos) return address;
  const std::optional<cos::ObjectId> root = doc.root_id();
  if (!root) return address;
  const cos::Dictionary* catalog = doc.object(root->number)->as_dict();
  // A catalog that is not a dictionary gives an empty result, which tests false below. Each
  // missing step then leaves text null and the address unchanged.
  const cos::Resolved<cos::Dictionary> uri_dict =
      catalog != nullptr ? cos::dictionary(doc, *catalog, names::kURI) : cos::Resolved<cos::Dictionary>();
  const cos::Object* base = uri_dict ? uri_dict->get(names::kBase) : nullptr;
  const cos::PdfString* text = base != nullptr ? base->as_string() : nullptr;
  if (text == nullptr) return address;
  return std::string(base::as_chars(text->bytes)) + address;
}

// "page address" per web link, 1-based pages, sorted.
std::string our_links(const testkit::CorpusFile& file) {
  auto loaded = cos::Document::load_with_password(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), file.user_password);
  // poppler_links gives the same word on failure, so the test can tell an unreadable file from one
  // without links, which gives an empty string.
  if (!loaded.ok()) return "error\n";
  std::vector<std::string> rows;
  for (const LinkInfo& link : list_links(loaded.value())) {
    if (const auto* uri = std::get_if<LinkTarget::Uri>(&link.target.value)) {
      // Base goes in front before the encoding, so its bytes are encoded like those of the
      // address.
      rows.push_back(std::to_string(link.page + 1) + " " + percent_encoded(with_base(loaded.value(), uri->text)));
    }
  }
  // The order is that of text, so page 10 comes before page 2. Both sides sort this way, and
  // repeated links stay as repeated rows.
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

std::string poppler_links(const testkit::CorpusFile& file) {
  std::vector<std::string> argv = {"pdfinfo", "-url"};
  if (file.user_password) argv.insert(argv.end(), {"-upw", *file.user_password});
  argv.push_back(file.path.string());
  const testkit::ProcessResult r = testkit::run_tool(argv, {.seconds = kSecondsPerFile});
  if (!r.ok()) return "error\n";
  std::vector<std::string> rows;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string page, type, url;
    words >> page >> type >> url;
    // A line with fewer than three words leaves type or url empty instead of failing.
    if (type == "Annotation") rows.push_back(page + " " + url);
  }
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

TEST(LinksCorpus, WebLinksAgreeWithPdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  const std::vector<testkit::ProcessResult> ours = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return our_links(files[i]); }, {.seconds = kSecondsPerFile}, 4);
  int files_with_links = 0;
  int links = 0;
  // The files made to test link reading, with what they must give.
  const std::map<std::string, std::string> named = {
      {"pypdf__libre-office-link.pdf", "1 https://martin-thoma.com/\n"},
      {"safedocs__list-of-uri-actions.pdf", "1 https://pdf-issues.pdfa.org\n1 https://pdfa.org\n"},
      {"safedocs__list-of-uri-actions-with-base.pdf",
       "1 https://pdfa.org/community/pdf-technical-working-group\n1 https://www.darpa.mil\n"},
  };
  std::size_t named_seen = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    // A child that did not finish properly ends the whole test here, while a file the reader
    // merely refused is skipped below.
    ASSERT_TRUE(ours[i].ok()) << ours[i].describe();
    const std::string theirs = poppler_links(files[i]);
    if (ours[i].out == "error\n" || theirs == "error\n") continue;
    EXPECT_EQ(ours[i].out, theirs);
    if (!theirs.empty()) {
      ++files_with_links;
      links += static_cast<int>(std::count(theirs.begin(), theirs.end(), '\n'));
    }
    if (const auto it = named.find(files[i].name); it != named.end()) {
      // Agreement alone would also pass if both readers gave the same wrong answer, so these files
      // are held to fixed text too.
      EXPECT_EQ(ours[i].out, it->second);
      ++named_seen;
    }
  }
  std::cout << "[ compared ] " << links << " web links in " << files_with_links << " files\n";
  // Falls short when a named file is absent from the manifest or was skipped as an error above.
  EXPECT_EQ(named_seen, named.size());
  // Skipped files expect nothing, so without this floor a run that compared almost no links would
  // pass.
  EXPECT_GE(files_with_links, 8);
}

}  // namespace
}  // namespace vl::annot::links
