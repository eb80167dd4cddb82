// Field objects: reads, writes, items and colours of the run's field
// copies, and what the outcome reports as changed.
#include <gtest/gtest.h>

#include "script_runs.hpp"

namespace vl::js {
namespace {

using testing::console_run;
using testing::result_of;

FieldSnapshot text_field(const std::string& name, std::vector<std::string> values) {
  return FieldSnapshot::create(name, kTextField, std::move(values));
}

// Each item pairs an export value with its label: "1" is exported and "One" is shown.
FieldSnapshot choice(const std::string& name, std::uint8_t kind, std::vector<std::string> values) {
  FieldSnapshot field = FieldSnapshot::create(name, kind, std::move(values));
  field.items = {{"1", "One"}, {"2", "Two"}};
  return field;
}

// Text becomes a number only if it reads as a finite one in an accepted spelling. A leading zero
// as in "007", a plus sign, a thousands comma and the overflowing "1e999" all keep it a string,
// and so do blank and missing values. "0.70" is still a number and loses its last zero.
TEST(FieldObject, ValueNumberRule) {
  const struct {
    std::vector<std::string> values;
    const char* read;  // typeof and value
  } table[] = {
      {{"007"}, "string 007"},
      {{"7"}, "number 7"},
      {{"0.70"}, "number 0.7"},
      {{"1e3"}, "number 1000"},
      {{"Infinity"}, "string Infinity"},
      {{}, "string "},
      {{"+5"}, "string +5"},
      {{"1,000"}, "string 1,000"},
      {{" 42 "}, "number 42"},
      {{".5"}, "number 0.5"},
      {{"-3.5"}, "number -3.5"},
      {{"0"}, "number 0"},
      {{"   "}, "string    "},
      {{"nan"}, "string nan"},
      {{"1e999"}, "string 1e999"},
  };
  for (const auto& row : table) {
    // The type is part of the result because "7" and 7 would print alike.
    EXPECT_EQ(result_of("var v = getField('t').value; typeof v + ' ' + v", {text_field("t", row.values)}), row.read)
        << (row.values.empty() ? "(none)" : row.values[0]);
  }
}

TEST(FieldObject, CheckBoxAndListBoxValues) {
  std::vector<FieldSnapshot> fields{choice("c", kCheckBox, {}), choice("l", kListBox, {"a", "b"}),
                                    choice("one", kListBox, {"3"})};
  EXPECT_EQ(result_of("var c = getField('c'); [c.value, c.valueAsString].join()", fields), "Off,Off");
  // "Off" is what an empty value list reads as, so storing it leaves the list empty. The write is
  // reported although the box had no value before.
  ScriptOutcome off = console_run("getField('c').value = 'Off'; getField('c').value", fields);
  EXPECT_EQ(off.result, "Off");
  ASSERT_EQ(off.changed_fields.size(), 1u);
  EXPECT_TRUE(off.changed_fields[0].values.empty());
  EXPECT_EQ(
      result_of("var l = getField('l'); Array.isArray(l.value) + ' ' + l.value.length + ' ' + l.valueAsString", fields),
      "true 2 a,b");
  // A list box gives an array only for several selected values; a single one follows the same
  // number rule as text.
  EXPECT_EQ(result_of("typeof getField('one').value", fields), "number");
  ScriptOutcome stored = console_run("getField('l').value = ['x', 'y']", fields);
  EXPECT_EQ(stored.changed_fields.at(0).values, (std::vector<std::string>{"x", "y"}));
}

TEST(FieldObject, StoringValues) {
  std::vector<FieldSnapshot> fields{text_field("t", {"old"})};
  // A text field keeps just the first element of an array, whereas the list box above stores them
  // all.
  EXPECT_EQ(console_run("getField('t').value = ['a', 'b']", fields).changed_fields.at(0).values,
            std::vector<std::string>{"a"});
  ScriptOutcome cleared = console_run("var f = getField('t'); f.value = null; f.value", fields);
  EXPECT_EQ(cleared.result, "");
  EXPECT_TRUE(cleared.changed_fields.at(0).values.empty());
  // The array is one element over the limit of 1048576, and the refusal is an exception the script
  // can catch.
  EXPECT_EQ(result_of("var a = new Array(1048577); try { getField('t').value = a } catch (e) { e.message }", fields),
            "array length exceeds 1048576");
  // An exception thrown by the script's own conversion code reaches the outcome with its name and
  // message unchanged.
  EXPECT_EQ(result_of("getField('t').value = { toString() { throw new RangeError('mine') } }", fields),
            "error: RangeError: mine");
}

// The stored "2" is the export value of item 1, counted from 0. For getItemAt, -1 means the last
// item, 1.9 is cut to 1, NaN counts as 0, and an undefined second argument acts like an omitted
// one. An index past the end throws there, but isBoxChecked answers false.
TEST(FieldObject, Items) {
  std::vector<FieldSnapshot> fields{choice("c", kComboBox, {"2"})};
  const struct {
    const char* call;
    const char* result;
  } table[] = {
      {"f.getItemAt(-1)", "2"},
      {"f.getItemAt(0, false)", "One"},
      {"f.getItemAt(1.9)", "2"},
      {"f.getItemAt(NaN)", "1"},
      {"f.getItemAt(0, undefined)", "One"},
      {"f.getItemAt(0)", "1"},
      {"f.getItemAt(2)", "error: TypeError: c has no item 2"},
      {"f.currentValueIndices", "1"},
      {"f.exportValues.join('|')", "1|2"},
      {"f.numItems", "2"},
      {"f.isBoxChecked(1)", "true"},
      {"f.isBoxChecked(0)", "false"},
      {"f.isBoxChecked(7)", "false"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(result_of(std::string("var f = getField('c'); ") + row.call, fields), row.result) << row.call;
  }
  // JSON text shows that the result is an array, which the joined text "0,1" would not. A selected
  // value that is no item, such as "9" below, gives no index.
  EXPECT_EQ(result_of("JSON.stringify(getField('c').currentValueIndices)", {choice("c", kListBox, {"1", "2"})}),
            "[0,1]");
  EXPECT_EQ(result_of("JSON.stringify(getField('c').currentValueIndices)", {choice("c", kListBox, {"9"})}), "[]");
}

TEST(FieldObject, CheckThisBox) {
  std::vector<FieldSnapshot> fields{choice("c", kCheckBox, {"2"})};
  // Box 1 is the checked one, so unchecking box 0 has to leave the value "2" alone; only
  // unchecking box 1, below, clears it.
  ScriptOutcome kept = console_run("getField('c').checkThisBox(0, false)", fields);
  ASSERT_EQ(kept.changed_fields.size(), 1u);  // changed even though equal
  EXPECT_EQ(kept.changed_fields[0].values, std::vector<std::string>{"2"});
  EXPECT_TRUE(console_run("getField('c').checkThisBox(1, false)", fields).changed_fields.at(0).values.empty());
  // Without the second argument the box gets checked, and its export value replaces the old one.
  EXPECT_EQ(console_run("getField('c').checkThisBox(0)", fields).changed_fields.at(0).values,
            std::vector<std::string>{"1"});
  EXPECT_EQ(console_run("getField('c').checkThisBox(5)", fields).error, "TypeError: c has no widget 5");
}

TEST(FieldObject, DisplayAndFlags) {
  FieldSnapshot shown = text_field("t", {});
  // Starts at 2, a value that no row expects, so every row proves that its write took effect.
  shown.display = 2;
  const struct {
    const char* script;
    std::int32_t display;
  } table[] = {
      {"getField('t').display = 7", 3},    {"getField('t').display = -2", 0},   {"getField('t').display = 1.9", 1},
      {"getField('t').hidden = false", 0}, {"getField('t').hidden = 'yes'", 1}, {"getField('t').display = 'x'", 0},
  };
  // Numbers are cut to whole ones and held within 0 to 3: 7 gives 3, -2 gives 0 and 1.9 gives 1.
  // Text that is no number gives 0. Writing hidden sets display to 1 or 0 by truthiness.
  for (const auto& row : table) {
    EXPECT_EQ(console_run(row.script, {shown}).changed_fields.at(0).display, row.display) << row.script;
  }
  ScriptOutcome flags =
      console_run("var f = getField('t'); f.readonly = 1; f.required = ''; [f.readonly, f.required]", {shown});
  EXPECT_EQ(flags.result, "true,false");
  // hidden reads false here although display is 2, so a nonzero display alone does not make a
  // field hidden.
  EXPECT_EQ(result_of("var f = getField('t'); [f.type, f.name, f.charLimit, f.defaultValue, f.hidden].join()", {shown}),
            "text,t,0,,false");
}

TEST(FieldObject, Colours) {
  std::vector<FieldSnapshot> fields{text_field("t", {})};
  EXPECT_EQ(result_of("JSON.stringify(getField('t').textColor)", fields), "[\"T\"]");
  ScriptOutcome set =
      console_run("var f = getField('t'); f.textColor = ['RGB', 1, 0.5, 'x']; JSON.stringify(f.textColor)", fields);
  EXPECT_EQ(set.result, "[\"RGB\",1,0.5,0]");
  // The stored colour keeps the text "x" as written; it turns into 0 only when the script reads
  // the colour back.
  EXPECT_EQ(set.changed_fields.at(0).text_color, (std::vector<std::string>{"RGB", "1", "0.5", "x"}));
  EXPECT_EQ(result_of("var f = getField('t'); f.fillColor = []; JSON.stringify(f.fillColor)", fields), "[]");
  EXPECT_EQ(result_of("var f = getField('t'); f.fillColor = color.red; JSON.stringify(f.fillColor)", fields),
            "[\"RGB\",1,0,0]");
}

// The writes go C, A, B, A, but the report follows the order of the fields and lists A once, with
// its last value.
TEST(FieldObject, ChangedFieldsOnceInFieldOrder) {
  std::vector<FieldSnapshot> fields{text_field("A", {}), text_field("B", {}), text_field("C", {})};
  ScriptOutcome outcome = console_run(
      "getField('C').value = 1; getField('A').value = 1; getField('B').value = 1; getField('A').value = 3;"
      "getField('A').value",
      fields);
  ASSERT_EQ(outcome.changed_fields.size(), 3u);
  EXPECT_EQ(outcome.changed_fields[0].name, "A");
  EXPECT_EQ(outcome.changed_fields[0].values, std::vector<std::string>{"3"});
  EXPECT_EQ(outcome.changed_fields[2].name, "C");
  EXPECT_EQ(outcome.result, "3");  // read through another object for A
  // Reading a field must not mark it as changed.
  EXPECT_TRUE(console_run("getField('A').value; getField('B').type", fields).changed_fields.empty());
}

TEST(FieldObject, MembersInOrderWithTheirAttributes) {
  std::vector<FieldSnapshot> fields{text_field("t", {})};
  EXPECT_EQ(result_of("Object.keys(getField('t')).join()", fields),
            "value,valueAsString,defaultValue,type,name,readonly,required,display,hidden,numItems,charLimit,"
            "exportValues,currentValueIndices,textColor,fillColor");
  // The first 15 own names are the properties checked above, so the slice leaves the methods. They
  // are not enumerable, which is why Object.keys omits them.
  EXPECT_EQ(result_of("Object.getOwnPropertyNames(getField('t')).slice(15).join()", fields),
            "getItemAt,isBoxChecked,checkThisBox,setFocus");
  EXPECT_EQ(result_of("var d = Object.getOwnPropertyDescriptor(getField('t'), 'getItemAt');"
                      "[d.writable, d.enumerable, d.configurable, d.value.length].join()",
                      fields),
            "true,false,true,2");
  // The data properties are accessors; type has a getter and no setter, so it is read-only.
  EXPECT_EQ(result_of("var d = Object.getOwnPropertyDescriptor(getField('t'), 'type');"
                      "[typeof d.get, typeof d.set, d.enumerable, d.configurable].join()",
                      fields),
            "function,undefined,true,true");
  // Each getField call makes a new object. Scripts can't compare fields by identity, though the
  // objects share the run's copy of the field.
  EXPECT_EQ(result_of("getField('t') === getField('t')", fields), "false");
}

TEST(FieldObject, FocusAndMissingFields) {
  ScriptOutcome focus = console_run("event.target.setFocus()", {});  // a console run has no target
  EXPECT_EQ(focus.error, "TypeError: event.target is null");
  auto event = EventSpec::field("Mouse Up", "gone", "");
  // The run has no field named "gone", yet the focus request goes through because it carries only
  // the name. Reading the value, further down, needs the field itself and throws.
  ScriptOutcome focused = run_document_script("event.target.setFocus()", event, {}, {}, {}, default_run_limits());
  EXPECT_EQ(focused.actions, std::vector<ScriptAction>{SetFocus{"gone"}});
  // The error that ends the script drops its request.
  ScriptOutcome outcome =
      run_document_script("event.target.setFocus(); event.target.value", event, {}, {}, {}, default_run_limits());
  EXPECT_TRUE(outcome.actions.empty());
  EXPECT_EQ(outcome.error, "TypeError: no field named gone");
}

}  // namespace
}  // namespace vl::js
