// Page content streams of corpus files, extracted without the document
// loader: qpdf rewrites a file in QDF form (decoded streams, no object
// streams, a "%% Contents for page N" comment before each content stream),
// and the object parser reads the streams from that. Shared by the corpus
// test and the benchmark.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/indirect_object.hpp"
#include "cos/object_parser.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::content::test {

struct QdfPage {
  int number = 0;                      // from 1
  std::vector<base::ByteVec> streams;  // in /Contents order
  bool decoded = true;                 // false when a stream kept a filter
};

// The integer object "N G obj" holds, found by search (QDF writes a stream's
// /Length as an object of its own).
inline std::optional<std::int64_t> qdf_integer(base::ByteSpan qdf, cos::ObjectId id) {
  const std::string header = "\n" + std::to_string(id.number) + " " + std::to_string(id.generation) + " obj";
  const std::string_view text = base::as_chars(qdf);
  const std::size_t at = text.find(header);
  if (at == std::string_view::npos) return std::nullopt;
  cos::ObjectParser parser(qdf, at + header.size());
  auto object = parser.parse_object();
  return object ? object->as_i64() : std::nullopt;
}

inline std::vector<QdfPage> qdf_pages(base::ByteSpan qdf) {
  constexpr std::string_view kLabel = "%% Contents for page ";
  const std::string_view text = base::as_chars(qdf);
  std::map<int, QdfPage> pages;
  for (std::size_t at = text.find(kLabel); at != std::string_view::npos; at = text.find(kLabel, at + 1)) {
    const int number = std::atoi(std::string(text.substr(at + kLabel.size(), 12)).c_str());
    // The object follows the comment lines.
    std::size_t object = at;
    while (object < text.size() && text[object] == '%') object = text.find('\n', object) + 1;
    QdfPage& page = pages[number];
    page.number = number;
    auto read = cos::parse_indirect_object_copied(qdf, object, [&](cos::ObjectId id) { return qdf_integer(qdf, id); });
    const cos::Stream* stream = read ? read->object.as_stream() : nullptr;
    if (stream == nullptr || stream->dict.contains_key("Filter")) {
      page.decoded = false;
      continue;
    }
    const base::ByteSpan bytes = stream->data.bytes();
    page.streams.emplace_back(bytes.begin(), bytes.end());
  }
  std::vector<QdfPage> out;
  for (auto& [number, page] : pages) out.push_back(std::move(page));
  return out;
}

// The pages of pdf, through a QDF copy written in work_dir; none when qpdf
// rejects the file (encrypted with a password, too damaged) or runs too long.
inline std::optional<std::vector<QdfPage>> corpus_pages(const std::string& pdf, const std::string& work_dir) {
  const std::string out = work_dir + "/page.qdf";
  const testkit::ProcessResult qpdf = testkit::run_tool(
      {"qpdf", "--qdf", "--object-streams=disable", "--decode-level=generalized", pdf, out}, {.seconds = 20});
  // 0: clean, 3: warnings; anything else is a refusal.
  if (!qpdf.exited_with(0) && !qpdf.exited_with(3)) {
    unlink(out.c_str());
    return std::nullopt;
  }
  const base::ByteVec qdf = testkit::read_file(out);
  unlink(out.c_str());
  return qdf_pages(qdf);
}

}  // namespace vl::content::test
