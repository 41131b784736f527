/*
 * Turns the state of the running game, plus one iteration's record, into a line of JSON.
 * StateLog::line walks the scene, counters, bartender, guests and glasses and appends each to a
 * single string through JsonObject, whose constructor and destructor write the braces. Nested
 * objects share that string, so their lifetimes shape the text: an inner one must end before the
 * outer one gets its next field. number() and quoted() give values a form that JSON accepts.
 */
#include "shell/StateLog.h"

#include "game/Bartender.h"
#include "game/GameGlobals.h"
#include "game/Glass.h"
#include "game/Guest.h"
#include "shell/Program.h"
#include "shell/ShortestFloat.h"

#include <charconv>
#include <cmath>

namespace velsker {

namespace {

// Writes one JSON object into a string it doesn't own, opening it on construction and closing it
// on destruction. Copying is barred because a copy would write a second closing brace.
class JsonObject {
public:
    explicit JsonObject(std::string& out)
        : out_(out)
    {
        out_ += '{';
    }
    ~JsonObject() { out_ += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // Writes the comma, name and colon and returns the string, to which the caller must append
    // exactly one value before the next field. The name isn't escaped, so it has to be plain text
    // like the literals used here.
    std::string& field(std::string_view name)
    {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }
    void put(std::string_view name, bool value) { field(name) += value ? "true" : "false"; }
    // Callers convert other integers to std::int64_t themselves: a 32-bit int would match the
    // bool, 64-bit and float overloads equally well and not compile.
    void put(std::string_view name, std::int64_t value) { field(name) += std::to_string(value); }
    void put(std::string_view name, float value) { field(name) += StateLog::number(value); }
    void putNull(std::string_view name) { field(name) += "null"; }

private:
    std::string& out_;
    bool first_ = true;
};

} // namespace

std::string StateLog::number(float value)
{
    // JSON has no infinity or NaN.
    if (!std::isfinite(value)) {
        return "null";
    }
#if defined(__cpp_lib_to_chars)
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so result.ptr marks the end.
    return std::string(buffer, result.ptr);
#else
    return ShortestFloat::text(value);
#endif
}

std::string StateLog::quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        // Unsigned, so that a byte from 0x80 up can't give a negative index into hex where char is
        // signed.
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

std::string StateLog::line(Program& program, const IterationRecord& record)
{
    // The game must exist by now, since it is dereferenced at once.
    BarGame& game = *program.game();
    const Scene* scene = game.currentScene();
    std::string out;
    {
        // The block ends o before the return, so that the last brace is in the text.
        JsonObject o(out);
        o.put("frame", std::int64_t{record.frame});
        o.put("clock", std::int64_t{record.clock});
        o.put("drawn", game.drewLastFrame());
        if (const char* name = game.sceneName()) {
            o.field("scene") += quoted(name);
        } else {
            o.putNull("scene");
        }
        if (scene) {
            o.put("busy", scene->busy);
            o.put("frameCounter", std::int64_t{scene->frameCounter});
        } else {
            // Without a scene the fields stay, as null, so each line has the same keys.
            o.putNull("busy");
            o.putNull("frameCounter");
        }
        o.put("level", std::int64_t{game.levelCounter.get()});
        o.put("score", std::int64_t{game.score()});
        o.put("warnings", std::int64_t{game.warningsLeft()});
        o.put("bestScore", std::int64_t{program.bestScore().get()});
        o.put("titleShowing", game.titleShowing);
        o.put("startRequested", game.startRequested);
        o.put("betweenGames", game.betweenGames);
        o.put("inPlay", game.inPlay);
        o.put("freeze", FreezeFlag != 0);
        // The bartender comes from a global pointer, unlike the guests and glasses, which the game
        // hands out; a null pointer is logged as null.
        if (const Bartender* b = TheBartender) {
            std::string& s = o.field("bartender");
            // bo closes its brace at the end of this branch, before o writes "guests".
            JsonObject bo(s);
            bo.put("lane", std::int64_t{b->lane});
            bo.put("frame", std::int64_t{b->frame()});
            bo.put("x", b->x());
            bo.put("y", b->y());
            bo.put("serving", b->serving);
            bo.put("serveStep", std::int64_t{b->serveStep});
            bo.put("pendingGlassLane", std::int64_t{b->pendingGlassLane});
            bo.put("lost", b->lost);
            bo.put("levelDone", b->levelDone);
        } else {
            o.putNull("bartender");
        }
        {
            std::string& s = o.field("guests");
            s += '[';
            // JsonObject sets commas between fields only, so the array keeps a flag of its own.
            bool first = true;
            for (const Guest* g : game.guests()) {
                if (!first) {
                    s += ',';
                }
                first = false;
                // Made after the comma and ended with each pass, so a guest's object is closed
                // before the next comma or the bracket.
                JsonObject go(s);
                go.put("index", std::int64_t{g->index});
                go.put("lane", std::int64_t{g->lane});
                go.put("x", g->x());
                go.put("y", g->y());
                go.put("frame", std::int64_t{g->frame()});
                go.put("drinking", g->drinking());
                go.put("atBarEnd", g->atBarEnd);
            }
            s += ']';
        }
        {
            std::string& s = o.field("glasses");
            s += '[';
            bool first = true;
            for (const Glass* g : game.glasses()) {
                if (!first) {
                    s += ',';
                }
                first = false;
                JsonObject go(s);
                go.put("lane", std::int64_t{g->lane});
                go.put("x", g->x());
                go.put("y", g->y());
                go.put("frame", std::int64_t{g->frame()});
                go.put("empty", g->empty);
                go.put("held", g->held);
                go.put("falling", g->falling);
                go.put("broken", g->broken);
                go.put("visible", g->visible);
            }
            s += ']';
        }
        o.put("gamePlayTime", std::int64_t{program.shell().gamePlayTime});
        o.put("runPlayTime", std::int64_t{program.shell().runPlayTime});
        o.put("command", std::int64_t{program.lastCommand()});
        {
            std::string& s = o.field("dialogs");
            s += '[';
            for (std::size_t i = 0; i < record.dialogs.size(); ++i) {
                if (i) {
                    s += ',';
                }
                s += quoted(record.dialogs[i]);
            }
            s += ']';
        }
        {
            std::string& s = o.field("sounds");
            s += '[';
            for (std::size_t i = 0; i < record.sounds.size(); ++i) {
                if (i) {
                    s += ',';
                }
                // Sound ids go in as numbers without quotes: 3 and 7 give [3,7].
                s += std::to_string(record.sounds[i]);
            }
            s += ']';
        }
        {
            std::string& s = o.field("links");
            s += '[';
            for (std::size_t i = 0; i < record.links.size(); ++i) {
                if (i) {
                    s += ',';
                }
                s += quoted(record.links[i]);
            }
            s += ']';
        }
    }
    return out;
}

} // namespace velsker
