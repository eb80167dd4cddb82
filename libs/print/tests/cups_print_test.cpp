// Printing through a real CUPS: a print server of the test's own with
// cups-pdf queues, so that what lp hands over comes back as a PDF whose
// pages can be counted, and the printer lists come from the real lpstat
// and lpoptions.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "platform/private_folder.hpp"
#include "print/print_document.hpp"
#include "print/range.hpp"
#include "print/spool.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scoped_variable.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "testkit/time_limit.hpp"

extern char** environ;

namespace vl::print::spool {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kQueue = "VellarinPdf";
constexpr const char* kOtherQueue = "VellarinDraft";

bool write_text(const fs::path& path, const std::string& text) {
  return platform::write_new_file(path, base::as_bytes(text)).ok();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// A loopback port nobody listens on now, for the server to take.
std::optional<std::uint16_t> free_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  std::optional<std::uint16_t> port;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// The last lines of a log, for a failure's message.
std::string tail_of(const fs::path& log) {
  const std::string text = testkit::read_text(log);
  constexpr std::size_t kShown = 6000;
  return text.size() <= kShown ? text : text.substr(text.size() - kShown);
}

// cupsd run in the foreground with its configuration, queues, spool and
// logs in a fresh folder only it and the spooler's user may enter, reached
// through a socket there. Jobs end up as PDF files in its out folder. It is
// stopped, and everything it made removed, when the object goes.
//
// cups-pdf reads its settings only from /etc/cups, named after the queue's
// device URI: the one file the server needs outside its folder is a
// cups-pdf-<instance>.conf there, made for this server alone and removed
// with it.
class PrivateCups {
 public:
  PrivateCups() = default;
  ~PrivateCups() { stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Why the server cannot run here; none when it can.
  static std::optional<std::string> missing() {
    if (::geteuid() != 0) return "needs root: cupsd runs the cups-pdf backend as root";
    for (const char* tool : {"cupsd", "lpadmin", "lpinfo", "lp", "lpstat", "lpoptions", "qpdf"}) {
      if (!testkit::tool_available(tool)) return std::string(tool) + " is not installed";
    }
    if (!fs::exists(kBackend)) return "printer-driver-cups-pdf is not installed";
    if (::getpwnam("lp") == nullptr) return "there is no lp user for the print filters";
    return std::nullopt;
  }

  // Starts the server and adds the queues; the reason when it could not.
  std::optional<std::string> start() {
    auto folder = platform::make_private_folder("vellarin-cups-");
    if (!folder.ok()) return "no private folder: " + folder.error();
    folder_ = std::move(folder).value();
    // Filters run as lp: it must enter the folder, no one else may.
    const passwd* lp = ::getpwnam("lp");
    if (lp == nullptr || ::chown(folder_.c_str(), lp->pw_uid, lp->pw_gid) != 0) {
      return "the folder cannot be given to lp";
    }
    for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out", "pdf-spool", "gs-tmp"}) {
      fs::create_directory(folder_ / sub);
    }
    const auto port = free_loopback_port();
    if (!port) return "no free loopback port";
    port_ = *port;
    instance_ = "vellarin-test-" + folder_.filename().string().substr(std::string("vellarin-cups-").size());
    cups_pdf_conf_ = fs::path("/etc/cups") / ("cups-pdf-" + instance_ + ".conf");
    if (!write_configuration()) return "the configuration cannot be written";

    server_ = std::make_unique<testkit::ScopedVariable>("CUPS_SERVER", socket().string());
    // The user's own lpoptions file (default printer and options) stays
    // out of the test.
    home_ = std::make_unique<testkit::ScopedVariable>("HOME", folder_.string());
    if (auto why = spawn_daemon()) return why;
    if (auto why = wait_until_running()) return why;
    return add_queues();
  }

  fs::path socket() const { return folder_ / "cups.sock"; }
  // The address where lpoptions finds the queue's driver (see below).
  std::string tcp_server() const { return "localhost:" + std::to_string(port_); }
  fs::path error_log() const { return folder_ / "log" / "error_log"; }

  // Waits for every job of the queue to end and gives the one PDF cups-pdf
  // wrote for it, moved out of its way; none (with the reason in `why`)
  // when the job failed or did not end within two minutes.
  std::optional<fs::path> take_printed(const fs::path& dest, std::string& why) const {
    const auto deadline = Clock::now() + std::chrono::seconds(testkit::scaled_seconds(120));
    while (Clock::now() < deadline) {
      const auto pending = testkit::run_tool({"lpstat", "-W", "not-completed", "-o", kQueue});
      const auto state = testkit::run_tool({"lpstat", "-p", kQueue});
      if (state.out.find("disabled") != std::string::npos) {
        why = "the queue stopped: " + state.out;
        return std::nullopt;
      }
      if (pending.ok() && lines_of(pending.out).empty()) {
        std::vector<fs::path> printed;
        for (const auto& entry : fs::directory_iterator(folder_ / "out")) printed.push_back(entry.path());
        if (printed.size() == 1) {
          fs::rename(printed[0], dest);
          return dest;
        }
        why = std::to_string(printed.size()) + " files printed; the jobs:\n" +
              testkit::run_tool({"lpstat", "-W", "all", "-l", "-o", kQueue}).out + "cups-pdf's log:\n" +
              tail_of(folder_ / "log" / (std::string("cups-pdf-") + kQueue + "_log"));
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    why = "the job did not end in time";
    return std::nullopt;
  }

 private:
  bool write_configuration() {
    const std::string dir = folder_.string();
    const std::string files = "ServerRoot " + dir + "/etc\nRequestRoot " + dir + "/spool\nTempDir " + dir +
                              "/spool/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir + "/state\nAccessLog " + dir +
                              "/log/access_log\nErrorLog " + dir + "/log/error_log\nPageLog " + dir +
                              "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\nFileDevice No\n";
    // lpoptions -l fetches the driver from the queue's printer URI, which
    // a server reached through a socket names localhost:631: the server
    // also listens on a loopback port of its own, for that query alone.
    const std::string server = "Listen " + socket().string() + "\nListen 127.0.0.1:" + std::to_string(port_) +
                               "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                               "DefaultPaperSize A4\n"
                               "<Location />\n  Order deny,allow\n  Deny all\n  Allow localhost\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Deny all\n    Allow "
                               "localhost\n  </Limit>\n</Policy>\n";
    const std::string cups_pdf = "Out " + dir + "/out\nSpool " + dir + "/pdf-spool\nLog " + dir +
                                 "/log\nLogType 7\nGrp root\nGSTmp " + dir + "/gs-tmp\nAnonDirName " + dir + "/out\n";
    if (!write_text(folder_ / "cups-files.conf", files) || !write_text(folder_ / "cupsd.conf", server)) return false;
    wrote_cups_pdf_conf_ = write_text(cups_pdf_conf_, cups_pdf);
    return wrote_cups_pdf_conf_;
  }

  std::optional<std::string> spawn_daemon() {
    std::vector<std::string> args = {
        "cupsd", "-f", "-c", (folder_ / "cupsd.conf").string(), "-s", (folder_ / "cups-files.conf").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string output = (folder_ / "log" / "cupsd.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return std::string("cupsd did not start: ") + std::strerror(spawned);
    }
    return std::nullopt;
  }

  std::optional<std::string> wait_until_running() {
    const auto deadline = Clock::now() + std::chrono::seconds(testkit::scaled_seconds(60));
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "cupsd ended at once: " + testkit::read_text(folder_ / "log" / "cupsd.out") + tail_of(error_log());
      }
      if (testkit::run_tool({"lpstat", "-r"}).out.find("scheduler is running") != std::string::npos) {
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "cupsd did not answer within a minute: " + tail_of(error_log());
  }

  std::optional<std::string> add_queues() const {
    // The driver's name as the server knows it, e.g.
    // "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd Generic CUPS-PDF Printer (w/ options)".
    const auto models = testkit::run_tool({"lpinfo", "-m"});
    const auto model = [&](const std::string& file) -> std::optional<std::string> {
      for (const std::string& line : lines_of(models.out)) {
        const std::string name = line.substr(0, line.find(' '));
        if (name.ends_with("/" + file)) return name;
      }
      return std::nullopt;
    };
    const auto with_options = model("CUPS-PDF_opt.ppd");
    const auto without_options = model("CUPS-PDF_noopt.ppd");
    if (!with_options || !without_options) return "the server lists no cups-pdf driver: " + models.out + models.err;
    const std::string device = "cups-pdf:/" + instance_;
    const std::vector<std::vector<std::string>> steps = {
        {"lpadmin", "-p", kQueue, "-E", "-v", device, "-m", *with_options},
        {"lpadmin", "-p", kOtherQueue, "-E", "-v", device, "-m", *without_options},
        {"lpadmin", "-d", kQueue},
    };
    for (const auto& step : steps) {
      const auto run = testkit::run_tool(step);
      if (!run.ok()) return step[0] + " " + step[1] + " " + step[2] + ": " + run.describe() + " " + run.err;
    }
    return std::nullopt;
  }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      const auto deadline = Clock::now() + std::chrono::seconds(20);
      int status = 0;
      bool ended = false;
      while (!(ended = ::waitpid(pid_, &status, WNOHANG) != 0) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    std::error_code ignored;
    if (wrote_cups_pdf_conf_) fs::remove(cups_pdf_conf_, ignored);
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
  std::uint16_t port_ = 0;
  std::string instance_;
  fs::path cups_pdf_conf_;
  bool wrote_cups_pdf_conf_ = false;
  pid_t pid_ = -1;
  std::unique_ptr<testkit::ScopedVariable> server_;
  std::unique_ptr<testkit::ScopedVariable> home_;
};

class RealCups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = PrivateCups::missing()) GTEST_SKIP() << *why;
    if (auto why = cups_.start()) FAIL() << *why;
  }

  PrivateCups cups_;
};

// Two pages a sheet of the corpus's eight-page file.
base::ByteVec two_up_of_boxes() {
  const auto bytes =
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / "qpdf__boxes.pdf"));
  auto document = cos::Document::load(bytes);
  EXPECT_TRUE(document.ok());
  if (!document.ok()) return {};
  Settings settings;
  settings.pages =
      range::parse_page_ranges(model::pages(*document).size(), std::nullopt, {}, Subset::All, false).value();
  settings.layout = NUp::for_pages(2);
  auto pdf = build_print_document(*document, settings);
  EXPECT_TRUE(pdf.ok()) << pdf.error().fmt();
  return pdf.ok() ? std::move(pdf).value() : base::ByteVec{};
}

TEST_F(RealCups, PrintedPdfHasEverySheetOfEveryCopy) {
  VL_SKIP_WITHOUT_CORPUS();
  const base::ByteVec pdf = two_up_of_boxes();
  ASSERT_FALSE(pdf.empty());
  struct Case {
    std::uint32_t copies;
    Duplex duplex;
    bool grayscale;
    std::string pages;  // qpdf --show-npages of the printed file
  };
  const Case cases[] = {
      {1, Duplex::Off, false, "4\n"},
      {2, Duplex::LongEdge, true, "8\n"},
  };
  const testkit::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    PrintJob job;
    job.title = "Boxes, two up";
    job.printer = kQueue;
    job.copies = c.copies;
    job.duplex = c.duplex;
    job.grayscale = c.grayscale;
    const auto spooled = print_job(pdf, job);
    ASSERT_TRUE(spooled.ok()) << spooled.error().fmt() << tail_of(cups_.error_log());
    EXPECT_EQ(*spooled, "spooled 4 sheet(s)");
    std::string why;
    const auto printed = cups_.take_printed(dir / "printed.pdf", why);
    ASSERT_TRUE(printed) << why << "\n" << tail_of(cups_.error_log());
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", printed->string()}).out, c.pages);
  }
}

// Letter sheets on a queue whose default paper is A4: the job names the
// sheets' paper, so what cups-pdf writes is Letter, not the sheets scaled
// onto A4 (pdfinfo reads the printed page size).
TEST_F(RealCups, TheSheetsPaperReachesTheQueue) {
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  const auto blank = testkit::pdf(testkit::document("", 1));
  auto document = cos::Document::load(blank);
  ASSERT_TRUE(document.ok());
  Settings settings;
  settings.pages = {0};
  settings.paper = {612, 792};
  auto pdf = build_print_document(*document, settings);
  ASSERT_TRUE(pdf.ok()) << pdf.error().fmt();
  PrintJob job;
  job.title = "Letter";
  job.printer = kQueue;
  const auto spooled = print_job(*pdf, job);
  ASSERT_TRUE(spooled.ok()) << spooled.error().fmt() << tail_of(cups_.error_log());
  const testkit::ScratchDir dir;
  std::string why;
  const auto printed = cups_.take_printed(dir / "printed.pdf", why);
  ASSERT_TRUE(printed) << why << "\n" << tail_of(cups_.error_log());
  const std::string info = testkit::run_tool({"pdfinfo", printed->string()}).out;
  EXPECT_NE(info.find(" 612 x 792 pts"), std::string::npos) << info;
}

TEST_F(RealCups, RefusedJobsGiveTheSpoolersWords) {
  struct Case {
    std::string printer;
    std::uint32_t copies;
    std::string message;
  };
  // The server takes at most 9999 copies unless told otherwise; more are
  // its refusal, not a job quietly cut short.
  const Case cases[] = {
      {"NoSuchQueue", 1, "lp: Error - The printer or class does not exist."},
      {"-d", 1, "lp: Error - The printer or class does not exist."},
      {kQueue, 10000, "lp: Bad copies value 10000."},
      {kQueue, 40000, "lp: Bad copies value 32767."},
  };
  const base::ByteVec pdf = testkit::pdf(testkit::document("", 1))->to_vec();
  for (const Case& c : cases) {
    PrintJob job;
    job.title = "refused";
    job.printer = c.printer;
    job.copies = c.copies;
    const auto spooled = print_job(pdf, job);
    ASSERT_FALSE(spooled.ok()) << c.printer << " " << c.copies;
    EXPECT_EQ(spooled.error(), Error::spool(c.message));
  }
  EXPECT_TRUE(lines_of(testkit::run_tool({"lpstat", "-W", "all", "-o"}).out).empty());
}

TEST_F(RealCups, ListsTheQueuesAndTheirDriverOptions) {
  EXPECT_EQ(list_printers(), (std::vector<Printer>{{kOtherQueue, false}, {kQueue, true}}));

  const testkit::ScopedVariable tcp("CUPS_SERVER", cups_.tcp_server());
  const std::vector<PrinterOption> options = printer_options(kQueue);
  const auto find = [&](const std::string& key) -> const PrinterOption* {
    const auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.key == key; });
    return it == options.end() ? nullptr : &*it;
  };
  const PrinterOption* resolution = find("Resolution");
  ASSERT_NE(resolution, nullptr) << tail_of(cups_.error_log());
  EXPECT_EQ(*resolution, (PrinterOption{"Resolution",
                                        "Output Resolution",
                                        "",
                                        "300dpi",
                                        {{"150dpi", "150dpi"},
                                         {"300dpi", "300dpi"},
                                         {"600dpi", "600dpi"},
                                         {"1200dpi", "1200dpi"},
                                         {"2400dpi", "2400dpi"}}}));
  const PrinterOption* size = find("PageSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->label, "Page Size");
  EXPECT_EQ(size->default_choice, "A4");
  ASSERT_FALSE(size->choices.empty());
  EXPECT_EQ(size->choices.front().value, "11x14");  // not the custom size template before it
  EXPECT_TRUE(std::any_of(size->choices.begin(), size->choices.end(),
                          [](const PrinterChoice& c) { return c.value == "Letter"; }));
  EXPECT_TRUE(printer_options("NoSuchQueue").empty());
}

}  // namespace
}  // namespace vl::print::spool
