/*
 * Defines named constant colours that model code can use without repeating the numbers. Being
 * inline constexpr, they can be included from several source files and still be one object each.
 */
#pragma once
#include "platform/math/Color.h"

namespace fr::mapgen {

// Colours shared by the scenery and the vehicles.
namespace palette {
// Components are red, green and blue from 0 to 1, with alpha left to Color's default.
// OutputSet::Mesh rounds colours to two decimals, so a third digit here would be lost.
inline constexpr Color kWhiteLine{0.93f, 0.93f, 0.90f};
inline constexpr Color kYellowLine{0.96f, 0.78f, 0.18f};
inline constexpr Color kPole{0.28f, 0.30f, 0.33f};
inline constexpr Color kLampLight{1.0f, 0.95f, 0.70f};
inline constexpr Color kTrunk{0.45f, 0.32f, 0.20f};
inline constexpr Color kLeaf1{0.22f, 0.52f, 0.22f};
inline constexpr Color kLeaf2{0.33f, 0.62f, 0.24f};
inline constexpr Color kLeaf3{0.18f, 0.42f, 0.26f};
inline constexpr Color kPine{0.14f, 0.36f, 0.22f};
inline constexpr Color kStone{0.58f, 0.56f, 0.52f};
inline constexpr Color kDark{0.12f, 0.12f, 0.13f};
inline constexpr Color kGlass{0.22f, 0.34f, 0.46f};
inline constexpr Color kRed{0.86f, 0.16f, 0.14f};
inline constexpr Color kAmber{1.0f, 0.66f, 0.10f};
inline constexpr Color kGreen{0.20f, 0.85f, 0.35f};
inline constexpr Color kTyre{0.10f, 0.10f, 0.11f};
inline constexpr Color kHub{0.72f, 0.74f, 0.76f};
inline constexpr Color kChrome{0.80f, 0.82f, 0.84f};
inline constexpr Color kHeadlight{1.0f, 0.98f, 0.85f};
inline constexpr Color kTaillight{0.85f, 0.08f, 0.08f};
inline constexpr Color kTaxiYellow{1.0f, 0.80f, 0.08f};
}  // namespace palette

}  // namespace fr::mapgen
