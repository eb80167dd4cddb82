/*
 * Checks that parse_button_script turns familiar button scripts into typed actions and keeps the
 * rest as JavaScript, with outer white space trimmed.
 */
#include "forms/af/button_script.hpp"

#include <gtest/gtest.h>

namespace vl::forms::af {
namespace {

namespace ba = button_actions;

// Near misses sit beside the matches. pageNum-- works without "this.", but pageNum=0 does not and
// stays a script. resetForm(5) yields a reset with no names, while resetForm(event.target) is kept
// whole because its argument is no literal. An alert takes the number 42 as text but not true. A
// print call is found even after another statement.
TEST(AfButtonScripts, StockScriptsAreRecognised) {
  struct Row {
    const char* script;
    ButtonAction expected;
  };
  const Row rows[] = {
      {"this.print(true);", ba::Named{"Print"}},
      {"var a = 1; this.print({bUI: false});", ba::Named{"Print"}},
      {"print()", ba::Named{"Print"}},
      {"this.resetForm([\"a\", \"b\"]);", ba::ResetForm{{"a", "b"}, false}},
      {"this.resetForm();", ba::ResetForm{{}, false}},
      {"resetForm(\"only\")", ba::ResetForm{{"only"}, false}},
      {"this.resetForm(5)", ba::ResetForm{{}, false}},
      {"this.resetForm(event.target);", ba::JavaScript{"this.resetForm(event.target);"}},
      {"app.alert(42)", ba::Alert{"42"}},
      {"app.alert(\"Hi\\u0021\", 3)", ba::Alert{"Hi!"}},
      {"app.alert(true)", ba::JavaScript{"app.alert(true)"}},
      {"app.launchURL(\"https://x.test/\", true);", ba::Uri{"https://x.test/"}},
      {" event.target.buttonImportIcon(); ", ba::ImportIcon{}},
      {"this . pageNum ++ ;;", ba::Named{"NextPage"}},
      {"pageNum--", ba::Named{"PrevPage"}},
      {"this.pageNum = 0;", ba::Named{"FirstPage"}},
      {"pageNum=0", ba::JavaScript{"pageNum=0"}},
      {"this.pageNum+=1", ba::JavaScript{"this.pageNum+=1"}},
      {"  \n ", ba::JavaScript{""}},
      {"  if (a) {  b(); }  ", ba::JavaScript{"if (a) {  b(); }"}},
  };
  for (const Row& row : rows) EXPECT_EQ(parse_button_script(row.script), row.expected) << row.script;
}

}  // namespace
}  // namespace vl::forms::af
