#pragma once
// The texts of the message boxes' standard buttons in the game's two
// languages. The boxes show them in place of the toolkit's own, so that a
// German game asks "Ja | Nein" whatever the system's language.

#include "platform/DialogHost.h"

#include <cstdint>

namespace velsker {

// The captions of a language (Language::German or Language::English); any
// other number gives the German ones, as the game's default language.
const MessageCaptions& messageCaptions(std::int32_t language);

} // namespace velsker
