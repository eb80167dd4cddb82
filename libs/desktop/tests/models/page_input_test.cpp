// The rail's page box: a typed page number or label to the page it names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/models/page_input.hpp"

namespace vl::desktop::page_input {
namespace {

std::vector<render::inspect::PageGeometry> pages(const std::vector<std::string>& labels) {
  std::vector<render::inspect::PageGeometry> out(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) out[i].label = labels[i];
  return out;
}

TEST(PageInput, NumbersThenLabelsNameThePage) {
  // A front matter in roman numerals, then the body from 1.
  const std::vector<render::inspect::PageGeometry> book = pages({"i", "ii", "iii", "iv", "1", "2", "3", "A-1"});
  const struct {
    std::string typed;
    std::optional<std::uint64_t> page;
  } cases[] = {
      {"1", 0},
      {"8", 7},
      {"2", 1},      // a number goes by place, though page 6 is labelled 2
      {" 3 \t", 2},  // white space around is no part of it
      {"iv", 3},
      {"A-1", 7},
      {"  ii ", 1},
      {"9", std::nullopt},  // past the last page
      {"0", std::nullopt},
      {"9999", std::nullopt},
      {"18446744073709551617", std::nullopt},  // beyond any number
      {"-1", std::nullopt},
      {"+2", std::nullopt},
      {"2.0", std::nullopt},
      {"IV", std::nullopt},  // labels are matched as they are written
      {"v", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(page_for_text(c.typed, book), c.page) << "'" << c.typed << "'";
  EXPECT_EQ(page_for_text("1", {}), std::nullopt);
}

// Broken labels (empty ones, one label on two pages) leave the numbers
// working.
TEST(PageInput, NumbersWorkWhateverTheLabels) {
  const std::vector<render::inspect::PageGeometry> odd = pages({"", "", "x", "x"});
  EXPECT_EQ(page_for_text("3", odd), 2u);
  EXPECT_EQ(page_for_text("x", odd), 2u);           // the first page so labelled
  EXPECT_EQ(page_for_text("", odd), std::nullopt);  // an empty label names nothing
}

}  // namespace
}  // namespace vl::desktop::page_input
