/*
 * Checks how a print job is handed to the CUPS command line programs, and what is read back from
 * them. The first tests call the pure functions that build arguments, variables and names or parse
 * program output. The FakeSpooler tests then run whole jobs against shell scripts put in place of
 * lp, lpstat and lpoptions. The fake lp writes down what it saw while it ran, because the file it
 * was given is expected to be gone once the call returns; the tests read those logs afterwards.
 */
#include "print/spool.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/corpus.hpp"
#include "testkit/fake_programs.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::print::spool {
namespace {

// A PDF of three blank pages.
base::ByteVec three_sheets() { return testkit::pdf(testkit::document("", 3))->to_vec(); }

using testkit::read_text;

// The newline at the end of the text adds no empty last line, and an empty text gives an empty
// list. Callers that take at(0) therefore throw when a log is empty.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// lstat looks at the entry itself and doesn't follow a link, so a link can't pass with the mode of
// its target. A missing path gives 0, which no test expects.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Fake spooler programs first on PATH, temporary files in the test's own
// folder.
class FakeSpooler : public ::testing::Test {
 protected:
  void install(const std::string& name, const std::string& body) { fake_.install(name, body); }
  // Records its arguments, the job variables, the file's and its folder's
  // modes, then answers as told.
  void install_lp(const std::string& answer) {
    // The file to print is the last argument, so the loop leaves it in $last. Its modes have to be
    // taken inside the script, while file and folder still exist. The answer runs last, and so
    // decides the exit status and output that the caller sees. Arguments are logged one per line,
    // which keeps those with spaces whole.
    install("lp", "log=" + (fake_.folder() / "lp").string() +
                      "\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > $log.argv\n"
                      "env | grep '^VELLARIN_PRINT_' > $log.env\n"
                      "for f in \"$@\"; do last=$f; done\n"
                      "stat -c %a \"$last\" > $log.mode\n"
                      "stat -c %a \"$(dirname \"$last\")\" >> $log.mode\n"
                      "printf '%s\\n' \"$last\" > $log.file\n" +
                      answer);
  }
  // Must match the names the script writes: log("argv") is the file "lp.argv" in the folder of the
  // fake programs.
  std::filesystem::path log(const char* what) const { return fake_.folder() / (std::string("lp.") + what); }
  std::filesystem::path tmp() const { return fake_.temporary_folder(); }

  // GoogleTest builds a new fixture for each test, so scripts and logs don't carry over from one
  // to the next.
  testkit::FakePrograms fake_;
};

TEST(Spool, JobEnvironmentHoldsTheSevenVariablesInOrder) {
  PrintJob job;
  job.title = "Report \"Q3\"";
  job.copies = 3;
  job.collate = false;
  job.grayscale = true;
  job.duplex = Duplex::ShortEdge;
  // An unset printer still gives its variable, with an empty value, and booleans are written as 0
  // and 1. The order matters to the checks below, which pick the printer and the duplex mode by
  // position, 1 and 4.
  const std::vector<EnvironmentPair> want = {
      {"VELLARIN_PRINT_FILE", "/tmp/x.pdf"},
      {"VELLARIN_PRINT_PRINTER", ""},
      {"VELLARIN_PRINT_COPIES", "3"},
      {"VELLARIN_PRINT_COLLATE", "0"},
      {"VELLARIN_PRINT_DUPLEX", "short-edge"},
      {"VELLARIN_PRINT_GRAYSCALE", "1"},
      {"VELLARIN_PRINT_TITLE", "Report \"Q3\""},
  };
  EXPECT_EQ(job_environment("/tmp/x.pdf", job), want);
  job.printer = "Office";
  job.duplex = Duplex::Off;
  const auto env = job_environment("f", job);
  EXPECT_EQ(env[1].second, "Office");
  EXPECT_EQ(env[4].second, "off");
  job.duplex = Duplex::LongEdge;
  EXPECT_EQ(job_environment("f", job)[4].second, "long-edge");
}

TEST(Spool, LpArgumentsCarryTheJobSettings) {
  struct Case {
    const char* what;
    PrintJob job;
    std::vector<std::string> args;
  };
  PrintJob plain;
  plain.title = "t";
  // Turned off explicitly, as a new job collates. Without collation no option is passed at all,
  // and "collate=true" is missing from the cases built on this job.
  plain.collate = false;
  PrintJob full;
  // The shell characters must arrive unchanged in a single argument, without any quoting, because
  // these are arguments for a program and not a command line for a shell.
  full.title = "My; $(doc) `name`";
  full.printer = "Office -x";
  // Above the largest count passed on, so lp is asked for 32767.
  full.copies = 40000;
  full.grayscale = true;
  full.duplex = Duplex::LongEdge;
  full.options = {{"InputSlot", "Tray2"}, {"MediaType", "Plain"}};
  PrintJob none = plain;
  // Zero copies are raised to one.
  none.copies = 0;
  none.duplex = Duplex::ShortEdge;
  PrintJob letter = plain;
  // A paper is passed twice, as "media" and as "PageSize".
  letter.media = "Letter";
  PrintJob chosen_size = letter;
  // A PageSize among the options suppresses both settings made from the job's own media, so lp
  // isn't told two sizes.
  chosen_size.options = {{"PageSize", "A4"}};
  const Case cases[] = {
      {"defaults", plain, {"lp", "-n", "1", "-o", "sides=one-sided", "-t", "t", "/f.pdf"}},
      {"everything",
       full,
       {"lp", "-d", "Office -x", "-n", "32767", "-o", "collate=true", "-o", "sides=two-sided-long-edge", "-o",
        "ColorModel=Gray", "-o", "InputSlot=Tray2", "-o", "MediaType=Plain", "-t", "My; $(doc) `name`", "/f.pdf"}},
      {"no copies", none, {"lp", "-n", "1", "-o", "sides=two-sided-short-edge", "-t", "t", "/f.pdf"}},
      {"a paper",
       letter,
       {"lp", "-n", "1", "-o", "sides=one-sided", "-o", "media=Letter", "-o", "PageSize=Letter", "-t", "t", "/f.pdf"}},
      // The driver's page size the user chose stays theirs.
      {"a paper and a chosen page size",
       chosen_size,
       {"lp", "-n", "1", "-o", "sides=one-sided", "-o", "PageSize=A4", "-t", "t", "/f.pdf"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lp_arguments(c.job, "/f.pdf"), c.args) << c.what;
}

TEST(Spool, PapersAreNamedAsTheSpoolerNamesThem) {
  const struct {
    double width, height;
    const char* name;
  } rows[] = {
      {612, 792, "Letter"},   {792, 612, "Letter"},         {595.28, 841.89, "A4"},         {595, 842, "A4"},
      {841.89, 595.28, "A4"}, {612, 1008, "Legal"},         {792, 1224, "Tabloid"},         {841.89, 1190.55, "A3"},
      {419.53, 595.28, "A5"}, {600, 800, "Custom.600x800"}, {612.4, 700, "Custom.612x700"},
  };
  // Either orientation gives the same name, and a small difference is tolerated: 595 x 842 is
  // still A4, though A4 is 595.28 x 841.89. A size near no paper becomes a custom one in whole
  // points, so 612.4 x 700 gives "Custom.612x700".
  for (const auto& row : rows) EXPECT_EQ(media_name(row.width, row.height), row.name) << row.width << "x" << row.height;
}

TEST(Spool, TempFileNamesCarryProcessClockAndAttempt) {
  // The clock value needs 64 bits and must be printed in full, without rounding. The attempt comes
  // last and counts from 0, as the spooling test below shows.
  EXPECT_EQ(temp_file_name(4242, 1700000000123456789ULL, 63), "vellarin-print-4242-1700000000123456789-63.pdf");
  EXPECT_EQ(temp_file_name(1, 0, 0), "vellarin-print-1-0-0.pdf");
}

TEST(Spool, PrinterListsMarkTheFirstDefault) {
  const std::vector<Printer> want = {{"Office", true}, {"Label", false}, {"Other", false}};
  // Other is starred as well, but only the first starred name becomes the default; the later star
  // is removed from the name and otherwise ignored.
  EXPECT_EQ(parse_printer_list("*Office\nLabel\n\n*Other\n"), want);
  // Carriage returns at line ends and a missing last newline must not change the result.
  EXPECT_EQ(parse_printer_list("*Office\r\nLabel\r\n\r\n*Other"), want);
  EXPECT_TRUE(parse_printer_list("").empty());
  // A lone mark, or a name with a control character, is no printer, and
  // does not use up the default.
  EXPECT_EQ(parse_printer_list("*\n*Bad\rName\n*Office\nTab\tbed\nLabel\n"),
            (std::vector<Printer>{{"Office", true}, {"Label", false}}));
  // C3 A9 is a valid UTF-8 letter and stays. FF can't occur in UTF-8, so it is replaced by U+FFFD,
  // the bytes EF BF BD, and the printer stays in the list.
  EXPECT_EQ(parse_printer_list("Caf\xC3\xA9\n\xFF\n"),
            (std::vector<Printer>{{"Caf\xC3\xA9", false}, {"\xEF\xBF\xBD", false}}));
}

TEST(Spool, PrinterOptionsReadLpoptionsLines) {
  using Choices = std::vector<PrinterChoice>;
  struct Case {
    const char* line;
    std::optional<PrinterOption> option;  // none: not an option line
  };
  // The key ends at the first slash and the title at the last colon, which is why "Print Quality:
  // Print Quality" stays whole. The star marks the default choice and isn't part of its name. An
  // option without choices is kept, with an empty default.
  const Case cases[] = {
      {"PageSize/Media Size: Letter *A4 Legal",
       PrinterOption{"PageSize", "Media Size", "", "A4",
                     Choices{{"Letter", "Letter"}, {"A4", "A4"}, {"Legal", "Legal"}}}},
      {"ColorModel/Output Mode: *Gray RGB",
       PrinterOption{"ColorModel", "Output Mode", "", "Gray", Choices{{"Gray", "Gray"}, {"RGB", "RGB"}}}},
      {"Resolution/Print Quality: Print Quality: *600dpi",
       PrinterOption{"Resolution", "Print Quality: Print Quality", "", "600dpi", Choices{{"600dpi", "600dpi"}}}},
      {"Empty/Nothing to choose:", PrinterOption{"Empty", "Nothing to choose", "", "", Choices{}}},
      {"not an option line", std::nullopt},
      // As lpoptions prints a cups-pdf queue: the custom size template
      // leads the sizes, and is no size lp takes.
      {"PageSize/Page Size: Custom.WIDTHxHEIGHT 11x14 *A4 Letter",
       PrinterOption{"PageSize", "Page Size", "", "A4",
                     Choices{{"11x14", "11x14"}, {"A4", "A4"}, {"Letter", "Letter"}}}},
      {"Label/Label outputfiles: 0 1 *2",
       PrinterOption{"Label", "Label outputfiles", "", "2", Choices{{"0", "0"}, {"1", "1"}, {"2", "2"}}}},
  };
  std::string all;
  std::vector<PrinterOption> want;
  for (const Case& c : cases) {
    const auto one = parse_printer_options(c.line);
    if (c.option) {
      EXPECT_EQ(one, std::vector<PrinterOption>{*c.option}) << c.line;
      want.push_back(*c.option);
    } else {
      EXPECT_TRUE(one.empty()) << c.line;
    }
    all += std::string(c.line) + "\n";
  }
  // The same lines in one text must give the same options in order, with the line that is no
  // option skipped and the ones after it still read.
  EXPECT_EQ(parse_printer_options(all), want);
}

TEST(Spool, PreferencesAreRefusedWithTheReason) {
  // The name is judged first: empty or containing a quote, it is refused as a name. Only a usable
  // one gets as far as the answer about this system.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a printer name"},
      {"Office \"2\"", "not a printer name"},
      {"Office", "the printer's preferences could not be opened: not available on this system"},
  };
  for (const auto& [name, message] : cases) {
    const auto opened = open_printer_preferences(name);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), Error::spool(message));
  }
}

TEST_F(FakeSpooler, SpoolsThroughLpFromAPrivateFileDeletedAfterwards) {
  install_lp("echo 'request id is Office-1 (1 file(s))'\n");
  PrintJob job;
  job.title = "Quarterly report";
  job.printer = "Office";
  job.copies = 2;
  // An extra pair with the name of a job variable replaces its value. The title given to lp is
  // expected to stay the job's own.
  const EnvironmentPair extra[] = {{"VELLARIN_PRINT_TITLE", "replaced"}};
  const auto result = spool_print_job(three_sheets(), job, extra);
  ASSERT_TRUE(result.ok()) << result.error().fmt();
  EXPECT_EQ(*result, "spooled 3 sheet(s)");

  const std::vector<std::string> argv = lines(read_text(log("argv")));
  // Throws if lp never ran or logged no file, which ends the test here instead of comparing empty
  // paths.
  const std::string file = lines(read_text(log("file"))).at(0);
  // The sheets' own paper is asked for.
  EXPECT_EQ(argv,
            (std::vector<std::string>{"-d", "Office", "-n", "2", "-o", "collate=true", "-o", "sides=one-sided", "-o",
                                      "media=Letter", "-o", "PageSize=Letter", "-t", "Quarterly report", file}));
  // The file in a folder of its own, both private to this user, named
  // after the process; nothing is left once the job has ended.
  EXPECT_EQ(lines(read_text(log("mode"))), (std::vector<std::string>{"600", "700"}));
  const std::filesystem::path path(file);
  // The fake lp ran as a child, but the name carries the number of this test process, which wrote
  // the file. The final 0 means the first attempt at a name succeeded.
  EXPECT_TRUE(std::regex_match(path.filename().string(),
                               std::regex("vellarin-print-" + std::to_string(::getpid()) + "-[0-9]+-0\\.pdf")));
  // The file sits exactly one level down: its private folder lies directly in the temporary
  // folder.
  EXPECT_EQ(path.parent_path().parent_path(), tmp());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
  // The seven variables, the extra pair replacing the title.
  std::vector<std::string> env = lines(read_text(log("env")));
  // env prints in no promised order, so the lines are sorted before comparing. A title listed
  // twice, once for the job and once for the extra pair, would fail here.
  std::sort(env.begin(), env.end());
  EXPECT_EQ(
      env, (std::vector<std::string>{"VELLARIN_PRINT_COLLATE=1", "VELLARIN_PRINT_COPIES=2", "VELLARIN_PRINT_DUPLEX=off",
                                     "VELLARIN_PRINT_FILE=" + file, "VELLARIN_PRINT_GRAYSCALE=0",
                                     "VELLARIN_PRINT_PRINTER=Office", "VELLARIN_PRINT_TITLE=replaced"}));
}

TEST_F(FakeSpooler, RefusedJobsGiveTheSpoolersWords) {
  // The message is the first line of standard error, else the trimmed text of standard output,
  // else a fixed sentence. In the first case "noise" on standard output must not show up.
  const std::pair<std::string, std::string> cases[] = {
      {"echo 'lp: The printer or class does not exist.' >&2; echo noise; exit 1\n",
       "lp: The printer or class does not exist."},
      {"echo '  only on standard output  '; exit 2\n", "only on standard output"},
      {"exit 1\n", "the print job was refused"},
  };
  for (const auto& [answer, message] : cases) {
    install_lp(answer);
    const auto result = print_job(three_sheets(), PrintJob{});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Error::spool(message));
    // The script logged the path before it failed, so cleaning up after a refused job can be
    // checked as well.
    const std::filesystem::path file(lines(read_text(log("file"))).at(0));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
  }
}

TEST_F(FakeSpooler, WithoutCupsNothingIsListedAndNothingSpools) {
  fake_.hide_real_programs();
  EXPECT_TRUE(list_printers().empty());
  EXPECT_TRUE(printer_options("Office").empty());
  const auto result = print_job(three_sheets(), PrintJob{});
  ASSERT_FALSE(result.ok());
  // The second half is the system's own text for a program that isn't found, so a missing lp is
  // told apart from one that refuses the job.
  EXPECT_EQ(result.error(), Error::spool("the print spooler is not available: No such file or directory"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp()));
}

TEST_F(FakeSpooler, ListsPrintersAndOptionsFromCups) {
  // The names and the default come from two separate calls, -e and -d, and are joined afterwards:
  // Office is marked although it is second in the list.
  install("lpstat",
          "case \"$1\" in\n"
          "-e) printf 'Label\\nOffice\\nOther\\n' ;;\n"
          "-d) echo 'system default destination: Office' ;;\n"
          "esac\n");
  // The script answers only when its second argument is the printer asked for, so the name must be
  // passed in that place. For another name it fails, and the result is an empty list.
  install("lpoptions", "[ \"$2\" = 'Office' ] || exit 1\necho 'InputSlot/Paper Source: *Auto Tray1'\n");
  EXPECT_EQ(list_printers(), (std::vector<Printer>{{"Label", false}, {"Office", true}, {"Other", false}}));
  const auto options = printer_options("Office");
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].key, "InputSlot");
  EXPECT_EQ(options[0].default_choice, "Auto");
  EXPECT_TRUE(printer_options("Nowhere").empty());
}

TEST_F(FakeSpooler, DryRunsRenderSheetsIntoAFreshPrivateFolder) {
  // This variable isn't one of the job's seven; passed as an extra pair, it turns the same call
  // from spooling into rendering.
  const EnvironmentPair dry[] = {{"VELLARIN_PRINT_DRYRUN", "1"}};
  for (int run = 0; run < 2; ++run) {
    const auto result = spool_print_job(three_sheets(), PrintJob{}, dry);
    ASSERT_TRUE(result.ok()) << result.error().fmt();
    EXPECT_EQ(*result, "rendered 3 sheet(s)");
  }
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(tmp())) folders.push_back(entry.path());
  ASSERT_EQ(folders.size(), 2u);  // never the same folder twice
  for (const auto& folder : folders) {
    EXPECT_TRUE(folder.filename().string().starts_with("vellarin-dryrun-"));
    EXPECT_EQ(mode_of(folder), 0700u);
    for (int i = 0; i < 3; ++i) {
      const auto png = folder / ("sheet-" + std::to_string(i) + ".png");
      EXPECT_EQ(mode_of(png), 0600u) << png;
      // 7.5 inches wide at 150 dpi: letter pages fill the box's width.
      const std::string head = read_text(png).substr(0, 24);
      // Has to stop the test for a short file, as the lines below index into these bytes.
      ASSERT_EQ(head.size(), 24u);
      // Goes through unsigned char first, or a byte above 127 could become negative and spoil the
      // sum.
      const auto byte = [&](int k) { return static_cast<unsigned>(static_cast<unsigned char>(head[k])); };
      // A PNG holds its width as four bytes, highest first, at offset 16, after the 8-byte
      // signature and the length and type of the first chunk. Here they are 0, 0, 4, 101, and 4 *
      // 256 + 101 = 1125 = 7.5 * 150.
      EXPECT_EQ((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 1125u);
    }
  }
}

}  // namespace
}  // namespace vl::print::spool
