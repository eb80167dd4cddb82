// The shipped interface catalogs against the texts the code passes to the
// translation runtime, as tools/i18n_texts.py lists them: a text the code
// gained shows in English until every catalog has it, and an entry for a
// text the code no longer has is dead weight that hides a rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command_table/commands.hpp"
#include "core/i18n_texts.hpp"
#include "desktop/i18n.hpp"
#include "desktop/i18n_catalog.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::desktop::i18n {
namespace {

using Key = std::pair<std::string, std::string>;  // context, English

// Texts that read the same in every language: product and format names.
const std::set<std::string> kStayEnglish = {
    "Vellarin", "PDF", "PDF/A", "PDF/X", "PDF/UA", "XFDF", "FDF", "JavaScript",
    "HTML",     "CSV", "JPEG",  "PNG",   "TIFF",   "XML",  "OK",
};

std::vector<Key> english_texts() {
  const testkit::ProcessResult run =
      testkit::run_tool({"python3", std::string(VL_SOURCE_DIR) + "/tools/i18n_texts.py", "--root", VL_SOURCE_DIR});
  EXPECT_TRUE(run.ok()) << run.describe() << "\n" << run.err;
  std::vector<Key> keys;
  std::size_t start = 0;
  while (start < run.out.size()) {
    const std::size_t end = std::min(run.out.find('\n', start), run.out.size());
    const std::string_view line = std::string_view(run.out).substr(start, end - start);
    start = end + 1;
    const std::size_t tab = line.find('\t');
    auto context = catalog::unescape(line.substr(0, tab));
    auto source = catalog::unescape(line.substr(tab + 1));
    if (tab == std::string_view::npos || !context.ok() || !source.ok()) {
      ADD_FAILURE() << "unreadable row of the text list: " << line;
      continue;
    }
    keys.emplace_back(std::move(context).value(), std::move(source).value());
  }
  return keys;
}

TEST(CatalogCheck, EveryCatalogTranslatesEveryTextAndNothingElse) {
  const std::vector<Key> texts = english_texts();
  ASSERT_GT(texts.size(), 500u);
  const std::set<Key> listed(texts.begin(), texts.end());
  for (const Catalog& language : catalogs()) {
    if (language.code() == "en") continue;
    const std::string code(language.code());
    // The parse warnings cover broken placeholders, a wrong number of
    // plural forms, bad escapes and duplicates.
    EXPECT_EQ(language.errors(), std::vector<std::string>{}) << code;
    const catalog::Entries parsed = catalog::parse_entries(catalog_text(code), language.plural_forms());
    std::set<Key> present;
    for (const catalog::Entry& entry : parsed.entries) {
      if (entry.context == "@id") {
        EXPECT_NE(command_table::find(entry.source), nullptr) << code << ": no command " << entry.source;
        continue;
      }
      const Key key{entry.context, entry.source};
      present.insert(key);
      EXPECT_TRUE(listed.contains(key)) << code << ": entry for a text the code no longer has: " << entry.context
                                        << " / " << entry.source;
    }
    EXPECT_FALSE(catalog_text(code).empty()) << code << " has no catalog";
    std::size_t missing = 0;
    for (const Key& key : texts) {
      if (present.contains(key) || (key.first.empty() && kStayEnglish.contains(key.second))) continue;
      if (++missing <= 20) ADD_FAILURE() << code << " has no entry for " << key.first << " / " << key.second;
    }
    EXPECT_EQ(missing, 0u) << code;
  }
}

}  // namespace
}  // namespace vl::desktop::i18n
