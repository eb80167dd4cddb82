// Full loads by the tolerant reader, compared like with like:
// - in process, on 1 to 16 threads, for a generated 100,000-page file and
//   for the corpus, next to the object layer's own load of the same bytes
//   (cos::Document::load alone, and with every object read); per thread
//   count the wall time, the CPU time of all threads, its kernel share and
//   the peak memory a load adds;
// - as whole processes, this program's own load ("load_bench --load FILE"
//   prints the page count) against `qpdf --show-npages` and `pdfinfo`
//   (left out with --in-process-only as the last argument).
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "murrelet/document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::murrelet {

namespace {

constexpr std::uint64_t kMemoryLimit = 256u << 20;
constexpr int kPageFileSize = 100000;
constexpr int kProcessRuns = 3;

struct CorpusFile {
  std::string path;
  base::SharedBytes bytes;
};

// Corpus files that are not hostile fuzz reproducers (their cost is the
// limits', not the reader's).
const std::vector<CorpusFile>& corpus() {
  static const std::vector<CorpusFile> files = [] {
    std::vector<CorpusFile> out;
    for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
      if (std::find(file.kinds.begin(), file.kinds.end(), "fuzz-repro") != file.kinds.end()) continue;
      out.push_back({file.path.string(), std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path))});
    }
    return out;
  }();
  return files;
}

// A file of `pages` pages under a two-level page tree, each page with its
// own small content stream and a shared font, written the way common
// producers do (one object per page node and stream, a classic table).
std::string page_file_text(int pages) {
  constexpr int kPerNode = 1000;
  const int nodes = (pages + kPerNode - 1) / kPerNode;
  // 1 catalog, 2 root, 3 font, 4.. intermediate nodes, then page and content pairs.
  const int first_page = 4 + nodes;
  std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets(static_cast<std::size_t>(first_page + 2 * pages), 0);
  auto begin = [&](int number) {
    offsets[static_cast<std::size_t>(number)] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n";
  };
  begin(1);
  pdf += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  begin(2);
  pdf += "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [";
  for (int k = 0; k < nodes; ++k) pdf += std::to_string(4 + k) + " 0 R ";
  pdf += "] >>\nendobj\n";
  begin(3);
  pdf += "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n";
  for (int k = 0; k < nodes; ++k) {
    const int from = k * kPerNode;
    const int to = std::min(pages, from + kPerNode);
    begin(4 + k);
    pdf += "<< /Type /Pages /Parent 2 0 R /Count " + std::to_string(to - from) + " /Kids [";
    for (int p = from; p < to; ++p) pdf += std::to_string(first_page + 2 * p) + " 0 R ";
    pdf += "] >>\nendobj\n";
  }
  for (int p = 0; p < pages; ++p) {
    const int page = first_page + 2 * p;
    begin(page);
    pdf += "<< /Type /Page /Parent " + std::to_string(4 + p / kPerNode) +
           " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(page + 1) +
           " 0 R >>\nendobj\n";
    const std::string content =
        "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(p + 1) + ") Tj ET\n0.5 w 72 700 m 540 700 l S\n";
    begin(page + 1);
    pdf += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n";
  }
  const std::size_t table = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f\r\n";
  char row[32];
  for (std::size_t n = 1; n < offsets.size(); ++n) {
    std::snprintf(row, sizeof row, "%010zu 00000 n\r\n", offsets[n]);
    pdf += row;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(table) + "\n%%EOF\n";
  return pdf;
}

// The generated file, written once to a temporary folder for the peers.
struct PageFile {
  std::filesystem::path path;
  base::SharedBytes bytes;
};

const PageFile& page_file() {
  static const PageFile file = [] {
    const std::string text = page_file_text(kPageFileSize);
    PageFile f{std::filesystem::temp_directory_path() / ("murrelet-load-bench-" + std::to_string(::getpid()) + ".pdf"),
               std::make_shared<const base::ReadOnlyBytes>(text.begin(), text.end())};
    std::ofstream out(f.path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // A short write (a full disk) would time the peers on a damaged file.
    if (!out) std::fprintf(stderr, "could not write %s: the process comparison reads a damaged file\n", f.path.c_str());
    return f;
  }();
  return file;
}

struct ProcessTimes {
  double user = 0;
  double system = 0;
};

// CPU seconds used so far by every thread of this process.
ProcessTimes process_times() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), 0 when unreadable.
std::size_t status_kib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return static_cast<std::size_t>(std::strtoull(line.c_str() + field.size() + 1, nullptr, 10));
    }
  }
  return 0;
}

// Returns freed heap to the system and restarts the kernel's record of the
// peak resident size from the current size: the peak of the loads that
// follow is then theirs. The resident size in KiB.
std::size_t restart_peak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return status_kib("VmRSS");
}

std::size_t load(base::ByteSpan bytes, unsigned threads) {
  murrelet::LoadOptions options;
  options.memory_limit = kMemoryLimit;
  options.threads = threads;
  auto doc = murrelet::Document::load_with_options(bytes, options);
  return doc.ok() ? doc.value().objects.size() : 0;
}

// Argument: the threads the load may use. The load alone is timed; freeing
// the document is not.
void BM_LoadPageFile(benchmark::State& state) {
  const PageFile& file = page_file();
  murrelet::LoadOptions options;
  options.memory_limit = kMemoryLimit;
  options.threads = static_cast<unsigned>(state.range(0));
  std::size_t objects = 0;
  double cpu = 0;
  double system = 0;
  // A first load, not timed, gives the peak memory a load adds to what the
  // process held before (the file's bytes were read earlier); the timed
  // loads then all start from the heap it leaves. Heap that the allocator's
  // thread arenas keep from an earlier benchmark hides part of the peak:
  // for exact figures run one thread count per process (--benchmark_filter).
  const std::size_t resident = restart_peak();
  (void)murrelet::Document::load_with_options(*file.bytes, options);
  const std::size_t peak = status_kib("VmHWM");
  for (auto _ : state) {
    const ProcessTimes before = process_times();
    std::optional<Result<Document>> doc(murrelet::Document::load_with_options(*file.bytes, options));
    const ProcessTimes after = process_times();
    state.PauseTiming();
    cpu += after.user + after.system - before.user - before.system;
    system += after.system - before.system;
    objects = doc->ok() ? doc->value().objects.size() : 0;
    doc.reset();
    state.ResumeTiming();
  }
  // CPU seconds of all threads per load, and the kernel's share of them: the
  // work that contention adds shows here even on a busy machine.
  state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
  state.counters["kernel_%"] = cpu > 0 ? 100 * system / cpu : 0;
  state.counters["peak_MiB"] = peak > resident ? static_cast<double>(peak - resident) / 1024 : 0;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.bytes->size()));
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadPageFile)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The object layer on the same file: its lazy load, then every object read.
void BM_CosLoadPageFile(benchmark::State& state) {
  const PageFile& file = page_file();
  for (auto _ : state) {
    auto doc = cos::Document::load(file.bytes);
    if (state.range(0) == 1 && doc.ok()) {
      std::size_t ok = 0;
      for (std::uint32_t n : doc.value().object_numbers()) ok += doc.value().try_object(n).ok();
      benchmark::DoNotOptimize(ok);
    }
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_CosLoadPageFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the threads the load may use.
void BM_LoadCorpus(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    std::size_t objects = 0;
    for (const CorpusFile& file : corpus()) objects += load(*file.bytes, threads);
    benchmark::DoNotOptimize(objects);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus().size()));
}
BENCHMARK(BM_LoadCorpus)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0: cos::Document::load alone; 1: and every object read.
void BM_CosLoadCorpus(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t ok = 0;
    for (const CorpusFile& file : corpus()) {
      auto doc = cos::Document::load(file.bytes);
      if (!doc.ok()) continue;
      ++ok;
      if (state.range(0) == 1) {
        for (std::uint32_t n : doc.value().object_numbers()) ok += doc.value().try_object(n).ok();
      }
    }
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus().size()));
}
BENCHMARK(BM_CosLoadCorpus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the program to its end with its output thrown away: no pipes to
// drain and no polling, so that only the program's own time is measured.
// True when it exited with status 0.
bool run_quiet(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ProcessRuns {
  double seconds = 0;      // best of kProcessRuns
  std::size_t failed = 0;  // files the program did not read
};

// One run of the program per file, the whole list kProcessRuns times.
ProcessRuns time_processes(const std::vector<std::string>& program, const std::vector<std::string>& paths) {
  ProcessRuns out;
  for (int run = 0; run < kProcessRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t failed = 0;
    for (const std::string& path : paths) {
      std::vector<std::string> argv = program;
      argv.push_back(path);
      failed += !run_quiet(std::move(argv));
    }
    const double took = seconds_since(start);
    if (run == 0 || took < out.seconds) out.seconds = took;
    out.failed = failed;
  }
  return out;
}

void compare_processes(const char* what, const std::vector<std::string>& paths) {
  const std::vector<std::string> ours = {std::filesystem::read_symlink("/proc/self/exe").string(), "--load"};
  const ProcessRuns self = time_processes(ours, paths);
  std::printf("%s (%zu files, whole processes, best of %d): load_bench --load %.3f s (%zu unread)", what, paths.size(),
              kProcessRuns, self.seconds, self.failed);
  for (const std::vector<std::string>& peer :
       {std::vector<std::string>{"qpdf", "--show-npages"}, std::vector<std::string>{"pdfinfo"}}) {
    if (!testkit::tool_available(peer[0])) continue;
    const ProcessRuns other = time_processes(peer, paths);
    std::printf("; %s %.3f s (%zu unread; ours %.2f x)", peer[0].c_str(), other.seconds, other.failed,
                self.seconds / other.seconds);
  }
  std::printf("\n");
}

// The driver side of the process comparison: loads one file, prints its
// page count.
int load_one(const char* path) {
  const base::ByteVec bytes = testkit::read_file(path);
  murrelet::LoadOptions options;
  options.memory_limit = kMemoryLimit;
  auto doc = murrelet::Document::load_with_options(bytes, options);
  if (!doc.ok()) return 2;
  std::printf("%zu\n", doc.value().get_pages().size());
  return 0;
}

}  // namespace

int run_benchmarks(int argc, char** argv) {
  base::log::set_filter(base::log::Filter::parse("off"));
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) return load_one(argv[2]);
  // --in-process-only leaves out the process comparison (for profiling).
  const bool processes = !(argc > 1 && std::strcmp(argv[argc - 1], "--in-process-only") == 0);
  if (!processes) --argc;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (!processes) return 0;
  std::vector<std::string> paths;
  for (const CorpusFile& file : corpus()) paths.push_back(file.path);
  compare_processes("corpus", paths);
  compare_processes("100,000 pages", {page_file().path.string()});
  std::filesystem::remove(page_file().path);
  return 0;
}

}  // namespace vl::murrelet

int main(int argc, char** argv) { return vl::murrelet::run_benchmarks(argc, argv); }
