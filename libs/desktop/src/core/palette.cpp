/*
 * Holds the light and dark colour sets and the page shadow in force. palette() returns references
 * to constants, valid for the whole run, while set_page_shadow() replaces one shared value that
 * page_shadow() reads.
 */
#include "desktop/palette.hpp"

namespace vl::desktop::theme {
namespace {

// The values are matched to Palette's fields by position, so both sets must follow the order of
// its declaration.
constexpr Palette kLight{false,
                         {241, 241, 243, 255},
                         {255, 255, 255, 255},
                         {218, 218, 222, 255},
                         {34, 34, 38, 255},
                         {94, 94, 102, 255},
                         {107, 107, 115, 255},
                         {240, 240, 243, 255},
                         {27, 99, 224, 255},
                         {23, 85, 196, 255},
                         {227, 236, 253, 255},
                         {0, 0, 0, 34},
                         {255, 255, 255, 255},
                         {255, 255, 255, 255},
                         {232, 232, 235, 255},
                         {230, 238, 253, 255}};
constexpr Palette kDark{true,
                        {25, 25, 28, 255},
                        {46, 46, 51, 255},
                        {60, 60, 67, 255},
                        {236, 236, 239, 255},
                        {174, 174, 182, 255},
                        {151, 151, 158, 255},
                        {52, 52, 58, 255},
                        {75, 139, 245, 255},
                        {140, 182, 250, 255},
                        {36, 54, 87, 255},
                        {0, 0, 0, 120},
                        {38, 38, 42, 255},
                        {38, 38, 42, 255},
                        {51, 51, 57, 255},
                        {35, 58, 99, 255}};

// Starts with the light look's shadow, so reading it before the first set_page_shadow() is
// defined.
Colour g_page_shadow = kLight.shadow;

}  // namespace

const Palette& palette(bool dark) { return dark ? kDark : kLight; }

// No shadow is stored as a fully transparent colour, so readers need no separate flag, and dark
// then makes no difference.
void set_page_shadow(bool on, bool dark) { g_page_shadow = on ? palette(dark).shadow : Colour{0, 0, 0, 0}; }

Colour page_shadow() { return g_page_shadow; }

}  // namespace vl::desktop::theme
