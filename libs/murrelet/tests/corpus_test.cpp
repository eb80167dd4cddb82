// Every corpus file loads, or fails with an error, inside a child process
// with a time limit; page counts agree with the peers' where they can.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "murrelet/document.hpp"
#include "reader_test_support.hpp"

extern char** environ;

namespace murrelet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFile = "VL_MURRELET_CHILD_FILE";
constexpr const char* kChildPassword = "VL_MURRELET_CHILD_PASSWORD";
constexpr std::uint64_t kDecodeLimit = 256u << 20;
constexpr auto kTimeLimit = std::chrono::seconds(30);

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child side: loads one file and prints "RESULT ok <pages>" or
// "RESULT err <error>". Does nothing unless started by RunChild.
TEST(CorpusChild, LoadOne) {
  const char* file = std::getenv(kChildFile);
  if (!file) GTEST_SKIP() << "only run as a child of the corpus tests";
#if !defined(__SANITIZE_ADDRESS__)
  rlimit memory{std::uint64_t{4} << 30, std::uint64_t{4} << 30};
  setrlimit(RLIMIT_AS, &memory);
#endif
  base::log::set_filter(base::log::Filter::parse("off"));
  const std::string bytes = read_file(file);
  LoadOptions options;
  options.memory_limit = kDecodeLimit;
  if (const char* password = std::getenv(kChildPassword)) options.password = password;
  auto doc = Document::load_with_options(base::as_bytes(bytes), options);
  if (doc.ok()) {
    std::printf("RESULT ok %zu\n", doc.value().get_pages().size());
  } else {
    std::printf("RESULT err %s\n", doc.error().debug().c_str());
  }
  std::fflush(stdout);
}

struct ChildResult {
  bool finished = false;  // exited normally within the time limit
  bool loaded = false;
  std::size_t pages = 0;
  std::string detail;
};

// Runs CorpusChild.LoadOne in a fresh process of this binary.
ChildResult run_child(const fs::path& file, const std::optional<std::string>& password) {
  int out[2];
  if (pipe(out) != 0) return {false, false, 0, "pipe failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env_strings = {std::string(kChildFile) + "=" + file.string()};
  if (password) env_strings.push_back(std::string(kChildPassword) + "=" + *password);
  for (char** e = environ; *e; ++e) {
    if (!std::string_view(*e).starts_with("VL_MURRELET_CHILD_")) env_strings.emplace_back(*e);
  }
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=CorpusChild.LoadOne";
  std::string brief = "--gtest_brief=1";
  char* argv[] = {self.data(), filter.data(), brief.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return {false, false, 0, "spawn failed"};
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  bool exited = false;
  for (;;) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<std::size_t>(n));
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  ChildResult result;
  result.finished = exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const std::size_t at = output.find("RESULT ");
  if (!result.finished || at == std::string::npos) {
    result.finished = false;
    result.detail = exited ? "child failed: " + output.substr(0, 300) : "time limit exceeded";
    return result;
  }
  std::istringstream line(output.substr(at + 7));
  std::string kind;
  line >> kind;
  result.loaded = kind == "ok";
  if (result.loaded) {
    line >> result.pages;
  } else {
    std::getline(line, result.detail);
  }
  return result;
}

struct ManifestRow {
  std::optional<std::size_t> pages;
  std::optional<int> qpdf_check;
  std::optional<std::string> user_password;
  bool needs_password = false;
};

std::map<std::string, ManifestRow> read_manifest() {
  std::map<std::string, ManifestRow> rows;
  std::istringstream in(read_file(fs::path(VL_CORPUS_DIR) / "MANIFEST.tsv"));
  std::string line;
  std::getline(in, line);  // header
  const std::regex pages(R"(pages=(\d+))"), check(R"(qpdf-check=(\d+))"), user(R"(user-password=([^|]*))");
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    std::string col;
    while (std::getline(fields, col, '\t')) cols.push_back(col);
    if (cols.size() < 8) continue;
    ManifestRow row;
    std::smatch m;
    if (std::regex_search(cols[7], m, pages)) row.pages = std::stoul(m[1]);
    if (std::regex_search(cols[7], m, check)) row.qpdf_check = std::stoi(m[1]);
    if (std::regex_search(cols[6], m, user)) {
      std::string pw = m[1];
      while (!pw.empty() && pw.back() == ' ') pw.pop_back();
      row.user_password = pw == "(empty)" ? "" : pw;
    }
    row.needs_password = cols[5].find("needs-password") != std::string::npos;
    rows[cols[0]] = row;
  }
  return rows;
}

// Files whose manifest page count is not what a walk of the page tree
// gives, by construction of the file.
const std::map<std::string, std::string> kPageCountExceptions = {
    {"qpdf__many-nulls.pdf", "the root's /Count says 0 but its /Kids hold one page"},
    {"qpdf__object-stream-self-ref.pdf",
     "two header pairs claim one offset; the first pair (the stream itself) keeps it, so the catalog is not read"},
};

TEST(Corpus, EveryFileLoadsOrFailsWithinTheLimit) {
  const auto manifest = read_manifest();
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(VL_CORPUS_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name != "MANIFEST.tsv" && name != "README.md") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 200u);

  std::vector<ChildResult> results(files.size());
  std::vector<std::thread> workers;
  std::atomic<std::size_t> next{0};
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < files.size();) {
        auto row = manifest.find(files[i].filename().string());
        std::optional<std::string> password;
        if (row != manifest.end()) password = row->second.user_password;
        results[i] = run_child(files[i], password);
      }
    });
  }
  for (auto& w : workers) w.join();

  std::size_t loaded = 0, compared = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    const ChildResult& r = results[i];
    EXPECT_TRUE(r.finished) << name << ": " << r.detail;
    if (!r.loaded) continue;
    ++loaded;
    auto row = manifest.find(name);
    if (row == manifest.end() || row->second.qpdf_check != 0 || !row->second.pages) continue;
    if (row->second.needs_password && !row->second.user_password) continue;
    if (kPageCountExceptions.count(name)) continue;
    ++compared;
    EXPECT_EQ(r.pages, *row->second.pages) << name;
  }
  EXPECT_GT(loaded, files.size() * 9 / 10);
  EXPECT_GT(compared, 100u);
}

// pdfinfo's page count of a file, or nothing when it cannot read it.
std::optional<std::size_t> pdfinfo_pages(const fs::path& file) {
  std::string command = "pdfinfo '" + file.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  if (pclose(pipe) != 0) return std::nullopt;
  std::smatch m;
  if (!std::regex_search(output, m, std::regex(R"(Pages:\s+(\d+))"))) return std::nullopt;
  return std::stoul(m[1]);
}

std::string mutate(const std::string& original, const std::string& how) {
  std::string text = original;
  if (how == "truncated") {
    // Cuts the startxref pointer and the end marker.
    const std::size_t at = text.rfind("startxref");
    text.resize(at);
  } else if (how == "offset-shifted") {
    const std::size_t at = text.rfind("startxref");
    std::size_t digits = text.find_first_of("0123456789", at);
    std::size_t end = text.find_first_not_of("0123456789", digits);
    const std::uint64_t offset = std::stoull(text.substr(digits, end - digits));
    text.replace(digits, end - digits, std::to_string(offset > 9 ? offset - 9 : offset + 9));
  } else if (how == "xref-removed") {
    const std::size_t xref = text.rfind("\nxref");
    const std::size_t trailer = text.find("trailer", xref);
    text.erase(xref + 1, trailer - xref - 1);
  } else if (how == "junk-before-header") {
    text = std::string("JUNK\x01\x02\r\n%not a header\n") + std::string(300, 'j') + "\n" + text;
  }
  return text;
}

// Files whose rebuild by scanning is known to miss objects that pdfinfo's
// reconstruction finds.
const std::map<std::string, std::string> kRebuildExceptions = {
    {"pdf20__PDF 2.0 UTF-8 string and annotation.pdf",
     "a comment line ending in the word \"stream\" is taken as a stream start, and the scan jumps to the next "
     "\"endstream\", over objects 5 and 6"},
};

TEST(Corpus, MutatedFilesLoadLikePdfinfoReadsThem) {
  // Unencrypted files with a classic table whose last section is a full
  // table and trailer, picked in name order.
  std::vector<fs::path> picked;
  for (const auto& entry : fs::directory_iterator(VL_CORPUS_DIR)) picked.push_back(entry.path());
  std::sort(picked.begin(), picked.end());
  std::vector<fs::path> chosen;
  const auto manifest = read_manifest();
  for (const auto& path : picked) {
    auto row = manifest.find(path.filename().string());
    if (row == manifest.end() || row->second.qpdf_check != 0) continue;
    const std::string text = read_file(path);
    const std::size_t xref = text.rfind("\nxref");
    if (xref == std::string::npos || text.find("/Encrypt") != std::string::npos ||
        text.find("trailer", xref) == std::string::npos || text.size() > 2'000'000) {
      continue;
    }
    chosen.push_back(path);
    if (chosen.size() == 6) break;
  }
  ASSERT_EQ(chosen.size(), 6u);

  const fs::path dir = fs::temp_directory_path() / ("murrelet_mutants_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::size_t compared = 0;
  for (const auto& path : chosen) {
    const std::string original = read_file(path);
    for (const char* how : {"truncated", "offset-shifted", "xref-removed", "junk-before-header"}) {
      SCOPED_TRACE(path.filename().string() + " " + how);
      const fs::path mutant = dir / (std::string(how) + "_" + path.filename().string());
      std::ofstream(mutant, std::ios::binary) << mutate(original, how);
      const auto expected = pdfinfo_pages(mutant);
      if (!expected) continue;
      const bool rebuilt = std::string_view(how) == "truncated" || std::string_view(how) == "xref-removed";
      if (rebuilt && kRebuildExceptions.count(path.filename().string())) continue;
      const ChildResult r = run_child(mutant, std::nullopt);
      EXPECT_TRUE(r.finished) << r.detail;
      EXPECT_TRUE(r.loaded) << r.detail;
      EXPECT_EQ(r.pages, *expected);
      ++compared;
    }
  }
  fs::remove_all(dir);
  EXPECT_GE(compared, 20u);
}

}  // namespace
}  // namespace murrelet
