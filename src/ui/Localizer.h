#pragma once
// The loaded language table and its lookup. A table is one byte string of
// records with no separator between them:
//
//   |key|KEY|str|TEXT|key|KEY|str|TEXT...
//
// in Windows-1252, ending at its terminating NUL (or at the end of the
// bytes). A text runs to the next "|key|" or to the end and may be empty;
// it may hold CR LF (paragraphs) and single LF characters (line breaks in
// button captions). A table that does not begin with "|key|", has a key
// without its "|str|", or a key over 1,023 or a text over 8,079 bytes is
// rejected whole: nothing is loaded and every lookup falls back.
//
// Loading a table re-captions the menu bar and the buttons: their captions
// are keys, replaced by the looked-up texts; the keys are kept and written
// back before the next load, so every load starts from the same keys.

#include "ui/CaptionTargets.h"
#include "ui/StringTables.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

struct StringTable {
    std::vector<std::string> keys;
    std::vector<std::string> texts; // parallel to keys
};

class Localizer {
public:
    static constexpr std::string_view MissingText = "[translation missing]";
    static constexpr std::string_view KeyMarker = "|key|";
    static constexpr std::string_view TextMarker = "|str|";
    static constexpr std::size_t MaxKeyLength = 1023;
    static constexpr std::size_t MaxTextLength = 8079;
    // A menu caption is read with at most this many characters.
    static constexpr std::size_t MaxMenuCaptionLength = 199;

    Localizer() = default;
    // Frees the saved captions without writing them back: the window and
    // the buttons may be gone by then.
    virtual ~Localizer();
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;

    // The records of a table, or none when it is malformed.
    static std::optional<StringTable> parse(std::span<const std::uint8_t> table);

    // Binds the main window. When it has a menu bar, everything is cleared
    // first and the menu is captioned by every later load. The window must
    // outlive its binding (bind null before it goes).
    void setWindow(MenuCaptionTarget* window);
    // Binds the buttons; the same lifetime rule holds.
    void setButtonBar(ButtonCaptionTarget* bar);

    // Clears, parses the table and captions the menu and the buttons.
    // False when the table was rejected: nothing is loaded then and the
    // captions show their keys.
    bool loadTable(std::span<const std::uint8_t> table);
    // The built-in table of a language (0 German, 1 English); any other
    // number loads nothing and changes nothing.
    bool loadTable(std::int32_t language);
    // The language of the built-in table last asked for; German before.
    std::int32_t language() const { return language_; }

    // The text of the first record with exactly this key, or MissingText.
    // The reference stays valid until the next load or clear.
    const std::string& lookup(std::string_view key) const;

    // Writes the saved menu and button captions back and empties the table.
    void clear();

    const std::vector<std::string>& keys() const { return table_.keys; }
    const std::vector<std::string>& texts() const { return table_.texts; }

private:
    bool menuValid() const;
    void captionMenu();
    void restoreMenu();
    void captionButtons();
    void restoreButtons();

    MenuCaptionTarget* window_ = nullptr;
    bool menuBound_ = false;
    ButtonCaptionTarget* buttonBar_ = nullptr;
    bool buttonsCaptioned_ = false;
    bool closing_ = false;
    StringTable table_;
    std::int32_t language_ = Language::German;
    std::vector<std::string> savedMenuCaptions_;
    std::vector<std::string> savedButtonCaptions_;
};

} // namespace velsker
