#include "testkit/peer_tool.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "detail/child_wait.hpp"
#include "testkit/corpus.hpp"

extern char** environ;

namespace vl::testkit {
namespace {

constexpr std::size_t kKeptComplaints = std::size_t{16} << 20;

// The environment with the given entries added; an entry replaces the one
// of the same name.
std::vector<std::string> environment_with(const std::vector<std::string>& added) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('=') + 1);  // with its '='
    bool replaced = false;
    for (const std::string& a : added) replaced = replaced || a.starts_with(name);
    if (!replaced) out.emplace_back(entry);
  }
  out.insert(out.end(), added.begin(), added.end());
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProcessResult run_tool(const std::vector<std::string>& argv, const ToolOptions& options) {
  ProcessResult result;
  if (argv.empty()) return result;
  // Everything the child needs is made before fork: the test binary may run
  // threads, and only async-signal-safe calls are sound in the child.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environment_with(options.environment);
  const std::vector<char*> arg_pointers = pointers(args);
  const std::vector<char*> env_pointers = pointers(env);
  const rlimit file_size{options.file_size_limit, options.file_size_limit};

  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open(options.input_file.empty() ? "/dev/null" : options.input_file.c_str(), O_RDONLY);
    if (null >= 0) dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (options.file_size_limit > 0) setrlimit(RLIMIT_FSIZE, &file_size);
    execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return result;
  }
  // A program named by path is one of ours, built like this test with any
  // sanitizers; a peer found on PATH runs at full speed, and a longer limit
  // would only let a runaway peer fill memory with its output.
  const bool ours = argv[0].find('/') != std::string::npos;
  const unsigned seconds = ours ? scaled_seconds(options.seconds) : options.seconds;
  // A peer on a hostile file may print the same complaint gigabytes over
  // (pdfimages -list on pdfjs__bomb_giant.pdf: 5 GB in 100 s); its first
  // lines say enough.
  detail::collect(pid, {{out[0], &result.out}, {err[0], &result.err, kKeptComplaints}}, seconds, result);
  return result;
}

bool tool_available(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) return false;
  std::string_view dirs(path);
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / name;
    std::error_code ignored;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, ignored)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

std::optional<std::vector<base::ByteVec>> render_pages_at_30_dpi(const std::filesystem::path& pdf,
                                                                 const std::filesystem::path& dir,
                                                                 const std::string& prefix, unsigned seconds) {
  const ProcessResult rendered =
      run_tool({"pdftoppm", "-r", "30", pdf.string(), (dir / prefix).string()}, {.seconds = seconds});
  if (!rendered.ok()) return std::nullopt;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix + "-")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // page numbers are zero-padded
  std::vector<base::ByteVec> pages;
  for (const auto& file : files) pages.push_back(read_file(file));
  return pages;
}

std::string peer_complaints(const std::string& err) {
  std::istringstream in(err);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (line.find("ICC support is not available") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

std::string qpdf_security(const std::filesystem::path& pdf, const std::optional<std::string>& password) {
  std::vector<std::string> argv = {"qpdf", "--show-encryption"};
  if (password) argv.push_back("--password=" + *password);
  argv.push_back(pdf.string());
  const ProcessResult run = run_tool(argv);
  const bool refused = run.exit_code != 0 || run.out.starts_with("Incorrect password supplied");
  return refused ? "refused" : run.out;
}

}  // namespace vl::testkit
