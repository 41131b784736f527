#pragma once
// An enumeration made from one list of names, with the names of its
// enumerators by their numbers, so that a front end that speaks to the
// program by name (the browser page) cannot fall out of step with the
// numbers. LIST is a macro that applies its argument to each name in turn:
//
//   #define VELSKER_COLOURS(X) X(Red) X(Green)
//   VELSKER_NAMED_ENUM(Colour, std::uint8_t, VELSKER_COLOURS)
//
// gives enum class Colour : std::uint8_t { Red, Green } and
// ColourEnumeratorNames, {"Red", "Green"}.

#include <string_view>

#define VELSKER_NAMED_ENUM_ENUMERATOR(name) name,
#define VELSKER_NAMED_ENUM_NAME(name) #name,
#define VELSKER_NAMED_ENUM(Type, Base, LIST)                                                                           \
    enum class Type : Base { LIST(VELSKER_NAMED_ENUM_ENUMERATOR) };                                                    \
    inline constexpr std::string_view Type##EnumeratorNames[] = {LIST(VELSKER_NAMED_ENUM_NAME)};
