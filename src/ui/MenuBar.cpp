/*
 * Holds the menu as a plain list of entries and hands the whole list to the host on each redraw.
 * fromResource and append build the list, and show attaches the host and draws it at once. Caption
 * changes alter only the stored entries, so callers finish a round of them with redrawMenuBar, as
 * the Localizer does at the end of a load.
 */
#include "ui/MenuBar.h"

#include <utility>

namespace velsker {

namespace {

MenuEntry popup(const char* caption, std::vector<MenuEntry> items)
{
    // Command 0 stands here because the top entry only holds the items below it.
    return MenuEntry{caption, 0, true, std::move(items), {}};
}

MenuEntry item(const char* caption, std::uint16_t id)
{
    return MenuEntry{caption, id, true, {}, {}};
}

// The game's menu: every command but F1. The blank plain item between the
// settings and the language keeps the language menu apart; its command does
// nothing. Ctrl+Q quits as the Quit item does, as on today's desktops.
std::vector<MenuEntry> gameMenu()
{
    // The bracketed captions are the keys the Localizer looks up. The separating item must stay
    // exactly one blank, since any other caption would be looked up and replaced.
    return {
        popup("[mnu_game]",
            {item("[mnu_game_new]", 40001), item("[mnu_game_start]", 40028),
                MenuEntry{"[mnu_game_quit]", 40024, true, {}, "Ctrl+Q"}}),
        popup("[mnu_info]",
            {item("[mnu_info_gamerules]", 40002), item("[mnu_info_compoinfo]", 40030),
                item("[mnu_info_vembo]", 40006)}),
        popup("[mnu_inet]",
            {item("[mnu_inet_reg]", 40007), item("[mnu_inet_send]", 40031), item("[mnu_inet_highscore]", 40036),
                item("[mnu_inet_vembo]", 40010), item("[mnu_inet_client]", 40009)}),
        popup("[mnu_settings]",
            {item("[mnu_settings_mus_on]", 40032), item("[mnu_settings_mus_off]", 40033),
                item("[mnu_settings_sfx_on]", 40034), item("[mnu_settings_sfx_off]", 40035)}),
        MenuEntry{" ", 65535, false, {}, {}},
        popup("[mnu_lang]", {item("[mnu_lang_eng]", 40025), item("[mnu_lang_ger]", 40026)}),
    };
}

} // namespace

MenuBar::MenuBar(std::vector<MenuEntry> items)
    : items_(std::move(items))
{
}

MenuBar MenuBar::fromResource(std::uint16_t id)
{
    // An unknown number gives an empty bar, for which hasMenu is false: redrawing then sends
    // nothing, and the Localizer binds it as a window without a menu.
    return id == 128 ? MenuBar(gameMenu()) : MenuBar();
}

MenuEntry MenuBar::scaleMenu(std::int32_t largest)
{
    // One caption for each scale up to LargestScale; raising that limit needs more entries here,
    // or the index below runs past the end.
    static constexpr const char* Captions[] = {"[mnu_view_1x]", "[mnu_view_2x]", "[mnu_view_3x]", "[mnu_view_4x]",
        "[mnu_view_5x]", "[mnu_view_6x]", "[mnu_view_7x]", "[mnu_view_8x]"};
    MenuEntry menu = popup("[mnu_view]", {});
    // With largest 3 the items deliver 40101, 40102 and 40103; with 0 the menu stays empty.
    for (std::int32_t scale = 1; scale <= largest && scale <= LargestScale; ++scale) {
        menu.items.push_back(item(Captions[scale - 1], scaleCommand(scale)));
    }
    return menu;
}

void MenuBar::append(MenuEntry entry)
{
    // Does not redraw, so an entry added after show appears only at the next redraw.
    items_.push_back(std::move(entry));
}

void MenuBar::show(WindowHost* host)
{
    // Set before the redraw, which sends to host_; with null the redraw does nothing.
    host_ = host;
    redrawMenuBar();
}

std::string MenuBar::itemCaption(int item) const
{
    return at(item).caption;
}

void MenuBar::setItemCaption(int item, const std::string& text)
{
    at(item).caption = text;
}

int MenuBar::subItemCount(int item) const
{
    return static_cast<int>(at(item).items.size());
}

std::string MenuBar::subItemCaption(int item, int subItem) const
{
    return at(item).items[static_cast<std::size_t>(subItem)].caption;
}

void MenuBar::setSubItemCaption(int item, int subItem, const std::string& text)
{
    // Neither index is checked, so subItem must be below subItemCount(item). The entry's command
    // stays as it was.
    at(item).items[static_cast<std::size_t>(subItem)].caption = text;
}

void MenuBar::redrawMenuBar()
{
    if (host_ && hasMenu()) {
        host_->setMenuBar(items_);
    }
}

} // namespace velsker
