#include "shell/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace velsker {
namespace {

// The commas go between members at every depth, never after a key, and an
// empty container stays empty.
TEST(JsonWriterTest, PutsCommasOnlyBetweenMembers)
{
    std::string out;
    JsonWriter json(out);
    json.beginObject();
    json.key("a").value(std::int64_t{-1});
    json.key("empty").beginArray();
    json.endArray();
    json.key("list").beginArray();
    json.beginObject();
    json.key("x").value(1.5f);
    json.key("on").value(true);
    json.endObject();
    json.beginObject();
    json.endObject();
    json.null();
    json.value(std::string_view("q\"\x01"));
    json.endArray();
    json.key("none").null();
    json.endObject();
    EXPECT_EQ(out, R"({"a":-1,"empty":[],"list":[{"x":1.5,"on":true},{},null,"q\"\u0001"],"none":null})");
}

} // namespace
} // namespace velsker
