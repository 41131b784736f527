#pragma once
// Texts before any language table exists: each key reads as itself, so
// every caption and dialog shows the key it would be looked up by.

#include "shell/TextLookup.h"

#include <optional>

namespace velsker {

class KeyNameTexts : public TextLookup {
public:
    std::string lookup(std::string_view key) override { return std::string(key); }
    void loadTable(std::int32_t language) override { language_ = language; }

    // The language asked for last, if any.
    std::optional<std::int32_t> language() const { return language_; }

private:
    std::optional<std::int32_t> language_;
};

} // namespace velsker
