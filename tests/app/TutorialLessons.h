#pragma once
// The touches that take a fresh profile through the driving lessons of the tutorial stage
// (10000 on "super_neo4_3"), each lesson ended by the gesture it teaches. Times are game
// seconds; the taxi stands still while a lesson is on screen, so each touch comes while its
// lesson shows. Positions are reference pixels, origin bottom-left: the overlay's screen-wide
// button, swipes across the middle, a hold on the left half, and the nitro button under the
// finger of the nitro lesson.
namespace fr::test {

inline constexpr const char* kTutorialLessons =
    R"({"t": 7.0, "touch": "tap", "at": [540, 1100]}
{"t": 9.2, "touch": "swipe", "from": [700, 1000], "to": [300, 980], "ms": 120}
{"t": 11.8, "touch": "swipe", "from": [300, 1000], "to": [700, 980], "ms": 120}
{"t": 15.4, "touch": "tap", "at": [540, 1100]}
{"t": 17.8, "touch": "hold", "at": [300, 1000], "ms": 3000}
{"t": 24.4, "touch": "tap", "at": [540, 1100]}
{"t": 26.5, "touch": "tap", "at": [790, 140]}
)";

}  // namespace fr::test
