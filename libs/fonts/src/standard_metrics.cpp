#include "standard_metrics.hpp"

#include <charconv>
#include <memory>
#include <mutex>
#include <utility>

#include "glyph_tables.hpp"

namespace vl::fonts::detail {

namespace {

// A face's glyph lines as the build wrote them: "code width name".
struct MetricsText {
  std::string_view stem;
  std::string_view lines;
};

// The lines' length from their array, not by counting to the terminator: a
// constant count through a face's 20 KB exceeds clang's evaluation limit.
template <std::size_t N>
constexpr MetricsText metrics_text(std::string_view stem, const char (&lines)[N]) {
  return {stem, std::string_view(lines, N - 1)};
}

// The last entry, of no face, keeps the table valid in a build without the
// AFM files.
constexpr MetricsText kMetrics[] = {
#include "standard_metrics.inc"
    {"", ""},
};
constexpr std::size_t kFaces = std::size(kMetrics) - 1;

// The next space-separated field of line, consumed.
std::string_view field(std::string_view& line) {
  const std::size_t space = line.find(' ');
  const std::string_view out = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return out;
}

std::unique_ptr<FaceMetrics> parse(std::string_view text) {
  auto metrics = std::make_unique<FaceMetrics>();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string_view code_text = field(line);
    const std::string_view width_text = field(line);
    const std::string_view name = field(line);
    int code = -1;
    double width = 0;
    if (std::from_chars(code_text.data(), code_text.data() + code_text.size(), code).ec != std::errc() ||
        std::from_chars(width_text.data(), width_text.data() + width_text.size(), width).ec != std::errc() ||
        name.empty()) {
      continue;
    }
    metrics->by_name.emplace(name, width);
    if (const std::optional<char32_t> ch = glyph_name_unicode(name)) metrics->by_char.emplace(*ch, width);
    if (code >= 0 && code < 256) metrics->by_code[static_cast<std::size_t>(code)] = width;
  }
  return metrics;
}

}  // namespace

const FaceMetrics* standard_metrics(std::string_view stem) {
  static std::array<std::once_flag, kFaces> once;
  static std::array<std::unique_ptr<FaceMetrics>, kFaces> faces;
  for (std::size_t i = 0; i < kFaces; ++i) {
    if (kMetrics[i].stem != stem) continue;
    std::call_once(once[i], [i] { faces[i] = parse(kMetrics[i].lines); });
    return faces[i].get();
  }
  return nullptr;
}

}  // namespace vl::fonts::detail
