/*
 * Picks between two fixed caption sets with static storage, so the returned reference stays valid
 * until the program ends.
 */
#include "ui/MessageCaptionTable.h"

#include "ui/StringTables.h"

namespace velsker {

namespace {

constexpr MessageCaptions German{"OK", "Abbruch", "Ja", "Nein"};
constexpr MessageCaptions English{"OK", "Cancel", "Yes", "No"};

} // namespace

const MessageCaptions& messageCaptions(std::int32_t language)
{
    return language == Language::English ? English : German;
}

} // namespace velsker
