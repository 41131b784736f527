#pragma once
// The main window's menu bar as the program keeps it: the items with their
// captions and commands. Captions change by position; redrawing hands the
// whole bar to the window, which shows it.

#include "platform/WindowHost.h"
#include "ui/CaptionTargets.h"

#include <cstdint>
#include <vector>

namespace velsker {

class MenuBar : public MenuCaptionTarget {
public:
    MenuBar() = default;
    explicit MenuBar(std::vector<MenuEntry> items);

    // The built-in menu with that resource number (128); an unknown number
    // gives no menu.
    static MenuBar fromResource(std::uint16_t id);

    // The View menu: one item for each whole scale of the window from 1 to
    // largest (at most LargestScale), each delivering scaleCommand of its
    // scale.
    static constexpr std::int32_t LargestScale = LargestWindowScale;
    static constexpr std::uint16_t scaleCommand(std::int32_t scale)
    {
        return static_cast<std::uint16_t>(40100 + scale);
    }
    static MenuEntry scaleMenu(std::int32_t largest);
    // One more top-level item at the end.
    void append(MenuEntry entry);

    // The window that shows the bar; null shows it nowhere.
    void show(WindowHost* host);

    bool hasMenu() const override { return !items_.empty(); }
    int itemCount() const override { return static_cast<int>(items_.size()); }
    std::string itemCaption(int item) const override;
    void setItemCaption(int item, const std::string& text) override;
    int subItemCount(int item) const override;
    std::string subItemCaption(int item, int subItem) const override;
    void setSubItemCaption(int item, int subItem, const std::string& text) override;
    void redrawMenuBar() override;

    const std::vector<MenuEntry>& items() const { return items_; }

private:
    MenuEntry& at(int item) { return items_[static_cast<std::size_t>(item)]; }
    const MenuEntry& at(int item) const { return items_[static_cast<std::size_t>(item)]; }

    std::vector<MenuEntry> items_;
    WindowHost* host_ = nullptr;
};

} // namespace velsker
