#include "online/PlainUrlCodec.h"
#include "ports/curl/CurlLibrary.h"
#include "ports/curl/CurlUrlCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace velsker {
namespace {

// The addresses the program builds pass both codecs alike; what would
// need the URL parser's encoding, the plain codec refuses.
struct AddressCase {
    const char* address;
    const char* canonical;
    bool plainRefuses = false;
};

const AddressCase AddressCases[] = {
    {"http://127.0.0.1:8073/redirect.asp?gameid=73&button=new_user",
        "http://127.0.0.1:8073/redirect.asp?gameid=73&button=new_user"},
    {"https://www.example.org/getpass.asp?mail=me%26you%40z.de",
        "https://www.example.org/getpass.asp?mail=me%26you%40z.de"},
    {"http://host/user/default.asp?computerid=D4C3B2A1-F6E5&loginname=%E4~x",
        "http://host/user/default.asp?computerid=D4C3B2A1-F6E5&loginname=%E4~x"},
    {"http://127.0.0.1:8073/a b?x=1", "http://127.0.0.1:8073/a%20b?x=1", true},
    {"http://host/p?x=\xc3\xa4", "http://host/p?x=%c3%a4", true},
    {"not an address", ""},
    {"javascript:alert(1)", ""},
    {"", ""},
};

struct ValueCase {
    std::string text;
    const char* encoded;
};

const ValueCase ValueCases[] = {
    {"me&you#x y@z.de", "me%26you%23x%20y%40z.de"},
    {"\xe4", "%E4"},
    {"a-b.c_d~e09AZ", "a-b.c_d~e09AZ"},
    {"/?=+%", "%2F%3F%3D%2B%25"},
    {std::string("\0\x7f", 2), "%00%7F"},
    {"", ""},
};

void expectCodec(const UrlCodec& codec, bool plain)
{
    for (const ValueCase& c : ValueCases) {
        EXPECT_EQ(codec.queryValue(c.text), c.encoded) << c.text;
    }
    for (const AddressCase& c : AddressCases) {
        EXPECT_EQ(codec.canonical(c.address), plain && c.plainRefuses ? "" : c.canonical) << c.address;
    }
}

TEST(UrlCodecTest, PlainCodecTakesOnlyPlainWebAddresses)
{
    expectCodec(PlainUrlCodec(), true);
}

TEST(UrlCodecTest, CurlCodecAgreesAndEncodesTheRest)
{
    ASSERT_TRUE(CurlLibrary::instance().loaded()) << CurlLibrary::instance().error();
    const PlainUrlCodec plain;
    expectCodec(CurlUrlCodec(plain), false);
}

} // namespace
} // namespace velsker
