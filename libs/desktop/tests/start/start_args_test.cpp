/*
 * Runs the start-up argument functions over tables of inputs and expected results.
 * parse_start_args is compared field by field, together with may_hand_over() on its result, while
 * file_argument_path and parse_renderer each map one value to another. Rows share no state and are
 * checked with EXPECT, so a failing row still lets the later ones run.
 */
#include "desktop/start/start_args.hpp"

#include <gtest/gtest.h>

namespace vl::desktop {
namespace {

using Overrides = std::vector<std::pair<std::string, std::string>>;

TEST(StartArgs, GrammarReadsLeftToRight) {
  struct Row {
    std::vector<std::string> args;
    bool version;
    std::vector<std::string> files;
    Overrides overrides;
    std::optional<std::string> control;
    bool new_window;
    // True in the rows that leave files and nothing else; an override, a control file, a new
    // window or no arguments gives false.
    bool hands_over;
  };
  // An option's value is the next argument, whatever it looks like: after --theme, --new-window is
  // the theme and opens no window. With nothing following, --control sets no file, but --zoom
  // still gives an override with an empty value.
  const Row rows[] = {
      {{"--new-window", "--version"}, true, {}, {}, std::nullopt, true, false},
      {{"--version", "a.pdf"}, true, {}, {}, std::nullopt, false, false},
      {{"a.pdf", "--control"}, false, {"a.pdf"}, {}, std::nullopt, false, true},
      {{"--control", "c.json", "a.pdf"}, false, {"a.pdf"}, {}, "c.json", false, false},
      {{"--control", "c.json", "--control", "d.json"}, false, {}, {}, "d.json", false, false},
      {{"--zoom"}, false, {}, {{"zoom", ""}}, std::nullopt, false, false},
      {{"--theme", "--new-window"}, false, {}, {{"theme", "--new-window"}}, std::nullopt, false, false},
      {{"-x"}, false, {"-x"}, {}, std::nullopt, false, true},
      {{"--", "v"}, false, {}, {{"", "v"}}, std::nullopt, false, false},
      {{"--two-paged", "a.pdf"}, false, {"a.pdf"}, {{"layout", "two-up"}}, std::nullopt, false, false},
      {{"--new-window", "a.pdf"}, false, {"a.pdf"}, {}, std::nullopt, true, false},
      {{}, false, {}, {}, std::nullopt, false, false},
  };
  for (const Row& row : rows) {
    const StartArgs start = parse_start_args(row.args);
    std::string shown;
    for (const std::string& a : row.args) shown += a + " ";
    EXPECT_EQ(start.version, row.version) << shown;
    // The other columns of a version row are not compared, so they assert nothing.
    if (row.version) continue;
    EXPECT_EQ(start.files, row.files) << shown;
    EXPECT_EQ(start.overrides, row.overrides) << shown;
    EXPECT_EQ(start.control_file, row.control) << shown;
    EXPECT_EQ(start.new_window, row.new_window) << shown;
    EXPECT_EQ(start.may_hand_over(), row.hands_over) << shown;
  }
}

TEST(StartArgs, HelpStopsTheReadingUnlessItIsAValue) {
  // Whichever of --help and --version comes first wins, and b.pdf after --help is not taken as a
  // file.
  const struct {
    std::vector<std::string> args;
    bool help;
    bool version;
    std::vector<std::string> files;
  } rows[] = {
      {{"--help"}, true, false, {}},
      {{"a.pdf", "--help", "b.pdf"}, true, false, {"a.pdf"}},
      {{"--help", "--version"}, true, false, {}},
      {{"--version", "--help"}, false, true, {}},
      {{"--theme", "--help"}, false, false, {}},
      {{"--control", "--help"}, false, false, {}},
      {{"-h", "help"}, false, false, {"-h", "help"}},
  };
  for (const auto& row : rows) {
    const StartArgs start = parse_start_args(row.args);
    // front() needs at least one argument in each row.
    EXPECT_EQ(start.help, row.help) << row.args.front();
    EXPECT_EQ(start.version, row.version) << row.args.front();
    EXPECT_EQ(start.files, row.files) << row.args.front();
  }
  EXPECT_EQ(parse_start_args({"--theme", "--help"}).overrides, (Overrides{{"theme", "--help"}}));
}

// Escapes are decoded bytewise, so %C3%A9 becomes the two UTF-8 bytes of é. A malformed escape
// such as %zz stays as typed, but %FF, which can't occur in UTF-8, leaves the whole argument
// unchanged, as does another host or an upper-case scheme.
TEST(StartArgs, FileUrlsBecomeLocalPaths) {
  const std::pair<const char*, const char*> rows[] = {
      {"file:///home/u/a%20b.pdf", "/home/u/a b.pdf"},
      {"file://localhost/home/u/x.pdf", "/home/u/x.pdf"},
      {"file:///home/u/a%zz.pdf", "/home/u/a%zz.pdf"},
      {"file:///home/u/a%2", "/home/u/a%2"},
      {"file:///home/u/%C3%A9.pdf", "/home/u/\xC3\xA9.pdf"},
      {"file:///home/u/a%FF.pdf", "file:///home/u/a%FF.pdf"},
      {"file://server/share/a.pdf", "file://server/share/a.pdf"},
      {"FILE:///home/a.pdf", "FILE:///home/a.pdf"},
      {"file:///C:/My%20Docs/a.pdf", "C:/My Docs/a.pdf"},
      {"plain.pdf", "plain.pdf"},
  };
  for (const auto& [argument, path] : rows) EXPECT_EQ(file_argument_path(argument), path) << argument;
}

// Blanks around the value and its letter case are ignored; an unknown name counts as unset.
TEST(StartArgs, RendererVariable) {
  const std::pair<std::optional<std::string_view>, RendererChoice> rows[] = {
      {std::nullopt, RendererChoice::Default},  {"", RendererChoice::Default},
      {" OpenGL ", RendererChoice::Compatible}, {"GL", RendererChoice::Compatible},
      {"gl30", RendererChoice::Compatible},     {"core", RendererChoice::Core},
      {" CPU ", RendererChoice::Cpu},           {"vulkan", RendererChoice::Vulkan},
      {" Vulkan ", RendererChoice::Vulkan},     {"dx12", RendererChoice::Default},
  };
  for (const auto& [value, choice] : rows) EXPECT_EQ(parse_renderer(value), choice) << value.value_or("(unset)");
}

}  // namespace
}  // namespace vl::desktop
