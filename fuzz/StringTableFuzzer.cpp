// Loads an arbitrary string table, as a language switch does, and looks up
// every key it found: a table is either read whole or refused whole.
#include "ui/Localizer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velsker::Localizer texts;
    const bool loaded = texts.loadTable({data, size});
    if (loaded != !texts.keys().empty() || texts.keys().size() != texts.texts().size())
        std::abort();
    for (std::size_t i = 0; i < texts.keys().size(); ++i) {
        if (texts.keys()[i].size() > velsker::Localizer::MaxKeyLength ||
            texts.texts()[i].size() > velsker::Localizer::MaxTextLength)
            std::abort();
        // The first record with the key answers.
        std::size_t first = 0;
        while (texts.keys()[first] != texts.keys()[i])
            ++first;
        if (&texts.lookup(texts.keys()[i]) != &texts.texts()[first])
            std::abort();
    }
    return 0;
}
