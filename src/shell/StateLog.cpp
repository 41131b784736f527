/*
 * Turns the program's state and one iteration's record into a single JSON object. One writer,
 * appending to one string, is handed from section to section, so the order of the calls in line is
 * the order of the keys. Most values are read from the live game at the moment of the call; the
 * record adds the frame, the clock, and the dialogs, sounds and links that the state itself does
 * not hold. Absent things are written as null instead of being left out, so the top-level keys
 * stay the same from line to line.
 */
#include "shell/StateLog.h"

#include "game/Bartender.h"
#include "game/GameGlobals.h"
#include "game/Glass.h"
#include "game/Guest.h"
#include "shell/JsonWriter.h"
#include "shell/Program.h"
#include "shell/ShortestFloat.h"

#include <charconv>
#include <cmath>

namespace velsker {

namespace {

// Writes straight into the object that line has opened, without an object of its own, so these
// keys stand at the top level.
void writeScene(JsonWriter& json, Program& program, const IterationRecord& record)
{
    // The game is dereferenced without a check, here and in line, so a line can only be made while
    // the program has a game.
    BarGame& game = *program.game();
    json.key("frame").value(std::int64_t{record.frame});
    json.key("clock").value(std::int64_t{record.clock});
    json.key("drawn").value(game.drewLastFrame());
    // The name may be a null pointer, from which no string_view may be built, so that case is
    // split off and written as null.
    if (const char* name = game.sceneName()) {
        json.key("scene").value(std::string_view(name));
    } else {
        json.key("scene").null();
    }
    // Both values belong to the scene object; without a current scene both become null, which a
    // reader can tell from false and 0.
    if (const Scene* scene = game.currentScene()) {
        json.key("busy").value(scene->busy);
        json.key("frameCounter").value(std::int64_t{scene->frameCounter});
    } else {
        json.key("busy").null();
        json.key("frameCounter").null();
    }
    json.key("level").value(std::int64_t{game.levelCounter.get()});
    json.key("score").value(std::int64_t{game.score()});
    json.key("warnings").value(std::int64_t{game.warningsLeft()});
    json.key("bestScore").value(std::int64_t{program.bestScore().get()});
    json.key("titleShowing").value(game.titleShowing);
    json.key("startRequested").value(game.startRequested);
    json.key("betweenGames").value(game.betweenGames);
    json.key("inPlay").value(game.inPlay);
    // This flag is a global and not a member of the game; any nonzero value is logged as true.
    json.key("freeze").value(FreezeFlag != 0);
}

void writeBartender(JsonWriter& json)
{
    json.key("bartender");
    // The bartender is reached through a global pointer, not through the game, and the pointer may
    // be null.
    const Bartender* bartender = TheBartender;
    if (!bartender) {
        // The key is already written, so a value has to follow before returning; otherwise the
        // object would be malformed.
        json.null();
        return;
    }
    json.beginObject();
    json.key("lane").value(std::int64_t{bartender->lane});
    json.key("frame").value(std::int64_t{bartender->frame()});
    json.key("x").value(bartender->x());
    json.key("y").value(bartender->y());
    json.key("serving").value(bartender->serving);
    json.key("serveStep").value(std::int64_t{bartender->serveStep});
    json.key("pendingGlassLane").value(std::int64_t{bartender->pendingGlassLane});
    json.key("lost").value(bartender->lost);
    json.key("levelDone").value(bartender->levelDone);
    json.endObject();
}

// Writes one object per guest in the order the game holds them; with no guests the array is empty,
// not null. The guest's own index is logged as a field, so a reader need not rely on the position
// in the array.
void writeGuests(JsonWriter& json, BarGame& game)
{
    json.key("guests").beginArray();
    for (const Guest* guest : game.guests()) {
        json.beginObject();
        json.key("index").value(std::int64_t{guest->index});
        json.key("lane").value(std::int64_t{guest->lane});
        json.key("x").value(guest->x());
        json.key("y").value(guest->y());
        json.key("frame").value(std::int64_t{guest->frame()});
        json.key("drinking").value(guest->drinking());
        json.key("atBarEnd").value(guest->atBarEnd);
        json.endObject();
    }
    json.endArray();
}

// Works as writeGuests does, but a glass has no index field: only its place in the array and its
// values tell it from another.
void writeGlasses(JsonWriter& json, BarGame& game)
{
    json.key("glasses").beginArray();
    for (const Glass* glass : game.glasses()) {
        json.beginObject();
        json.key("lane").value(std::int64_t{glass->lane});
        json.key("x").value(glass->x());
        json.key("y").value(glass->y());
        json.key("frame").value(std::int64_t{glass->frame()});
        json.key("empty").value(glass->empty);
        json.key("held").value(glass->held);
        json.key("falling").value(glass->falling);
        json.key("broken").value(glass->broken);
        json.key("visible").value(glass->visible);
        json.endObject();
    }
    json.endArray();
}

// Shared by the dialogs and the links. An iteration without any gives an empty array, so the key
// is still there.
void writeTexts(JsonWriter& json, std::string_view name, const std::vector<std::string>& texts)
{
    json.key(name).beginArray();
    for (const std::string& text : texts) {
        json.value(std::string_view(text));
    }
    json.endArray();
}

// The play times, and what the iteration took in and gave out.
void writeIteration(JsonWriter& json, Program& program, const IterationRecord& record)
{
    json.key("gamePlayTime").value(std::int64_t{program.soundAndPlayTime().gamePlayTime});
    json.key("runPlayTime").value(std::int64_t{program.soundAndPlayTime().runPlayTime});
    json.key("command").value(std::int64_t{program.lastCommand()});
    writeTexts(json, "dialogs", record.dialogs);
    json.key("sounds").beginArray();
    for (const std::uint16_t sound : record.sounds) {
        json.value(std::int64_t{sound});
    }
    json.endArray();
    writeTexts(json, "links", record.links);
}

} // namespace

// Gives JSON number text for a float, for example 0.1 for 0.1f and not the longer digits of its
// double value.
std::string StateLog::number(float value)
{
    // JSON has no notation for infinities or NaN. This test also keeps them from ShortestFloat,
    // which takes finite values only.
    if (!std::isfinite(value)) {
        return "null";
    }
#if defined(__cpp_lib_to_chars)
    char buffer[32];
    // Without a format or precision argument to_chars picks the shortest text that reads back.
    // That is far below 32 characters for a float, so the error code needs no look. It writes no
    // terminating NUL, hence the end is taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    return ShortestFloat::text(value);
#endif
}

// Returns the text as a JSON string with its quotes. The result is pure ASCII whatever bytes come
// in, and a line feed inside a text is escaped, so it cannot split a log line.
std::string StateLog::quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        // Plain char may be signed; as an unsigned value a high byte gives hex digits from 0 to 15
        // below, not a negative index.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            // Texts are single bytes; anything outside ASCII is escaped.
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

// The outer object is opened and closed here, and the section writers only add keys between the
// two calls. The string is complete only after endObject.
std::string StateLog::line(Program& program, const IterationRecord& record)
{
    std::string out;
    JsonWriter json(out);
    json.beginObject();
    writeScene(json, program, record);
    writeBartender(json);
    writeGuests(json, *program.game());
    writeGlasses(json, *program.game());
    writeIteration(json, program, record);
    json.endObject();
    return out;
}

} // namespace velsker
