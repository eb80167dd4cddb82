/*
 * Keeps the light and dark colour sets as constants and hands one out by reference, so the result
 * stays valid for the whole run. The values are positional: both sets must follow the field order
 * of Palette, and their leading bool is true for the dark one.
 */
#include "desktop/palette.hpp"

namespace vl::desktop::theme {
namespace {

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
                         {0, 0, 0, 34}};
// The last entry is black in both sets and differs only in its fourth number, 34 in light and 120
// here.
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
                        {0, 0, 0, 120}};

}  // namespace

const Palette& palette(bool dark) { return dark ? kDark : kLight; }

}  // namespace vl::desktop::theme
