// printers, printer_options and doc_print: the words, defaults and checks of
// the tool, the saved print-ready file as peers read it, and jobs handed to
// stand-in CUPS programs that record what they were given.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "testkit/corpus.hpp"
#include "testkit/fake_programs.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

using testkit::read_text;

// pdfinfo's size of every page, "612 x 792".
std::vector<std::string> sheet_sizes(const std::filesystem::path& pdf) {
  // pdfinfo prints a numbered size line for each page only when a page range is given; otherwise
  // there is a single "Page size" line. The end of the range lies far beyond these files, and
  // pdfinfo stops at the last page.
  const auto info = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "100000", pdf.string()});
  std::vector<std::string> sizes;
  // The page number is required by the pattern, and the size is captured without the paper name
  // that pdfinfo may print after "pts".
  const std::regex size(R"(Page\s+\d+ size:\s+([0-9.]+ x [0-9.]+) pts)");
  // The iterators point into info.out, so info has to stay alive for the whole loop.
  for (auto it = std::sregex_iterator(info.out.begin(), info.out.end(), size); it != std::sregex_iterator(); ++it) {
    sizes.push_back((*it)[1]);
  }
  // If pdfinfo fails or prints nothing that matches, the list is empty, and the callers'
  // comparisons fail on that.
  return sizes;
}

TEST(PrintTools, RefusesWordsAndCombinationsItCannotUse) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(4));
  // Adds a row's arguments to a call that already has a document and a destination, so that the
  // row's own fault is the one reported. A key given in both takes the row's value.
  const auto with = [&](Json extra) {
    Json args = {{"doc", doc}, {"path", "unused.pdf"}};
    args.update(extra);
    return args;
  };
  // Several rows fix less obvious rules. Page 2 with subset even leaves nothing, since the subset
  // counts places in the selection and page 2 stands first there. The cut-stack row also names an
  // unknown paper, yet the duplex complaint comes first. "Letter " with a trailing space is not
  // trimmed. The rows without the helper leave out the path, either to reach the printer arguments
  // or to have no destination at all.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {with({{"subset", "odd pages"}}), "unknown subset \"odd pages\""},
      {with({{"pages", Json::array({1, 2})}}), "pages must be a string"},
      {with({{"pages", "2-9"}}), "page 9 is out of range (1\u20134)"},
      {with({{"pages", "2"}, {"subset", "even"}}), "there are no pages to print"},
      {with({{"layout", "tile"}}), "unknown layout \"tile\""},
      {with({{"layout", "custom"}}), "custom needs scale (percent)"},
      {with({{"layout", "custom"}, {"scale", 0}}), "the scale must be more than 0%"},
      {with({{"layout", "multiple"}, {"order", "zigzag"}}), "unknown order \"zigzag\""},
      {with({{"layout", "booklet"}, {"booklet_subset", "inside"}}), "unknown booklet_subset \"inside\""},
      {with({{"layout", "multiple"}, {"order", "cut-stack"}, {"duplex", "long-edge"}, {"paper", "nope"}}),
       "cut-and-stack printing needs duplex off (single-sided sheets)"},
      {with({{"order", "cut-stack"}}), "cut-stack order needs layout multiple"},
      {with({{"orientation", "sideways"}}), "unknown orientation \"sideways\""},
      {with({{"comments_forms", "all"}}), "unknown comments_forms \"all\""},
      {with({{"paper", "Letter "}}), "unknown paper \"Letter \" (Letter, Legal, Tabloid, A3, A4, A5)"},
      {with({{"layout", "poster"}, {"scale", 10000}}), "the poster would need more than 1024 sheets"},
      {with({{"printer", "default"}}),
       "pass either path (save the print-ready PDF) or printer (a name from printers, or \"default\")"},
      {{{"doc", doc}}, "pass either path (save the print-ready PDF) or printer (a name from printers, or \"default\")"},
      {{{"doc", doc}, {"printer", "default"}, {"duplex", "both"}}, "unknown duplex \"both\""},
      {{{"doc", doc}, {"printer", "default"}, {"options", "Tray2"}},
       "options must be an object of option keys and choices from printer_options"},
      {{{"doc", doc}, {"printer", "default"}, {"options", {{"InputSlot", 2}}}},
       "options.InputSlot must be a string (a choice from printer_options)"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(session, "doc_print", c.args), c.message) << c.args.dump();
}

TEST(PrintTools, SavesThePrintReadyFile) {
  // The saved file is judged by these two programs, so without them there is nothing to compare
  // with.
  if (!testkit::tool_available("pdfinfo") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no pdfinfo or qpdf";
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(9));
  const testkit::ScratchDir dir;
  const std::string out = (dir / "sheets.pdf").string();
  // "sheets" counts the pages of the saved PDF and "pages" the document pages printed on them.
  // Nine pages at two to a sheet, the default for multiple, need 5 sheets; at three 3; at four,
  // cut and stacked, also 3. per_sheet 0 acts like 1. A booklet fills nine pages up to twelve and
  // puts two on a side, which makes 6. The poster spreads one page over 9 sheets. An unknown order
  // word passes while the layout is not multiple, and paper names match in any case.
  const struct {
    Json extra;
    int sheets;
    int pages;
    std::string first_size;
  } cases[] = {
      {Json::object(), 9, 9, "612 x 792"},
      {{{"pages", "2-5"}, {"subset", "odd"}, {"reverse", true}}, 2, 2, "612 x 792"},
      {{{"order", "foo"}, {"paper", "a4"}}, 9, 9, "595.28 x 841.89"},
      {{{"paper", "us letter"}, {"orientation", "landscape"}}, 9, 9, "792 x 612"},
      {{{"paper", "LEGAL"}}, 9, 9, "612 x 1008"},
      {{{"layout", "multiple"}}, 5, 9, "792 x 612"},
      {{{"layout", "multiple"}, {"per_sheet", 3}}, 3, 9, "612 x 792"},
      {{{"layout", "multiple"}, {"per_sheet", 0}}, 9, 9, "612 x 792"},
      {{{"layout", "multiple"}, {"order", "cut-stack"}, {"per_sheet", 4}}, 3, 9, "612 x 792"},
      {{{"layout", "booklet"}, {"binding", "Right"}}, 6, 9, "792 x 612"},
      {{{"layout", "poster"}, {"pages", "1"}}, 9, 1, "612 x 792"},
  };
  for (const auto& c : cases) {
    // The rows write to one and the same file, so each call after the first has to be allowed to
    // overwrite it.
    Json args = {{"doc", doc}, {"path", out}, {"overwrite", true}};
    args.update(c.extra);
    const Json result = call(session, "doc_print", args);
    EXPECT_EQ(result["sheets"], c.sheets) << args.dump();
    EXPECT_EQ(result["pages"], c.pages) << args.dump();
    EXPECT_EQ(result["path"], out);
    // The reported size is compared with the file on disk, so it must be taken after the file is
    // completely written.
    EXPECT_EQ(result["bytes"], std::filesystem::file_size(out));
    const std::vector<std::string> sizes = sheet_sizes(out);
    // Stops before sizes[0] is read from a list that may be empty.
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(c.sheets)) << args.dump();
    EXPECT_EQ(sizes[0], c.first_size) << args.dump();
    // qpdf returns 0 only when it finds neither errors nor warnings; warnings alone already give
    // 3.
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", out}).exit_code, 0) << args.dump();
  }
}

// Without a paper the sheets take the document's first page when it is
// one of the papers, else US Letter when no printer is asked; the result
// names the paper.
TEST(PrintTools, TheDocumentsOwnPaperWithoutOneChosen) {
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  const testkit::ScratchDir dir;
  const std::string out = (dir / "sheets.pdf").string();
  // A page rounded to whole points still counts as its paper: 595 x 842 is taken as A4, and the
  // sheet gets the exact 595.28 x 841.89. The turned page gives turned sheets. 500 x 700 matches
  // no paper and falls back to US Letter.
  const struct {
    int width, height;
    const char* paper;
    const char* size;
  } cases[] = {
      {595, 842, "A4", "595.28 x 841.89"},
      {842, 595, "A4", "841.89 x 595.28"},
      {612, 1008, "US Legal", "612 x 1008"},
      {500, 700, "US Letter", "612 x 792"},
  };
  for (const auto& c : cases) {
    // A session for each row, so that one document is open at a time and no row sees another's.
    Session session;
    const Json doc = test::open_pdf(session, testkit::sized_page_pdf(c.width, c.height, "0 0 m 10 10 l S"));
    const Json result = call(session, "doc_print", {{"doc", doc}, {"path", out}, {"overwrite", true}});
    EXPECT_EQ(result["paper"], c.paper) << c.width << " x " << c.height;
    // Comparing the whole list also checks that one page gave exactly one sheet.
    EXPECT_EQ(sheet_sizes(out), std::vector<std::string>{c.size}) << c.width << " x " << c.height;
  }
}

TEST(PrintTools, RefusesDocumentsThatForbidPrinting) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "open.pdf", test::numbered_pdf(2)));
  // qpdf writes an encrypted copy whose permissions forbid printing. It works on files, so the
  // plain document had to be saved first.
  const auto locked = testkit::run_tool({"qpdf", "--encrypt", "", "owner", "256", "--print=none", "--",
                                         (dir / "open.pdf").string(), (dir / "locked.pdf").string()});
  // Without the locked copy the refusal below would prove nothing; qpdf's own error text is shown
  // instead.
  ASSERT_EQ(locked.exit_code, 0) << locked.err;
  Session session;
  const Json doc = test::open_pdf(session, testkit::read_file(dir / "locked.pdf"));
  EXPECT_EQ(refusal(session, "doc_print", {{"doc", doc}, {"path", (dir / "out.pdf").string()}}),
            "the document's security settings don't allow printing; open it with the owner password to make this "
            "change");
  // The refusal must come before the output is created, so no empty or partial file may be left.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf"));
}

// Stand-in CUPS programs: three printers with Office the default, one
// option for Office, and an lp that records its arguments.
class FakeCups : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.install("lpstat",
                  "case \"$1\" in\n"
                  "-e) printf 'Label\\nOffice\\n' ;;\n"
                  "-d) echo 'system default destination: Office' ;;\n"
                  "esac\n");
    // The second argument is the printer's name. Any name but Office ends with exit code 1 and no
    // output, which is how Label and unknown printers come to have no options. The star marks the
    // current choice.
    fake_.install("lpoptions", "[ \"$2\" = 'Office' ] || exit 1\necho 'InputSlot/Paper Source: *Auto Tray1'\n");
    // Writes one argument to a line. The redirection empties the file first, so it holds the last
    // job only, and its absence means that lp has not run since it was removed.
    fake_.install("lp", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + argv_log().string() +
                            "\necho 'request id is Office-7 (1 file(s))'\n");
  }
  std::filesystem::path argv_log() const { return fake_.folder() / "lp.argv"; }
  // Gives back the arguments of the last job in order, without the program's name. An argument
  // containing a line break would come back as two.
  std::vector<std::string> lp_argv() const {
    std::vector<std::string> out;
    std::istringstream in(read_text(argv_log()));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // googletest builds a new fixture object for each test, so scripts replaced or deleted in one
  // test are back in the next.
  testkit::FakePrograms fake_;
};

// Stand-in CUPS whose Office queue prints on A4 unless told otherwise.
class FakeA4Cups : public FakeCups {
 protected:
  void SetUp() override {
    // Must run first: it installs its own lpoptions, which would otherwise take the place of the
    // one below.
    FakeCups::SetUp();
    // A4 is the printer's default. Env10 is a size the printer knows but that matches none of the
    // tool's papers.
    fake_.install("lpoptions", "[ \"$2\" = 'Office' ] || exit 1\necho 'PageSize/Media Size: Letter Legal *A4 Env10'\n");
  }
};

// The paper a job without one takes: the PageSize it tells the printer,
// else the document's own, else the printer's default; the printer is told
// the paper the sheets are laid out on, and a paper that differs from the
// PageSize told is said.
TEST_F(FakeA4Cups, SheetsAreLaidOutOnThePaperThePrinterIsTold) {
  // "told" holds the paper arguments that lp must receive, in order. Without a PageSize in the
  // options the tool adds both media and PageSize; with one, it passes that on and adds no media.
  // In the Env10 row the 612 x 792 document decides, so the sheets are US Letter and the
  // difference is reported. An empty warning means that none may be given.
  const struct {
    const char* what;
    int width, height;
    Json extra;
    const char* paper;
    std::vector<std::string> told;
    std::optional<std::string> warning;
  } cases[] = {
      {"an odd page: the printer's default", 500, 700, Json::object(), "A4", {"media=A4", "PageSize=A4"}, {}},
      {"a Legal page: its own", 612, 1008, Json::object(), "US Legal", {"media=Legal", "PageSize=Legal"}, {}},
      {"PageSize told: that one",
       612,
       1008,
       {{"options", {{"PageSize", "Letter"}}}},
       "US Letter",
       {"PageSize=Letter"},
       {}},
      {"a paper chosen against the PageSize told",
       612,
       792,
       {{"paper", "A4"}, {"options", {{"PageSize", "Legal"}}}},
       "A4",
       {"PageSize=Legal"},
       "the sheets are laid out on A4 and the printer is told PageSize Legal"},
      {"a PageSize of no paper",
       612,
       792,
       {{"options", {{"PageSize", "Env10"}}}},
       "US Letter",
       {"PageSize=Env10"},
       "the sheets are laid out on US Letter and the printer is told PageSize Env10"},
  };
  for (const auto& c : cases) {
    Session session;
    const Json doc = test::open_pdf(session, testkit::sized_page_pdf(c.width, c.height, "0 0 m 10 10 l S"));
    Json args = {{"doc", doc}, {"printer", "Office"}};
    // Merged at the top level, so a row's options object is passed on whole.
    args.update(c.extra);
    const Json printed = call(session, "doc_print", args);
    EXPECT_EQ(printed["paper"], c.paper) << c.what;
    // A missing warning is turned into an empty optional, so an unexpected warning fails the row
    // just as a missing one does.
    EXPECT_EQ(printed.contains("warning") ? std::optional<std::string>(printed["warning"]) : std::nullopt, c.warning)
        << c.what;
    std::vector<std::string> told;
    // Keeps the two paper arguments and drops the rest of the command line, which has its own test
    // below.
    for (const std::string& a : lp_argv()) {
      if (a.starts_with("media=") || a.starts_with("PageSize=")) told.push_back(a);
    }
    EXPECT_EQ(told, c.told) << c.what;
  }
}

TEST_F(FakeCups, ListsPrintersAndTheirOptions) {
  Session session;
  // The names come from lpstat -e in its order, and the default flag from comparing them with the
  // answer to -d.
  EXPECT_EQ(
      call(session, "printers", Json::object()),
      Json::parse(R"({"count":2,"printers":[{"name":"Label","default":false},{"name":"Office","default":true}]})"));
  // From "InputSlot/Paper Source: *Auto Tray1": the key stands before the slash, the label after
  // it, and the starred choice is the default. Choices have no text of their own, so their labels
  // repeat the values.
  EXPECT_EQ(call(session, "printer_options", {{"printer", "Office"}}),
            Json::parse(R"({"printer":"Office","count":1,"options":[{"key":"InputSlot","label":"Paper Source",)"
                        R"("group":"","default":"Auto","choices":[{"value":"Auto","label":"Auto"},)"
                        R"({"value":"Tray1","label":"Tray1"}]}]})"));
  // lpoptions fails for this name, and the tool answers with an empty list rather than a refusal.
  EXPECT_EQ(call(session, "printer_options", {{"printer", "Nowhere"}}),
            Json::parse(R"({"printer":"Nowhere","count":0,"options":[]})"));
  fake_.hide_real_programs();
  std::filesystem::remove(fake_.folder() / "bin" / "lpstat");
  std::filesystem::remove(fake_.folder() / "bin" / "lpoptions");
  // A machine without these programs counts as one without printers, not as an error.
  EXPECT_EQ(call(session, "printers", Json::object()), Json::parse(R"({"count":0,"printers":[]})"));
}

TEST_F(FakeCups, PrintsWithCheckedDriverOptions) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(3));
  const Json printed = call(session, "doc_print", {{"doc", doc}, {"printer", "default"}});
  // The text is the tool's own; the request id that lp prints is not passed on.
  EXPECT_EQ(printed["job"], "spooled 3 sheet(s)");
  EXPECT_EQ(printed["sheets"], 3);
  std::vector<std::string> argv = lp_argv();
  // pop_back on an empty vector is undefined, so the test has to stop here if lp was never run.
  ASSERT_FALSE(argv.empty());
  argv.pop_back();  // the job file
  // The sheets' own paper is asked for, as media and the driver's PageSize.
  EXPECT_EQ(argv, (std::vector<std::string>{"-n", "1", "-o", "collate=true", "-o", "sides=one-sided", "-o",
                                            "media=Letter", "-o", "PageSize=Letter", "-t", "book.pdf"}));

  // Covers the remaining switches in one job: a named printer adds -d, 5000 copies are cut to 999,
  // collate false leaves out the collate option, and grayscale is passed as ColorModel=Gray.
  const Json options = call(session, "doc_print",
                            {{"doc", doc},
                             {"printer", "Office"},
                             {"copies", 5000},
                             {"duplex", "short-edge"},
                             {"grayscale", true},
                             {"collate", false},
                             {"options", {{"InputSlot", "Tray1"}}}});
  EXPECT_EQ(options["job"], "spooled 3 sheet(s)");
  // The log now holds the second job alone. Its last line is again the job file, whose name the
  // test does not fix.
  argv = lp_argv();
  argv.pop_back();
  EXPECT_EQ(argv, (std::vector<std::string>{"-d", "Office", "-n", "999", "-o", "sides=two-sided-short-edge", "-o",
                                            "ColorModel=Gray", "-o", "InputSlot=Tray1", "-o", "media=Letter", "-o",
                                            "PageSize=Letter", "-t", "book.pdf"}));
  // Only what the printer lists reaches the spooler.
  std::filesystem::remove(argv_log());
  EXPECT_EQ(refusal(session, "doc_print", {{"doc", doc}, {"printer", "Office"}, {"options", {{"Finisher", "On"}}}}),
            "unknown printer option Finisher");
  // The whole text is compared with the listed choices. Starting with a valid one is not enough,
  // so text after it can't reach lp as a further option.
  EXPECT_EQ(refusal(session, "doc_print",
                    {{"doc", doc}, {"printer", "default"}, {"options", {{"InputSlot", "Tray1 -o x=y"}}}}),
            "unknown choice \"Tray1 -o x=y\" for printer option InputSlot");
  // InputSlot is an option of Office; Label lists none, so the options are checked against the
  // printer that was named.
  EXPECT_EQ(refusal(session, "doc_print", {{"doc", doc}, {"printer", "Label"}, {"options", {{"InputSlot", "Auto"}}}}),
            "unknown printer option InputSlot");
  // The log was removed before these three calls, so its absence shows that they were refused
  // before lp was started.
  EXPECT_FALSE(std::filesystem::exists(argv_log()));
}

}  // namespace
}  // namespace vl::automation
