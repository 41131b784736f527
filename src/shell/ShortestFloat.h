#pragma once
// A float as its shortest text that reads back as the same float, in the
// form std::to_chars(first, last, value) gives: fixed or scientific,
// whichever is shorter, fixed when they are alike. For the standard
// libraries that lack that overload (the browser build's); the others use
// it, and the tests hold the two to the same text.

#include <string>

namespace velsker {

class ShortestFloat {
public:
    // A finite value's text.
    static std::string text(float value);
};

} // namespace velsker
