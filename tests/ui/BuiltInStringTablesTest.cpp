/*
 * Checks the string tables that ship with the game against fixed expectations: key order, sizes,
 * line breaks, exact short texts and Windows-1252 bytes. The raw bytes are read through
 * DataStream, because the terminating NUL is gone once a table is parsed; the other checks go
 * through one Localizer per language, loaded on first use and shared by the tests. Expected texts
 * that contain hosts or addresses are put together from the product file, so changing a value
 * there does not mean editing the expectations here.
 */
#include "StringTableSource.h"
#include "graphics/DataStream.h"
#include "ui/Localizer.h"
#include "ui/MessageCaptionTable.h"
#include "ui/StringTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velsker {
namespace {

// Both tables hold these keys in this order.
const std::vector<std::string> TableOrder = {"[txt_info_gamerules_head]", "[txt_info_gamerules_body]",
    "[txt_info_compoinfo_head]", "[txt_info_compoinfo_body]", "[txt_info_comporules_head]",
    "[txt_info_comporules_body]", "[txt_info_vembo_head]", "[txt_info_vembo_body]", "[ok]", "[cancel]", "[yes]", "[no]",
    "[regquery_head]", "[regquery_body]", "[reg_head_begin]", "[reg_head_end]", "[reg_body]", "[reg_newuser_btn]",
    "[reg_sending_btn]", "[reg_again_btn]", "[reg_user_grp]", "[reg_passwd_grp]", "[regok_head]", "[regok_body]",
    "[mnu_game]", "[mnu_game_new]", "[mnu_game_start]", "[mnu_game_quit]", "[mnu_info]", "[mnu_info_gamerules]",
    "[mnu_info_compoinfo]", "[mnu_info_comporules]", "[mnu_info_vembo]", "[mnu_inet]", "[mnu_inet_reg]",
    "[mnu_inet_send]", "[mnu_inet_vembo]", "[mnu_inet_client]", "[mnu_inet_highscore]", "[mnu_settings]",
    "[mnu_settings_mus_on]", "[mnu_settings_mus_off]", "[mnu_settings_sfx_on]", "[mnu_settings_sfx_off]", "[mnu_lang]",
    "[mnu_lang_eng]", "[mnu_lang_ger]", "[bgrp_gamerules]", "[bgrp_compoinfo]", "[bgrp_comporules]", "[bgrp_reg]",
    "[bgrp_send]", "[bgrp_vembowww]", "[bgrp_clientwww]", "[sendgame_head]", "[sendgame_body]", "[sendgame_sender]",
    "[sendgame_recipient]", "[sendgame_send]", "[sent_head]", "[sent_body]", "[mnu_view]", "[mnu_view_1x]",
    "[mnu_view_2x]", "[mnu_view_3x]", "[mnu_view_4x]", "[mnu_view_5x]", "[mnu_view_6x]", "[mnu_view_7x]",
    "[mnu_view_8x]", "[regfail_head]", "[regfail_body]"};

// The sizes the tables keep to: the longest text and key of the tables the
// game's dialogs and buttons were laid out for.
constexpr std::size_t LongestText = 1105;
// Counts the brackets: "[txt_info_comporules_head]" is 24 characters plus two, which makes 26.
constexpr std::size_t LongestKey = 26;
// A button shows at most this many characters.
constexpr std::size_t LongestButtonCaption = 49;

// Reads the product file anew at each call and returns the value for name. A file that cannot be
// read or a name it lacks is recorded as a test failure and gives an empty string, so the caller
// runs on.
std::string product(const char* name)
{
    std::string error;
    const auto values = tools::readProductValues(VELSKER_PRODUCT_FILE, error);
    EXPECT_TRUE(values) << error;
    // The expectation above only records a failure, so the missing result has to be caught again
    // before it is dereferenced. A fatal assertion is no choice here, since those work only in
    // functions that return void.
    if (!values)
        return {};
    const auto it = values->find(name);
    EXPECT_NE(it, values->end()) << name;
    // The same applies to an unknown name: the test goes on after the failed expectation, and
    // end() must not be dereferenced.
    return it == values->end() ? std::string() : it->second;
}

// Returns the Localizer for a language, shared by all tests of this program, so no test may clear
// it or load something else into it. The language is used directly as an array index and must be 0
// or 1.
Localizer& loaded(std::int32_t language)
{
    static Localizer tables[2];
    Localizer& texts = tables[language];
    // An empty key list stands for "not loaded yet". A load that failed leaves no keys, so the
    // next caller tries again and reports the failure in its own test too.
    if (texts.keys().empty()) {
        EXPECT_TRUE(texts.loadTable(language)) << language;
    }
    return texts;
}

// Looks at each table twice: first as stored bytes, then as parsed keys and texts. In the line
// break check a line feed at the very start of a text counts as a bare one, as there is no
// character before it to be a CR.
TEST(BuiltInStringTables, BothHoldEveryKeyInOrderWithinTheSizes)
{
    for (const std::int32_t language : {Language::German, Language::English}) {
        DataStream stream;
        // A stream that did not open ends the test here, before its bytes are asked for.
        ASSERT_TRUE(stream.open(ResourceName(*stringTableFor(language)))) << language;
        const auto bytes = stream.allBytes();
        // One terminating NUL, at the very end.
        ASSERT_FALSE(bytes.empty());
        // Together with the check of the last byte this rules out a NUL inside the table, where
        // the reader would stop and drop the records behind it.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), std::uint8_t{0}), 1) << language;
        EXPECT_EQ(bytes.back(), 0) << language;

        const Localizer& texts = loaded(language);
        // Comparing the whole list finds a missing, added, repeated or moved key in one step. A
        // new key therefore has to be entered in TableOrder at the same place as in both tables.
        EXPECT_EQ(texts.keys(), TableOrder) << language;
        for (std::size_t i = 0; i < texts.texts().size(); ++i) {
            // Keys and texts are parallel lists: the text at index i belongs to the key at index
            // i.
            const std::string& key = texts.keys()[i];
            const std::string& text = texts.texts()[i];
            EXPECT_LE(key.size(), LongestKey) << key;
            EXPECT_LE(text.size(), LongestText) << language << " " << key;
            if (key.starts_with("[bgrp_")) {
                EXPECT_LE(text.size(), LongestButtonCaption) << language << " " << key;
            }
            // Line breaks are CR LF paragraphs, except in button captions,
            // which break with a single LF.
            for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                EXPECT_EQ(key.starts_with("[bgrp_"), at == 0 || text[at - 1] != '\r') << language << " " << key;
            // The length 2 is needed because the set begins with a NUL. Built from the bare
            // literal the string would be empty, find_first_of would find nothing in any text, and
            // the check would pass whatever the tables held.
            EXPECT_EQ(text.find_first_of(std::string("\0\t", 2)), std::string::npos) << key;
        }
    }
}

// Compares whole texts, not parts, so a stray blank or line break at either end fails as well.
TEST(BuiltInStringTables, ShortTextsReadExactly)
{
    const std::string site = product("webSiteHost");
    const std::string sponsor = product("sponsorHost");
    struct Case {
        // The texts are std::string, not pointers, since some are joined from a product value at
        // run time.
        const char* key;
        std::string english;
        std::string german;
    };
    // "\xDC" and "ber " are separate literals because a hex escape takes in every hex digit that
    // follows: written together, the b and e would become part of the escape.
    const Case cases[] = {
        {"[mnu_game]", "Game", "Spiel"},
        {"[mnu_game_new]", "New game (F1)", "Neues Spiel (F1)"},
        {"[mnu_game_start]", "Start game (space)", "Spiel starten (Leertaste)"},
        {"[mnu_game_quit]", "Quit (Alt+F4)", "Abbruch (Alt+F4)"},
        {"[mnu_info]", "Info", "Information"},
        {"[mnu_info_gamerules]", "How to play", "Spielanleitung"},
        {"[mnu_info_compoinfo]", "Info about competition", "Informationen zum Wettbewerb"},
        {"[mnu_info_comporules]", "Rules of competition", "Spielregeln"},
        {"[mnu_info_vembo]", "About " + site,
            "\xDC"
            "ber " +
                site},
        {"[mnu_inet]", "Internet", "Internet"},
        {"[mnu_inet_reg]", "Register score", "Spielstand speichern"},
        {"[mnu_inet_send]", "Send the game to a friend", "Schicken Sie das Spiel einem Bekannten"},
        {"[mnu_inet_vembo]", "http://" + site, "http://" + site},
        {"[mnu_inet_client]", "http://" + sponsor, "http://" + sponsor},
        {"[mnu_inet_highscore]", "Show Highscore", "Bestenliste"},
        {"[mnu_settings]", "Settings", "Einstellungen"},
        {"[mnu_settings_mus_on]", "Music On", "Musik an"},
        {"[mnu_settings_mus_off]", "Music Off", "Musik aus"},
        {"[mnu_settings_sfx_on]", "Sound Fx On", "Soundfunktion an"},
        {"[mnu_settings_sfx_off]", "Sound Fx Off", "Soundfunktion aus"},
        {"[mnu_lang]", "Language", "Language"},
        {"[mnu_lang_eng]", "English", "English"},
        {"[mnu_lang_ger]", "Deutsch", "Deutsch"},
        {"[mnu_view]", "View", "Ansicht"},
        {"[mnu_view_1x]", "1x", "1x"},
        {"[mnu_view_8x]", "8x", "8x"},
        {"[bgrp_gamerules]", "How to play", "Spielanleitung"},
        {"[bgrp_compoinfo]", "Info about\ncompetition", "Informationen\nzum Wettbewerb"},
        {"[bgrp_comporules]", "Rules of\ncompetition", "Spielregeln"},
        {"[bgrp_reg]", "Register score", "Spielstand speichern"},
        {"[bgrp_send]", "Send the game\nto a friend", "Schicken Sie das\nSpiel einem Bekannten"},
        {"[bgrp_vembowww]", site, site},
        {"[bgrp_clientwww]", sponsor, sponsor},
        {"[ok]", "OK", "OK"},
        {"[cancel]", "Cancel", "Abbruch"},
        {"[yes]", "Yes", "Ja"},
        {"[no]", "No", "Nein"},
        {"[regquery_head]", "Register your score", "Spielstand speichern"},
        {"[txt_info_gamerules_head]", "How to play", "Spielanleitung"},
        {"[txt_info_comporules_head]", "Rules of competition", "Spielregeln"},
        {"[txt_info_comporules_body]", "", ""},
        {"[txt_info_vembo_head]", "About " + site,
            "\xDC"
            "ber " +
                site},
        {"[reg_head_end]", ")", ")"},
        {"[sent_head]", "The game has been sent", "Das Spiel wurde verschickt"},
    };
    for (const Case& c : cases) {
        // A key that exists with an empty text, such as "[txt_info_comporules_body]", must give ""
        // here, while a key missing from the table would give the fallback text and fail.
        EXPECT_EQ(loaded(Language::English).lookup(c.key), c.english) << c.key;
        EXPECT_EQ(loaded(Language::German).lookup(c.key), c.german) << c.key;
    }
    // Texts quoted in English only.
    struct English {
        const char* key;
        const char* text;
    };
    for (const English c : {English{"[regquery_body]",
                                "Do you want to register your score and join in the competition? (requires Internet "
                                "connection)"},
             English{"[reg_head_begin]", "Register your score ("}, English{"[reg_newuser_btn]", "New User"},
             English{"[reg_sending_btn]", "Sending..."}, English{"[reg_again_btn]", "Try again"},
             English{"[reg_user_grp]", "Username (e-mail address)"}, English{"[reg_passwd_grp]", "Password"},
             English{"[regok_head]", "Reg OK"}, English{"[sendgame_head]", "Send the game to a friend"},
             English{"[sendgame_sender]", "Your e-mail address (sender):"},
             English{"[sendgame_recipient]", "Your friend's e-mail address (recipient):"},
             English{"[sendgame_send]", "Send"},
             English{"[sent_body]", "Do you want to send the game to more friends now?"},
             English{"[regfail_head]", "Not registered"}})
        EXPECT_EQ(loaded(Language::English).lookup(c.key), c.text) << c.key;
}

// A message box over one of the game's dialogs captions its buttons with
// the same words as the dialog's own.
TEST(BuiltInStringTables, MessageBoxButtonsSayWhatTheGamesDialogsSay)
{
    for (const std::int32_t language : {Language::German, Language::English}) {
        const Localizer& texts = loaded(language);
        // These captions are fetched by language alone, without the Localizer, so rewording one of
        // the four buttons in a string table means changing the message box caption as well.
        const MessageCaptions& captions = messageCaptions(language);
        EXPECT_EQ(captions.ok, texts.lookup("[ok]")) << language;
        EXPECT_EQ(captions.cancel, texts.lookup("[cancel]")) << language;
        EXPECT_EQ(captions.yes, texts.lookup("[yes]")) << language;
        EXPECT_EQ(captions.no, texts.lookup("[no]")) << language;
    }
}

// Long texts are checked by telling pieces instead of word for word: their endings, the product
// values inside them and the absence of unfilled placeholders.
TEST(BuiltInStringTables, LongTextsHaveTheirParagraphsAndProductValues)
{
    const Localizer& english = loaded(Language::English);
    const Localizer& german = loaded(Language::German);
    const std::string& rules = english.lookup("[txt_info_gamerules_body]");
    EXPECT_NE(rules.find("Move up and down with the cursor keys. Serve beer with space."), std::string::npos);
    // Ending exactly here also shows that no line break trails the last paragraph.
    EXPECT_TRUE(rules.ends_with("\r\nGood luck!"));
    EXPECT_TRUE(german.lookup("[txt_info_gamerules_body]")
                    .ends_with("\r\nViel Gl\xFC"
                               "ck!"));
    for (const Localizer* texts : {&english, &german}) {
        // If the value is missing, product() returns an empty string, which find locates in any
        // text at position 0. It is then the expectation inside product() that fails the test, not
        // this one.
        EXPECT_NE(texts->lookup("[txt_info_vembo_body]").find(product("contactMail")), std::string::npos);
        EXPECT_NE(texts->lookup("[txt_info_vembo_body]").find("http://" + product("webSiteHost")), std::string::npos);
        // Every placeholder was filled.
        for (const std::string& text : texts->texts())
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
    // The address and the closing date are required of the German text only; the English one is
    // checked for its note about residents instead.
    EXPECT_NE(german.lookup("[txt_info_compoinfo_body]").find(product("competitionAddress")), std::string::npos);
    EXPECT_NE(german.lookup("[txt_info_compoinfo_body]").find(product("competitionCloses")), std::string::npos);
    EXPECT_NE(english.lookup("[txt_info_compoinfo_body]").find("residents of Germany"), std::string::npos);
}

// The tables hold one byte per letter: a capital U umlaut is the single byte DC, where UTF-8 would
// have C3 9C.
TEST(BuiltInStringTables, GermanLettersAreWindows1252Bytes)
{
    const Localizer& german = loaded(Language::German);
    struct Case {
        const char* key;
        const char* bytes;
    };
    // Each fragment includes an umlaut byte, so the fallback text for a missing key, which is
    // plain ASCII, cannot match by accident.
    for (const Case c : {Case{"[txt_info_vembo_head]",
                             "\xDC"
                             "ber"},
             Case{"[regquery_body]",
                 "M\xF6"
                 "chten"},
             Case{"[sendgame_recipient]",
                 "Empf\xE4"
                 "nger"},
             Case{"[regok_body]",
                 "f\xFC"
                 "rs"},
             Case{"[txt_info_gamerules_body]",
                 "G\xE4"
                 "ste"}})
        EXPECT_NE(german.lookup(c.key).find(c.bytes), std::string::npos) << c.key;
    // No UTF-8 is left over: its lead bytes for these letters would be 0xC3.
    for (const std::string& text : german.texts())
        EXPECT_EQ(text.find('\xC3'), std::string::npos) << text;
}

} // namespace
} // namespace velsker
