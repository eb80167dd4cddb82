/*
 * Builds the `color` object from a fixed table: one array per named colour, holding the colour
 * space's name and then its components as numbers. Any failure gives null.
 */
#include <js/Array.h>

#include <initializer_list>

#include "host/globals.hpp"
#include "spidermonkey/values.hpp"

namespace vl::js::detail {

namespace {

struct NamedColour {
  const char* name;
  const char* space;
  std::initializer_list<double> components;
};

// The space sets the number of components: none for "T", one for "G", three for "RGB", four for
// "CMYK".
const NamedColour kColours[] = {
    {"transparent", "T", {}},
    {"black", "G", {0}},
    {"white", "G", {1}},
    {"red", "RGB", {1, 0, 0}},
    {"green", "RGB", {0, 1, 0}},
    {"blue", "RGB", {0, 0, 1}},
    {"cyan", "CMYK", {1, 0, 0, 0}},
    {"magenta", "CMYK", {0, 1, 0, 0}},
    {"yellow", "CMYK", {0, 0, 1, 0}},
    {"dkGray", "G", {0.25}},
    {"gray", "G", {0.5}},
    {"ltGray", "G", {0.75}},
};

}  // namespace

JSObject* color_object(JSContext* cx) {
  JS::RootedObject color(cx, JS_NewPlainObject(cx));
  if (!color) return nullptr;
  JS::RootedValueVector elements(cx);
  JS::RootedValue space(cx);
  JS::RootedObject array(cx);
  for (const NamedColour& colour : kColours) {
    // The vector is shared by all colours; without the clear, "black" would begin with the "T" of
    // "transparent".
    elements.clear();
    if (!set_text(cx, colour.space, &space) || !elements.append(space)) return nullptr;
    for (double component : colour.components) {
      if (!elements.append(JS::NumberValue(component))) return nullptr;
    }
    array = JS::NewArrayObject(cx, elements);
    if (!array || !JS_DefineProperty(cx, color, colour.name, array, JSPROP_ENUMERATE)) return nullptr;
  }
  return color;
}

}  // namespace vl::js::detail
