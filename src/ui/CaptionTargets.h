#pragma once
// What the Localizer re-captions when a table is loaded: the main window's
// menu bar and the column of on-screen buttons. The desktop and headless
// windows implement these; the Localizer only reads and replaces captions
// by position, so that it can put the original keys back before the next
// load.

#include <string>

namespace velsker {

// The main window with its menu bar: top-level items, each with the items
// of its submenu (none for a plain item).
class MenuCaptionTarget {
public:
    virtual ~MenuCaptionTarget() = default;

    // The window has a menu bar.
    virtual bool hasMenu() const = 0;
    virtual int itemCount() const = 0;
    virtual std::string itemCaption(int item) const = 0;
    // Replaces the caption as a plain string item, keeping the item's
    // command id and its submenu.
    virtual void setItemCaption(int item, const std::string& text) = 0;
    // 0 when the item has no submenu.
    virtual int subItemCount(int item) const = 0;
    virtual std::string subItemCaption(int item, int subItem) const = 0;
    virtual void setSubItemCaption(int item, int subItem, const std::string& text) = 0;
    // Shows the menu bar again after its captions changed.
    virtual void redrawMenuBar() = 0;
};

// The on-screen buttons, in the order they were added. A button limits its
// own caption's length; an empty caption marks the blank button.
class ButtonCaptionTarget {
public:
    virtual ~ButtonCaptionTarget() = default;

    virtual int buttonCount() const = 0;
    virtual std::string caption(int button) const = 0;
    virtual void setCaption(int button, const std::string& text) = 0;
};

} // namespace velsker
