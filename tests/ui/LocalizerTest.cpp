/*
 * Tests the Localizer in two halves. The first feeds it small tables in their stored form and
 * checks parsing, lookup, limits and the rejection of malformed data. The second binds it to a
 * fake menu and a fake button bar whose captions start out as keys: loading a table replaces the
 * keys with texts, and clearing, rejecting a table or binding another window puts the keys back.
 * The fakes count the writes they receive, so a test can also prove that nothing was touched.
 */
#include "ui/Localizer.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velsker {
namespace {

// Takes a view with its own length, so a NUL inside a std::string is carried over. The NUL that
// ends a literal is not, which is why most tables here simply stop at the end of their data.
std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// A small table in the stored form: "[ok]" "OK", "[cancel]" "Abbruch",
// "[yes]" "Ja", "[rules]" two paragraphs, "[empty]" nothing.
const std::string Small = "|key|[ok]|str|OK|key|[cancel]|str|Abbruch|key|[yes]|str|Ja"
                          "|key|[rules]|str|One.\r\nTwo.|key|[empty]|str|";

// A Localizer without a table must answer with the fallback text and not fail, whatever the key,
// the empty one included.
TEST(Localizer, EveryLookupFallsBackBeforeATableIsLoaded)
{
    Localizer texts;
    EXPECT_EQ(texts.lookup("[ok]"), "[translation missing]");
    EXPECT_EQ(texts.lookup(""), "[translation missing]");
    EXPECT_TRUE(texts.keys().empty());
}

// Brackets, case and blanks all count: "[ok" is only a prefix of a stored key and "[ok] " is one
// blank longer, so both miss.
TEST(Localizer, LooksUpWholeKeysCaseSensitively)
{
    Localizer texts;
    ASSERT_TRUE(texts.loadTable(bytesOf(Small)));
    EXPECT_EQ(texts.keys(), (std::vector<std::string>{"[ok]", "[cancel]", "[yes]", "[rules]", "[empty]"}));
    EXPECT_EQ(texts.texts(), (std::vector<std::string>{"OK", "Abbruch", "Ja", "One.\r\nTwo.", ""}));
    struct Case {
        const char* key;
        const char* text;
    };
    // "[empty]" and "[no]" mark the difference between a key whose text is empty, which gives "",
    // and a key that is absent, which gives the fallback.
    for (const Case c : {Case{"[ok]", "OK"}, Case{"[cancel]", "Abbruch"}, Case{"[rules]", "One.\r\nTwo."},
             Case{"[empty]", ""}, Case{"[OK]", "[translation missing]"}, Case{"[ok", "[translation missing]"},
             Case{"ok", "[translation missing]"}, Case{"[ok] ", "[translation missing]"},
             Case{"[no]", "[translation missing]"}})
        EXPECT_EQ(texts.lookup(c.key), c.text) << c.key;
}

// Pins down where a record ends in the stored form, by calling parse directly and comparing its
// two parallel lists.
TEST(Localizer, ReadsTheStoredFormsEdges)
{
    struct Case {
        const char* name;
        std::string table;
        std::vector<std::string> keys;
        std::vector<std::string> texts;
    };
    // The 29 counts the whole literal with its inner NUL: 14 bytes up to "A", the NUL, and 14 more
    // for the second record. Without the length the string would end at the NUL and the case would
    // not show that the reader stops there. In the look-alikes case the text goes on past "|str|"
    // and "|key", because only a complete "|key|" ends it.
    const Case cases[] = {
        {"last text runs to the end", "|key|[a]|str|x|key|[b]|str|last words", {"[a]", "[b]"}, {"x", "last words"}},
        {"the table ends at its NUL", std::string("|key|[a]|str|A\0|key|[b]|str|B", 29), {"[a]"}, {"A"}},
        {"empty key and text", "|key||str|", {""}, {""}},
        {"line feeds and markers' look-alikes", "|key|[a]|str|x\ny|str|z|key", {"[a]"}, {"x\ny|str|z|key"}},
        {"a marker right after the key marker", "|key||str||key|[b]|str|B", {"", "[b]"}, {"", "B"}},
        {"the same key twice", "|key|[a]|str|first|key|[a]|str|second", {"[a]", "[a]"}, {"first", "second"}},
    };
    for (const Case& c : cases) {
        const auto table = Localizer::parse(bytesOf(c.table));
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(table->keys, c.keys) << c.name;
        EXPECT_EQ(table->texts, c.texts) << c.name;
    }
    // parse keeps both records of a repeated key; the choice between them is made only at lookup.
    Localizer texts;
    ASSERT_TRUE(texts.loadTable(bytesOf("|key|[a]|str|first|key|[a]|str|second")));
    EXPECT_EQ(texts.lookup("[a]"), "first"); // the earlier record answers
}

// Tables the reader refuses, as bytes: each is rejected whole, so a table
// loaded before is gone too and every lookup falls back.
TEST(Localizer, RejectsMalformedTablesWhole)
{
    struct Case {
        const char* name;
        std::string hex;
    };
    // In the last case the two markers would have to share a bar. Once "|key|" is consumed only
    // "str|" is left, which is no text marker, so the key has no end and the table is refused.
    const Case cases[] = {
        {"empty", ""}, {"only a NUL", "00"}, {"text marker first", "7c7374727c5b615d"}, // |str|[a]
        {"blank before the key marker", "207c6b65797c5b615d7c7374727c41"}, // " |key|[a]|str|A"
        {"upper-case marker", "7c4b45597c5b615d7c7374727c41"}, // |KEY|[a]|str|A
        {"key without text marker", "7c6b65797c5b615d"}, // |key|[a]
        {"second key without text marker", "7c6b65797c5b615d7c7374727c417c6b65797c5b625d"}, // ...|key|[b]
        {"text marker cut by the NUL", "7c6b65797c5b615d7c73740074727c41"}, // |key|[a]|st NUL r|A
        {"text marker overlapping the key marker", "7c6b65797c7374727c"}, // |key|str|
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Localizer::parse(test::bytesFromHex(c.hex))) << c.name;
        Localizer texts;
        // A good table goes in first, so the checks below fail if a rejected load merely left the
        // old content in place.
        ASSERT_TRUE(texts.loadTable(bytesOf(Small)));
        EXPECT_FALSE(texts.loadTable(test::bytesFromHex(c.hex))) << c.name;
        EXPECT_EQ(texts.lookup("[ok]"), "[translation missing]") << c.name;
        EXPECT_TRUE(texts.keys().empty()) << c.name;
    }
}

// Tries each limit at its last accepted length and at one more, for keys and texts separately.
TEST(Localizer, KeysAndTextsAreLimited)
{
    struct Case {
        std::size_t keyLength;
        std::size_t textLength;
        bool accepted;
    };
    for (const Case c : {Case{Localizer::MaxKeyLength, 0, true}, Case{Localizer::MaxKeyLength + 1, 0, false},
             Case{1, Localizer::MaxTextLength, true}, Case{1, Localizer::MaxTextLength + 1, false}}) {
        // The long record comes second, so a reader that stopped early would
        // still have loaded the first.
        const std::string table =
            "|key|[a]|str|A|key|" + std::string(c.keyLength, 'k') + "|str|" + std::string(c.textLength, 't');
        Localizer texts;
        EXPECT_EQ(texts.loadTable(bytesOf(table)), c.accepted) << c.keyLength << " " << c.textLength;
        // When the second record is too long, the sound first one must be gone too.
        EXPECT_EQ(texts.lookup("[a]"), c.accepted ? "A" : "[translation missing]");
        if (c.accepted) {
            // For the longest key the expected size is 0. A failed lookup would return the 21
            // characters of the fallback, so the size alone tells the two apart.
            EXPECT_EQ(texts.lookup(std::string(c.keyLength, 'k')).size(), c.textLength);
        }
    }
}

// A menu bar as the desktop window keeps it: top-level items with their
// submenus; every change is counted.
class FakeMenu : public MenuCaptionTarget {
public:
    // The defaulted comparison lets a test compare a complete menu, submenus included, in one
    // expectation.
    struct Item {
        std::string caption;
        std::vector<std::string> items;
        bool operator==(const Item&) const = default;
    };
    explicit FakeMenu(std::vector<Item> items)
        : menu(std::move(items))
    {
    }

    bool hasMenu() const override { return present; }
    int itemCount() const override { return static_cast<int>(menu.size()); }
    // The accessors use at(), so an index beyond the menu throws and fails the test instead of
    // reading stray memory.
    std::string itemCaption(int item) const override { return menu.at(static_cast<std::size_t>(item)).caption; }
    void setItemCaption(int item, const std::string& text) override
    {
        // Counts every write, even one that sets the caption already there, so an unchanged count
        // means the Localizer did not write at all.
        ++changes;
        menu.at(static_cast<std::size_t>(item)).caption = text;
    }
    int subItemCount(int item) const override
    {
        return static_cast<int>(menu.at(static_cast<std::size_t>(item)).items.size());
    }
    std::string subItemCaption(int item, int sub) const override
    {
        return menu.at(static_cast<std::size_t>(item)).items.at(static_cast<std::size_t>(sub));
    }
    void setSubItemCaption(int item, int sub, const std::string& text) override
    {
        ++changes;
        menu.at(static_cast<std::size_t>(item)).items.at(static_cast<std::size_t>(sub)) = text;
    }
    void redrawMenuBar() override { ++redraws; }

    std::vector<Item> menu;
    // Set to false to play a window that has no menu bar.
    bool present = true;
    int changes = 0;
    int redraws = 0;
};

// A button bar reduced to its captions, which begin as keys just like the menu's; writes are
// counted the same way.
class FakeButtons : public ButtonCaptionTarget {
public:
    explicit FakeButtons(std::vector<std::string> keys)
        : captions(std::move(keys))
    {
    }
    int buttonCount() const override { return static_cast<int>(captions.size()); }
    std::string caption(int button) const override { return captions.at(static_cast<std::size_t>(button)); }
    void setCaption(int button, const std::string& text) override
    {
        ++changes;
        captions.at(static_cast<std::size_t>(button)) = text;
    }
    std::vector<std::string> captions;
    int changes = 0;
};

// Covers three kinds of caption: keys the tables hold, a blank one that must stay as it is, and
// "[mnu_nowhere]", which neither table has and which therefore shows the fallback.
const std::vector<FakeMenu::Item> MenuKeys = {
    {"[mnu_game]", {"[mnu_game_new]", "[mnu_game_start]", "[mnu_game_quit]"}},
    {" ", {}},
    {"[mnu_lang]", {"[mnu_lang_eng]", "[mnu_lang_ger]", "[mnu_nowhere]"}},
};
// The empty caption at the end must stay empty and not turn into the fallback.
const std::vector<std::string> ButtonKeys = {"[bgrp_compoinfo]", "[bgrp_reg]", ""};

const std::string English = "|key|[mnu_game]|str|Game|key|[mnu_game_new]|str|New game (F1)"
                            "|key|[mnu_game_start]|str|Start game (space)|key|[mnu_game_quit]|str|Quit (Alt+F4)"
                            "|key|[mnu_lang]|str|Language|key|[mnu_lang_eng]|str|English|key|[mnu_lang_ger]|str|Deutsch"
                            "|key|[bgrp_compoinfo]|str|Info about\ncompetition|key|[bgrp_reg]|str|Register score";
const std::string German =
    "|key|[mnu_game]|str|Spiel|key|[mnu_game_new]|str|Neues Spiel (F1)"
    "|key|[mnu_game_start]|str|Spiel starten (Leertaste)|key|[mnu_game_quit]|str|Abbruch (Alt+F4)"
    "|key|[mnu_lang]|str|Language|key|[mnu_lang_eng]|str|English|key|[mnu_lang_ger]|str|Deutsch"
    "|key|[bgrp_compoinfo]|str|Informationen\nzum Wettbewerb|key|[bgrp_reg]|str|Spielstand speichern";

const std::vector<FakeMenu::Item> EnglishMenu = {
    {"Game", {"New game (F1)", "Start game (space)", "Quit (Alt+F4)"}},
    {" ", {}},
    {"Language", {"English", "Deutsch", "[translation missing]"}},
};
const std::vector<FakeMenu::Item> GermanMenu = {
    {"Spiel", {"Neues Spiel (F1)", "Spiel starten (Leertaste)", "Abbruch (Alt+F4)"}},
    {" ", {}},
    {"Language", {"English", "Deutsch", "[translation missing]"}},
};

// A Localizer already bound to both fakes. The fakes are declared before it, so they are built
// first and outlive it, as it keeps pointers to them.
struct Bound {
    Bound()
    {
        texts.setWindow(&menu);
        texts.setButtonBar(&buttons);
    }
    FakeMenu menu{MenuKeys};
    FakeButtons buttons{ButtonKeys};
    Localizer texts;
};

// Walks through load, second language, repeated load and clear. German can only come out right if
// the Localizer looks up the saved keys again: the captions showing by then, such as "Game", are
// not keys.
TEST(LocalizerCaptions, EachLoadCaptionsFromTheKeysAndClearPutsThemBack)
{
    Bound b;
    // Binding alone writes nothing; captions change only with a load.
    EXPECT_EQ(b.menu.menu, MenuKeys);
    ASSERT_TRUE(b.texts.loadTable(bytesOf(English)));
    EXPECT_EQ(b.menu.menu, EnglishMenu);
    EXPECT_EQ(b.buttons.captions, (std::vector<std::string>{"Info about\ncompetition", "Register score", ""}));
    // One redraw serves the whole load, not one per caption.
    EXPECT_EQ(b.menu.redraws, 1);

    ASSERT_TRUE(b.texts.loadTable(bytesOf(German)));
    EXPECT_EQ(b.menu.menu, GermanMenu);
    EXPECT_EQ(
        b.buttons.captions, (std::vector<std::string>{"Informationen\nzum Wettbewerb", "Spielstand speichern", ""}));

    // The same table twice gives the captions of one load.
    ASSERT_TRUE(b.texts.loadTable(bytesOf(English)));
    // If this load took the captions now showing for keys, they would all become the fallback, and
    // clear could no longer restore the real keys.
    ASSERT_TRUE(b.texts.loadTable(bytesOf(English)));
    EXPECT_EQ(b.menu.menu, EnglishMenu);
    EXPECT_EQ(b.buttons.captions, (std::vector<std::string>{"Info about\ncompetition", "Register score", ""}));

    b.texts.clear();
    EXPECT_EQ(b.menu.menu, MenuKeys);
    EXPECT_EQ(b.buttons.captions, ButtonKeys);
    EXPECT_EQ(b.texts.lookup("[mnu_game]"), "[translation missing]");
    // Nothing is saved any more: a second clear changes nothing.
    const int changes = b.menu.changes + b.buttons.changes;
    b.texts.clear();
    EXPECT_EQ(b.menu.changes + b.buttons.changes, changes);
}

TEST(LocalizerCaptions, ARejectedTableLeavesTheKeysShowing)
{
    Bound b;
    ASSERT_TRUE(b.texts.loadTable(bytesOf(German)));
    // The table lacks its opening key marker. The German captions must give way to the keys, not
    // stay behind without a table.
    EXPECT_FALSE(b.texts.loadTable(bytesOf("[mnu_game]|str|Spiel")));
    EXPECT_EQ(b.menu.menu, MenuKeys);
    EXPECT_EQ(b.buttons.captions, ButtonKeys);
    // The restored keys are good for a fresh load, so a rejection does no lasting harm to the
    // binding.
    ASSERT_TRUE(b.texts.loadTable(bytesOf(English)));
    EXPECT_EQ(b.menu.menu, EnglishMenu);
}

// Unlike a malformed table, a language number out of range is turned down before anything is
// cleared: the table loaded earlier still answers and no caption is written.
TEST(LocalizerCaptions, AnUnknownLanguageChangesNothing)
{
    Bound b;
    ASSERT_TRUE(b.texts.loadTable(bytesOf(German)));
    const int changes = b.menu.changes + b.buttons.changes;
    EXPECT_FALSE(b.texts.loadTable(std::int32_t{2}));
    EXPECT_FALSE(b.texts.loadTable(std::int32_t{-1}));
    EXPECT_EQ(b.menu.changes + b.buttons.changes, changes);
    EXPECT_EQ(b.texts.lookup("[mnu_game]"), "Spiel");
}

// Menu captions are read only up to MaxMenuCaptionLength, and the cut caption serves as the key.
// The table here holds just that shortened key, so "cut" appears only if the reading was limited.
TEST(LocalizerCaptions, LongMenuCaptionsAreReadCut)
{
    const std::string longKey(250, 'k');
    FakeMenu menu({{longKey, {}}});
    Localizer texts;
    texts.setWindow(&menu);
    ASSERT_TRUE(texts.loadTable(bytesOf("|key|" + std::string(Localizer::MaxMenuCaptionLength, 'k') + "|str|cut")));
    EXPECT_EQ(menu.menu[0].caption, "cut");
    texts.clear();
    // What was read is what is saved, so clear puts back the shortened key and not all 250
    // characters.
    EXPECT_EQ(menu.menu[0].caption, std::string(Localizer::MaxMenuCaptionLength, 'k'));
}

// A missing menu skips the menu only; the button bar is captioned all the same.
TEST(LocalizerCaptions, AWindowWithoutAMenuIsNotCaptioned)
{
    FakeMenu menu(MenuKeys);
    menu.present = false;
    FakeButtons buttons(ButtonKeys);
    Localizer texts;
    texts.setWindow(&menu);
    texts.setButtonBar(&buttons);
    ASSERT_TRUE(texts.loadTable(bytesOf(English)));
    EXPECT_EQ(menu.menu, MenuKeys);
    EXPECT_EQ(menu.changes, 0);
    EXPECT_EQ(buttons.captions[1], "Register score");
}

// Binding a new window acts like a clear: the old menu and the buttons get their keys back and the
// table is dropped, so the new window shows texts only after another load.
TEST(LocalizerCaptions, BindingAWindowPutsTheOldCaptionsBack)
{
    Bound b;
    ASSERT_TRUE(b.texts.loadTable(bytesOf(English)));
    FakeMenu second(MenuKeys);
    b.texts.setWindow(&second);
    EXPECT_EQ(b.menu.menu, MenuKeys);
    EXPECT_EQ(b.buttons.captions, ButtonKeys);
    EXPECT_EQ(b.texts.lookup("[mnu_game]"), "[translation missing]");
    ASSERT_TRUE(b.texts.loadTable(bytesOf(German)));
    EXPECT_EQ(second.menu, GermanMenu);
    EXPECT_EQ(b.menu.menu, MenuKeys);
}

TEST(LocalizerCaptions, TheDestructorWritesNothingBack)
{
    FakeMenu menu(MenuKeys);
    FakeButtons buttons(ButtonKeys);
    // Held by pointer so that the Localizer can be destroyed while both fakes are still there to
    // be examined.
    auto texts = std::make_unique<Localizer>();
    texts->setWindow(&menu);
    texts->setButtonBar(&buttons);
    ASSERT_TRUE(texts->loadTable(bytesOf(English)));
    const int changes = menu.changes + buttons.changes;
    // Destruction differs from clear() here: the English captions stay and no write is counted.
    texts.reset();
    EXPECT_EQ(menu.changes + buttons.changes, changes);
    EXPECT_EQ(menu.menu, EnglishMenu);
}

} // namespace
} // namespace velsker
