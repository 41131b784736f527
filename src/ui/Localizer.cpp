/*
 * Replaces the key captions of a menu bar and a button column with the texts of a loaded table.
 * Captioning reads each caption as a key, saves it and puts the looked-up text in its place.
 * Because a text is no key, a new load first writes the saved keys back, then parses, then
 * captions again. The saved lists hold no positions, so saving and restoring must walk the items
 * in the same order.
 */
#include "ui/Localizer.h"

#include "graphics/DataStream.h"
#include "ui/StringTables.h"

#include <algorithm>

namespace velsker {

namespace {

// lookup returns a reference, so the fallback text needs a string that outlives the call.
const std::string& missingText()
{
    static const std::string text(Localizer::MissingText);
    return text;
}

} // namespace

Localizer::~Localizer()
{
    // Must be set before clear, which then only drops the saved captions and leaves window and
    // buttons alone.
    closing_ = true;
    clear();
}

// Splits the bytes into pairs of key and text, added together so that equal indexes belong
// together. With K and T for the markers, KaTxKbTy gives the keys a, b and the texts x, y. Any
// malformed or overlong entry rejects the whole table.
std::optional<StringTable> Localizer::parse(std::span<const std::uint8_t> table)
{
    // The table ends at its terminating NUL, or at the end of the bytes.
    std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (!text.starts_with(KeyMarker))
        return std::nullopt;

    StringTable result;
    std::size_t p = 0;
    for (;;) {
        // Markers are searched after the marker just passed, so that a key
        // or text never overlaps its own marker.
        const std::size_t keyStart = p + KeyMarker.size();
        const std::size_t s = text.find(TextMarker, keyStart);
        if (s == std::string_view::npos || s - keyStart > MaxKeyLength)
            return std::nullopt;
        const std::size_t textStart = s + TextMarker.size();
        const std::size_t n = text.find(KeyMarker, textStart);
        // The last text has no key marker after it and runs to the end.
        const std::size_t textEnd = n == std::string_view::npos ? text.size() : n;
        if (textEnd - textStart > MaxTextLength)
            return std::nullopt;
        result.keys.emplace_back(text.substr(keyStart, s - keyStart));
        result.texts.emplace_back(text.substr(textStart, textEnd - textStart));
        if (n == std::string_view::npos)
            return result;
        p = n;
    }
}

void Localizer::setWindow(MenuCaptionTarget* window)
{
    if (window && window->hasMenu()) {
        // Has to come before window_ changes, since the saved captions belong to the previous
        // window. It also restores the buttons and empties the table, so texts appear only after
        // the next load.
        clear();
        window_ = window;
        menuBound_ = true;
        return;
    }
    // A window without a menu: there is nothing to caption or restore.
    window_ = window;
    menuBound_ = false;
    savedMenuCaptions_.clear();
}

void Localizer::setButtonBar(ButtonCaptionTarget* bar)
{
    buttonBar_ = bar;
    if (!bar) {
        // Without a bar restoreButtons returns early and would keep these, so they are dropped
        // here.
        savedButtonCaptions_.clear();
        buttonsCaptioned_ = false;
    }
}

bool Localizer::loadTable(std::span<const std::uint8_t> table)
{
    // Runs before the parse, so a bad table leaves the keys showing and no texts loaded.
    clear();
    std::optional<StringTable> parsed = parse(table);
    if (parsed) {
        table_ = std::move(*parsed);
        captionMenu();
        captionButtons();
    }
    // Done after a failed parse too, because clear may have changed the captions.
    if (window_)
        window_->redrawMenuBar();
    return parsed.has_value();
}

bool Localizer::loadTable(std::int32_t language)
{
    const std::optional<std::uint16_t> id = stringTableFor(language);
    // An unknown language changes nothing: the current table, captions and language stay.
    if (!id)
        return false;
    language_ = language;
    DataStream stream;
    // A resource that cannot be opened is loaded as an empty table, which fails to parse but still
    // clears the old one.
    if (!stream.open(ResourceName(*id)))
        return loadTable(std::span<const std::uint8_t>());
    return loadTable(stream.allBytes());
}

// Compares whole keys exactly; of duplicates the first wins. A reference into the table holds only
// until the next clear or load.
const std::string& Localizer::lookup(std::string_view key) const
{
    const auto it = std::find(table_.keys.begin(), table_.keys.end(), key);
    if (it == table_.keys.end())
        return missingText();
    return table_.texts[static_cast<std::size_t>(it - table_.keys.begin())];
}

void Localizer::clear()
{
    restoreMenu();
    restoreButtons();
    table_ = StringTable{};
}

// The window is asked again each time, as its menu may have gone since setWindow.
bool Localizer::menuValid() const
{
    return window_ && menuBound_ && window_->hasMenu();
}

void Localizer::captionMenu()
{
    if (!menuValid())
        return;
    restoreMenu();
    // The shortened caption is both the key looked up and what restoreMenu writes back.
    const auto readCaption = [](std::string caption) {
        if (caption.size() > MaxMenuCaptionLength)
            caption.resize(MaxMenuCaptionLength);
        return caption;
    };
    for (int i = 0; i < window_->itemCount(); ++i) {
        // Each item is followed by its submenu: A with a1 and a2, then B, is saved as A, a1, a2,
        // B. The blank spacer is saved too, to keep the count in step.
        savedMenuCaptions_.push_back(readCaption(window_->itemCaption(i)));
        const std::string& caption = savedMenuCaptions_.back();
        // The spacer between the menus keeps its blank.
        window_->setItemCaption(i, caption == " " ? caption : lookup(caption));
        const int subItems = window_->subItemCount(i);
        for (int j = 0; j < subItems; ++j) {
            savedMenuCaptions_.push_back(readCaption(window_->subItemCaption(i, j)));
            window_->setSubItemCaption(i, j, lookup(savedMenuCaptions_.back()));
        }
    }
}

void Localizer::restoreMenu()
{
    // While closing the window may be gone: it is not touched.
    if (!closing_ && !savedMenuCaptions_.empty() && menuValid()) {
        std::size_t next = 0;
        // The bound on next stops the walk when the menu has more items than were saved.
        for (int i = 0; i < window_->itemCount() && next < savedMenuCaptions_.size(); ++i) {
            window_->setItemCaption(i, savedMenuCaptions_[next++]);
            const int subItems = window_->subItemCount(i);
            for (int j = 0; j < subItems && next < savedMenuCaptions_.size(); ++j)
                window_->setSubItemCaption(i, j, savedMenuCaptions_[next++]);
        }
    }
    savedMenuCaptions_.clear();
}

void Localizer::captionButtons()
{
    if (!buttonBar_)
        return;
    restoreButtons();
    for (int i = 0; i < buttonBar_->buttonCount(); ++i) {
        std::string caption = buttonBar_->caption(i);
        // The blank button is never captioned.
        if (caption.empty())
            continue;
        // Blank buttons get no entry, and restoreButtons skips empty captions likewise: of "[a]",
        // "", "[b]" two are saved, and the third button takes the second.
        savedButtonCaptions_.push_back(std::move(caption));
        buttonBar_->setCaption(i, lookup(savedButtonCaptions_.back()));
    }
    buttonsCaptioned_ = true;
}

void Localizer::restoreButtons()
{
    // Without a captioning before it there is nothing to put back, so a repeated call does
    // nothing.
    if (!buttonsCaptioned_ || !buttonBar_)
        return;
    if (!closing_) {
        std::size_t next = 0;
        for (int i = 0; i < buttonBar_->buttonCount() && next < savedButtonCaptions_.size(); ++i)
            if (!buttonBar_->caption(i).empty())
                buttonBar_->setCaption(i, savedButtonCaptions_[next++]);
    }
    savedButtonCaptions_.clear();
    buttonsCaptioned_ = false;
}

} // namespace velsker
