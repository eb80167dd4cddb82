// Page content streams of corpus files, extracted without the document
// loader: qpdf rewrites a file in QDF form (decoded streams, no object
// streams, a "%% Contents for page N" comment before each content stream),
// and the object parser reads the streams from that. Shared by the corpus
// test and the benchmark.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/lexer.hpp"
#include "cos/parser.hpp"

namespace content::test {

// Runs argv with stdout and stderr discarded, killed after seconds and
// unable to write files above 512 MiB. The exit status, or -1 when the
// program did not exit normally or could not be started.
inline int run_limited(const std::vector<std::string>& argv, unsigned seconds) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const rlimit fsize{512u << 20, 512u << 20};
    setrlimit(RLIMIT_FSIZE, &fsize);
    alarm(seconds);  // survives exec: SIGALRM ends the program
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct QdfPage {
  int number = 0;                      // from 1
  std::vector<base::ByteVec> streams;  // in /Contents order
  bool decoded = true;                 // false when a stream kept a filter
};

// The integer object "N G obj" holds, found by search (QDF writes a stream's
// /Length as an object of its own).
inline std::optional<std::int64_t> qdf_integer(base::ByteSpan qdf, vl::cos::ObjectId id) {
  const std::string header =
      "\n" + std::to_string(id.number) + " " + std::to_string(id.generation) + " obj";
  const std::string_view text = base::as_chars(qdf);
  const std::size_t at = text.find(header);
  if (at == std::string_view::npos) return std::nullopt;
  vl::cos::Lexer lexer(qdf, at + header.size());
  auto object = lexer.parse_object();
  return object ? object->as_i64() : std::nullopt;
}

inline std::vector<QdfPage> qdf_pages(base::ByteSpan qdf) {
  constexpr std::string_view kLabel = "%% Contents for page ";
  const std::string_view text = base::as_chars(qdf);
  std::map<int, QdfPage> pages;
  for (std::size_t at = text.find(kLabel); at != std::string_view::npos;
       at = text.find(kLabel, at + 1)) {
    const int number = std::atoi(std::string(text.substr(at + kLabel.size(), 12)).c_str());
    // The object follows the comment lines.
    std::size_t object = at;
    while (object < text.size() && text[object] == '%') object = text.find('\n', object) + 1;
    QdfPage& page = pages[number];
    page.number = number;
    auto read = vl::cos::parser::parse_indirect_object_copied(
        qdf, object, [&](vl::cos::ObjectId id) { return qdf_integer(qdf, id); });
    const vl::cos::Stream* stream = read ? read->object.as_stream() : nullptr;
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
inline std::optional<std::vector<QdfPage>> corpus_pages(const std::string& pdf,
                                                        const std::string& work_dir) {
  const std::string out = work_dir + "/page.qdf";
  const int status = run_limited({"qpdf", "--qdf", "--object-streams=disable",
                                  "--decode-level=generalized", pdf, out},
                                 20);
  // 0: clean, 3: warnings; anything else is a refusal.
  if (status != 0 && status != 3) {
    unlink(out.c_str());
    return std::nullopt;
  }
  std::ifstream in(out, std::ios::binary);
  const base::ByteVec qdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(out.c_str());
  return qdf_pages(qdf);
}

}  // namespace content::test
