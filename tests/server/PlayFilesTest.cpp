// The browser game's files at /play/, from a small web root of the test's
// own: their types and bodies, the names that must not reach outside it,
// validation with ETag, gzip, HEAD, the page's own policy, and the page
// that says the game is not built; a large file for slow, stalled and
// many clients, and the bytes kept once for all of them.

#include "ServiceFixture.h"
#include "ServiceProcess.h"

#include "GzipCache.h"
#include "KeptBytes.h"
#include "MimeTypes.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace velsker::service {
namespace {

// One answer as it came over the wire.
struct Reply {
    // Stays 0 when the bytes are no HTTP/1.1 answer or their header never ends, so a check for a
    // real status fails.
    int status = 0;
    // Names are kept as sent, so lookups depend on their case, and a repeated field leaves its
    // last value.
    std::map<std::string, std::string> headers;
    std::string body;
    bool has(const std::string& name) const { return headers.count(name) != 0; }
    // A missing field reads as empty instead of throwing, so a test goes on to its next check; use
    // has() to tell missing from empty.
    std::string operator[](const std::string& name) const { return has(name) ? headers.at(name) : std::string(); }
};

Reply parse(const std::string& bytes)
{
    Reply reply;
    const std::size_t end = bytes.find("\r\n\r\n");
    if (bytes.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
        return reply;
    }
    // "HTTP/1.1 " is nine characters long, so the code starts at index 9: "HTTP/1.1 304 Not
    // Modified" gives 304.
    reply.status = std::stoi(bytes.substr(9, 3));
    std::size_t line = bytes.find("\r\n") + 2;
    // The last field's line break is the start of the blank line found above, so next equals end
    // there and line moves to end + 2, which stops the loop.
    while (line < end) {
        const std::size_t next = bytes.find("\r\n", line);
        const std::string field = bytes.substr(line, next - line);
        const std::size_t colon = field.find(':');
        // The value starts two past the colon, which counts on the service writing one space after
        // it.
        reply.headers[field.substr(0, colon)] = field.substr(colon + 2);
        line = next + 2;
    }
    // The rest is taken as it came: no transfer coding is undone and Content-Length is not
    // compared.
    reply.body = bytes.substr(end + 4);
    return reply;
}

std::string gunzip(const std::string& packed)
{
    z_stream stream{};
    // 15 is zlib's largest window, and adding 16 makes it expect a gzip header and trailer instead
    // of its own format.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    std::string out;
    char buffer[4096];
    // The cast is for zlib's non-const input pointer; inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    // Damaged data ends the loop with an error, and data cut short ends it with Z_BUF_ERROR once
    // no progress is possible, so it cannot spin; the check after it then fails.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is the part filled in this
        // round.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

void write(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the content is written
    // before a request can ask for it. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

const std::string Script = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "function frame" + std::to_string(i) + "() { return draw(" + std::to_string(i) + "); }\n";
    }
    return text;
}();
const std::string Manifest = "{\"name\":\"Velsker Vidurezar\",\"start_url\":\"./\",\"display\":\"standalone\"}\n";
const std::string Worker = "const Build = { version: \"0123456789abcdef\", files: {} };\n";
const std::string SoundFont("RIFF\x10\0\0\0sfbk", 12);
const std::string Module = std::string("\0asm\1\0\0\0", 8) + std::string(3000, '\x2a');

class PlayFilesTest : public ServiceTest {
protected:
    void adjust(ServiceSettings& settings) override
    {
        const std::filesystem::path web = folder / "web";
        write(web / "index.html", "<!DOCTYPE html><title>Velsker</title>\n");
        write(web / "velsker.js", Script);
        write(web / "velsker.wasm", Module);
        write(web / "style.css", "canvas{image-rendering:pixelated}\n");
        write(web / "TimGM6mb.sf2", SoundFont);
        write(web / "icon.png", "\x89PNG\r\n\x1a\n");
        write(web / "sub/levels.json", "{\"levels\":24}\n");
        write(web / "velsker.webmanifest", Manifest);
        write(web / "velsker-sw.js", Worker);
        write(web / "notes.xyz", "?");
        write(web / ".hidden", "secret");
        write(web / "a\\b", "backslash");
        write(folder / "outside.txt", "outside");
        std::filesystem::create_symlink(folder / "outside.txt", web / "out.txt");
        std::filesystem::create_symlink(web / "velsker.js", web / "alias.js");
        settings.webRoot = web.string();
    }

    // The target goes out unchanged, where an HTTP client might tidy up "..". Each of the fields
    // must bring its own line end. "Connection: close" lets the read end at once instead of
    // waiting out a quiet second.
    Reply fetch(const std::string& target, const std::string& fields = "", const std::string& method = "GET")
    {
        return parse(raw(method + " " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + fields + "\r\n"));
    }
};

TEST_F(PlayFilesTest, EachFileGoesWithItsType)
{
    struct Case {
        const char* target;
        const char* type;
        std::string body;
        const char* cacheControl;
    };
    const Case cases[] = {
        {"/play/", "text/html; charset=utf-8", "<!DOCTYPE html><title>Velsker</title>\n", "no-cache"},
        {"/play/index.html", "text/html; charset=utf-8", "<!DOCTYPE html><title>Velsker</title>\n", "no-cache"},
        {"/play/velsker.js", "text/javascript; charset=utf-8", Script, "no-cache"},
        {"/play/alias.js", "text/javascript; charset=utf-8", Script, "no-cache"},
        {"/play/velsker.wasm", "application/wasm", Module, "no-cache"},
        {"/play/style.css", "text/css; charset=utf-8", "canvas{image-rendering:pixelated}\n", "public, max-age=3600"},
        {"/play/TimGM6mb.sf2", "application/octet-stream", SoundFont, "public, max-age=3600"},
        {"/play/icon.png", "image/png", "\x89PNG\r\n\x1a\n", "public, max-age=3600"},
        {"/play/sub/levels.json", "application/json", "{\"levels\":24}\n", "public, max-age=3600"},
        // The browser compares the service worker's bytes on every visit to
        // find a new build: no cache may keep it.
        {"/play/velsker-sw.js", "text/javascript; charset=utf-8", Worker, "no-cache"},
        {"/play/velsker.webmanifest", "application/manifest+json", Manifest, "public, max-age=3600"},
        {"/play/notes.xyz", "application/octet-stream", "?", "public, max-age=3600"},
    };
    for (const Case& c : cases) {
        const Reply reply = fetch(c.target);
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_EQ(reply["Content-Type"], c.type) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
        EXPECT_EQ(reply["Cache-Control"], c.cacheControl) << c.target;
        EXPECT_FALSE(reply.has("Content-Encoding")) << c.target;
    }
    const Reply head = fetch("/play/velsker.wasm", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head["Content-Length"], std::to_string(Module.size()));
    EXPECT_EQ(head.body, "");
    const Reply bare = fetch("/play");
    EXPECT_EQ(bare.status, 301);
    EXPECT_EQ(bare["Location"], "/play/");
    EXPECT_EQ(MimeTypes::of("GAME.WASM").contentType, "application/wasm");
}

TEST_F(PlayFilesTest, NamesThatLeadOutOfTheRootAreNotFound)
{
    // Some of these would stay inside the root, such as sub/../index.html, but dot segments are
    // refused rather than resolved. A folder is not found either, with or without its slash, and
    // /playground merely begins with the same letters.
    const char* targets[] = {
        "/play/../scores.db",
        "/play/%2e%2e/scores.db",
        "/play/sub/../../scores.db",
        "/play/sub/../index.html",
        "/play/./index.html",
        "/play/.hidden",
        "/play/a\\b",
        "/play/a%5Cb",
        "/play/out.txt",
        "/play//etc/passwd",
        "/play/%2Fetc%2Fpasswd",
        "/play/index.html%00.png",
        "/play/sub",
        "/play/sub/",
        "/play/nothing.js",
        "/playground",
    };
    for (const char* target : targets) {
        const Reply reply = fetch(target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply["Content-Type"], "text/html; charset=utf-8") << target;
        // Each word marks content a target might reach: "SQLite" opens a database file, "root:" a
        // password file, and the others stand in the files made above. A 404 that still carried
        // such a body would fail here.
        for (const char* leaked : {"SQLite", "outside", "secret", "backslash", "root:", "Velsker</title>"}) {
            EXPECT_EQ(reply.body.find(leaked), std::string::npos) << target << " shows " << leaked;
        }
    }
}

TEST_F(PlayFilesTest, AMatchingETagIsAnswered304UntilTheFileChanges)
{
    const Reply first = fetch("/play/velsker.js");
    const std::string tag = first["ETag"];
    // The test stops here without a tag, since the comparisons below would mean nothing.
    ASSERT_FALSE(tag.empty());
    // The matching tag comes second, so the whole list has to be searched, not just its first
    // entry.
    const Reply again = fetch("/play/velsker.js", "If-None-Match: \"other\", " + tag + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(again["ETag"], tag);
    EXPECT_EQ(fetch("/play/velsker.js", "If-None-Match: \"other\"\r\n").status, 200);
    // The gzip form is another representation, with a tag of its own.
    const Reply packed = fetch("/play/velsker.js", "Accept-Encoding: gzip\r\n");
    EXPECT_NE(packed["ETag"], tag);
    // The client holds the plain form but would now be sent the gzip one, so the plain tag must
    // not earn a 304.
    EXPECT_EQ(fetch("/play/velsker.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + tag + "\r\n").status, 200);

    const std::filesystem::path script = folder / "web" / "velsker.js";
    write(script, "rebuilt();\n");
    // The rewrite may fall in the same clock tick as the first write; five seconds more make the
    // file's time differ for certain.
    std::filesystem::last_write_time(script, std::filesystem::last_write_time(script) + std::chrono::seconds(5));
    const Reply rebuilt = fetch("/play/velsker.js", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "rebuilt();\n");
    EXPECT_NE(rebuilt["ETag"], tag);
    // The kept gzip form of the old file is not served for the new one.
    EXPECT_EQ(gunzip(fetch("/play/velsker.js", "Accept-Encoding: gzip\r\n").body), "rebuilt();\n");
}

TEST_F(PlayFilesTest, CompressibleFilesComeGzippedWhenTheClientTakesIt)
{
    struct Case {
        const char* target;
        const char* acceptEncoding;
        bool gzipped;
    };
    const Case cases[] = {
        {"/play/velsker.js", "gzip, deflate, br", true},
        {"/play/velsker.wasm", "br;q=1.0, GZIP;q=0.5", true},
        {"/play/", "*", true},
        {"/play/velsker.js", "gzip;q=0", false},
        {"/play/velsker.js", "GZIP;Q=0.000", false},
        {"/play/velsker.js", "gzip;q=0, *", false},
        {"/play/velsker.js", "*;q=0", false},
        {"/play/velsker.js", "identity, *;q=0", false},
        {"/play/velsker.js", "*;q=0, x-gzip;q=0.001", true},
        {"/play/velsker.js", "identity, *;q=0.5", true},
        {"/play/velsker.js", "identity", false},
        {"/play/icon.png", "gzip", false},
        {"/play/TimGM6mb.sf2", "gzip", false},
    };
    for (const Case& c : cases) {
        const std::string plain = fetch(c.target).body;
        const Reply reply = fetch(c.target, std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n");
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_EQ(reply.has("Content-Encoding"), c.gzipped) << c.target << " " << c.acceptEncoding;
        EXPECT_EQ(c.gzipped ? gunzip(reply.body) : reply.body, plain) << c.target << " " << c.acceptEncoding;
        if (c.gzipped) {
            EXPECT_EQ(reply["Content-Encoding"], "gzip");
            EXPECT_EQ(reply["Vary"], "Accept-Encoding");
        }
    }
    EXPECT_LT(fetch("/play/velsker.js", "Accept-Encoding: gzip\r\n").body.size(), Script.size() / 4);
    // A NAME.gz the build left beside the file is sent as it is.
    const std::optional<std::string> stored = GzipCache::gzip("stored beside");
    ASSERT_TRUE(stored);
    write(folder / "web" / "style.css.gz", *stored);
    EXPECT_EQ(gunzip(fetch("/play/style.css", "Accept-Encoding: gzip\r\n").body), "stored beside");
}

TEST_F(PlayFilesTest, AHeadAnswersWithWhatIsKnownWithoutReadingTheFile)
{
    // The gzip form not made yet: its headers, and no length, rather than
    // compress the file for a HEAD.
    const Reply before = fetch("/play/velsker.js", "Accept-Encoding: gzip\r\n", "HEAD");
    EXPECT_EQ(before.status, 200);
    EXPECT_EQ(before["Content-Encoding"], "gzip");
    EXPECT_FALSE(before.has("Content-Length"));
    EXPECT_EQ(before.body, "");
    const Reply packed = fetch("/play/velsker.js", "Accept-Encoding: gzip\r\n");
    const Reply after = fetch("/play/velsker.js", "Accept-Encoding: gzip\r\n", "HEAD");
    EXPECT_EQ(after["Content-Length"], std::to_string(packed.body.size()));
    EXPECT_EQ(after["ETag"], packed["ETag"]);
    EXPECT_EQ(before["ETag"], packed["ETag"]);
    const Reply plain = fetch("/play/velsker.js", "", "HEAD");
    EXPECT_EQ(plain["Content-Length"], std::to_string(Script.size()));
    EXPECT_FALSE(plain.has("Content-Encoding"));
    EXPECT_EQ(plain.body, "");
}

TEST_F(PlayFilesTest, ThePlayPolicyIsOnThePlayAnswersAlone)
{
    for (const char* target : {"/play", "/play/", "/play/velsker.wasm", "/play/nothing.js", "/play/velsker-sw.js"}) {
        const Reply reply = fetch(target);
        // Under default-src 'none' the page's service worker and its
        // manifest need sources of their own.
        for (const char* source : {"'wasm-unsafe-eval'", "frame-ancestors 'none'", "worker-src 'self'",
                 "manifest-src 'self'", "connect-src 'self'"}) {
            EXPECT_NE(reply["Content-Security-Policy"].find(source), std::string::npos) << target << ": " << source;
        }
        EXPECT_EQ(reply["X-Content-Type-Options"], "nosniff") << target;
    }
    for (const char* target : {"/highscores.asp", "/dll/", "/playground"}) {
        const Reply reply = fetch(target);
        EXPECT_EQ(
            reply["Content-Security-Policy"], "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'")
            << target;
        EXPECT_EQ(reply["X-Content-Type-Options"], "nosniff") << target;
    }
}

class UnbuiltPlayTest : public PlayFilesTest {
protected:
    // The base class's adjust is not called, so no web files are written and the root names a
    // folder that does not exist.
    void adjust(ServiceSettings& settings) override { settings.webRoot = (folder / "no-such-folder").string(); }
};

TEST_F(UnbuiltPlayTest, TheGameThatIsNotBuiltGetsAPageThatSaysHow)
{
    // A file below the page gets the same explanation as the page itself.
    for (const char* target : {"/play/", "/play/velsker.wasm"}) {
        const Reply reply = fetch(target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_NE(reply.body.find("The browser game is not built here"), std::string::npos) << target;
        EXPECT_NE(reply.body.find("scripts/build-web"), std::string::npos) << target;
    }
    EXPECT_NE(fetch("/play/", "Accept-Language: de\r\n").body.find("nicht gebaut"), std::string::npos);
    // Every page links to the game, in the page's language.
    EXPECT_NE(get("/dll/", "en").second.find("<a href=\"/play/\">Play in the browser</a>"), std::string::npos);
    EXPECT_NE(
        get("/competition.asp", "de").second.find("<a href=\"/play/\">Im Browser spielen</a>"), std::string::npos);
}

class SlowReaderTest : public ServiceTest {
protected:
    static constexpr std::size_t FileBytes = 10 * 1024 * 1024;
    void adjust(ServiceSettings& settings) override
    {
        write(folder / "web" / "index.html", "<!DOCTYPE html>\n");
        // The sound font type is not packed, so all 10 MiB cross the wire and the body's size can
        // be compared directly.
        write(folder / "web" / "big.sf2", std::string(FileBytes, 's'));
        settings.webRoot = (folder / "web").string();
        // One second is less than the reader below needs, so a deadline over the whole answer
        // would cut it off.
        settings.writeTimeoutSeconds = 1;
    }
};

TEST_F(SlowReaderTest, ALargeFileReachesASlowButSteadyReader)
{
    // A small receive window and about 3 MB/s: the answer, larger than the
    // socket buffers on both sides, takes seconds to be taken, past the
    // one-second write deadline of small ones.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connecting, because TCP settles its window scaling in the handshake.
    const int window = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(service->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /play/big.sf2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string reply;
    std::vector<char> buffer(64 * 1024);
    // Zero means the service closed and a negative value an error; both end the loop, and an
    // answer cut short shows in the body's size.
    for (ssize_t got; (got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
        reply.append(buffer.data(), static_cast<std::size_t>(got));
        // At most 64 KiB every 20 ms: 10 MiB take at least 160 rounds, or 3.2 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
    const Reply answer = parse(reply);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body.size(), FileBytes);
}

TEST_F(SlowReaderTest, AReaderThatStopsIsLetGoAfterTheWriteDeadline)
{
    // It takes the start of the answer, then reads nothing for longer than
    // the one-second write deadline: the connection is cut, long before
    // the 160 s the file's size would give a steady reader.
    LoopbackConnection connection(service->port(), nullptr, 64 * 1024);
    ASSERT_TRUE(connection.send("GET /play/big.sf2 HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::string reply = connection.readAtMost(256 * 1024);
    ASSERT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    reply += connection.read(std::chrono::milliseconds(2000));
    EXPECT_TRUE(connection.closed());
    EXPECT_LT(reply.size(), FileBytes);
}

// The program itself serving a large file to clients that hold its answer
// or ask for it again and again: what it holds must not grow with them.
class LargeFileTest : public ::testing::Test {
protected:
    static constexpr std::size_t FileBytes = 8 * 1024 * 1024;

    void SetUp() override
    {
        folder = std::filesystem::path(::testing::TempDir()) / ("velsker-large-file-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        write(folder / "web" / "index.html", "<!DOCTYPE html>\n");
        write(folder / "web" / "big.sf2", std::string(FileBytes, 'b'));
        // Every client comes from 127.0.0.1: no bound per address.
        service.emplace(std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", (folder / "scores.db").string(),
            "--access-log", (folder / "access.log").string(), "--web-root", (folder / "web").string(),
            "--max-connections-per-address", "0"});
        ASSERT_NE(service->port(), 0) << service->output();
    }
    void TearDown() override
    {
        service.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::optional<ServiceProcess> service;
};

TEST_F(LargeFileTest, ClientsThatHoldTheAnswerOrAskWithHeadShareOneCopy)
{
    const std::string get = "GET /play/big.sf2 HTTP/1.1\r\nHost: x\r\n\r\n";
    {
        LoopbackConnection once(service->port());
        once.send("GET /play/big.sf2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        ASSERT_EQ(parse(once.read()).body.size(), FileBytes);
    }
    // The file is in memory now, once: the figure to stay near.
    const std::size_t before = service->memory().peak;
    // Clients that take the answer's start and then read no more.
    std::vector<std::unique_ptr<LoopbackConnection>> holding;
    for (int i = 0; i < 64; ++i) {
        holding.push_back(std::make_unique<LoopbackConnection>(service->port(), nullptr, 16 * 1024));
        ASSERT_TRUE(holding.back()->send(get));
    }
    for (const auto& connection : holding) {
        EXPECT_EQ(connection->readAtMost(12), "HTTP/1.1 200");
    }
    // HEAD after HEAD on 32 connections at once, 20 on each.
    std::string heads;
    for (int i = 0; i < 20; ++i) {
        heads +=
            "HEAD /play/big.sf2 HTTP/1.1\r\nHost: x\r\n" + std::string(i == 19 ? "Connection: close\r\n" : "") + "\r\n";
    }
    std::vector<std::unique_ptr<LoopbackConnection>> asking;
    for (int i = 0; i < 32; ++i) {
        asking.push_back(std::make_unique<LoopbackConnection>(service->port()));
        ASSERT_TRUE(asking.back()->send(heads));
    }
    const std::string length = "Content-Length: " + std::to_string(FileBytes) + "\r\n";
    for (const auto& connection : asking) {
        const std::string replies = connection->read();
        std::size_t answered = 0;
        for (std::size_t at = replies.find(length); at != std::string::npos; at = replies.find(length, at + 1)) {
            ++answered;
        }
        EXPECT_EQ(answered, 20u);
    }
    // A copy for each answer would be 64 files for those that hold it, and
    // one for each HEAD being answered.
    const std::size_t grown = service->memory().peak - before;
    EXPECT_LT(grown, 24u << 20) << grown / 1024 << " KiB more at the peak";
}

TEST(GzipCache, KeepsEachFileOnceWithinItsBound)
{
    GzipCache cache(3000);
    std::string noise;
    for (int i = 0; i < 5000; ++i) {
        noise += static_cast<char>((i * 7919) % 251);
    }
    const auto first = cache.compressed("/a", "1", [&] { return std::optional(noise); });
    ASSERT_TRUE(first);
    EXPECT_EQ(gunzip(*first), noise);
    // Asked again with the same stamp: the kept one, not made again.
    EXPECT_EQ(cache.compressed("/a", "1", [&] { return std::optional(noise); }), first);
    // Another stamp: made anew from the new content, the old one dropped.
    const auto changed = cache.compressed("/a", "2", [] { return std::optional<std::string>("changed"); });
    EXPECT_EQ(gunzip(*changed), "changed");
    EXPECT_LE(cache.size(), 3000u);
    for (const char* path : {"/b", "/c", "/d", "/e"}) {
        ASSERT_TRUE(cache.compressed(path, "1", [&] { return std::optional(noise.substr(0, 1500)); }));
        EXPECT_LE(cache.size(), 3000u) << path;
    }
    // One larger than the bound is made but not kept.
    std::string big;
    for (int i = 0; i < 20000; ++i) {
        big += static_cast<char>((i * 104729) % 253);
    }
    EXPECT_EQ(gunzip(*cache.compressed("/big", "1", [&] { return std::optional(big); })), big);
    EXPECT_LE(cache.size(), 3000u);
}

TEST(KeptBytes, BytesAreMadeOnceAndHeldOnceWhileAnAnswerHoldsThem)
{
    KeptBytes kept(1000);
    std::atomic<int> made{0};
    const auto make = [&made](std::size_t size) {
        return [&made, size] {
            ++made;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::optional(std::string(size, 'x'));
        };
    };
    // Many first requests at once: made once, one copy for all.
    std::vector<std::shared_ptr<const std::string>> held(8);
    std::vector<std::thread> threads;
    for (auto& bytes : held) {
        threads.emplace_back([&] { bytes = kept.made("/big", "1", make(5000)); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(made, 1);
    for (const auto& bytes : held) {
        EXPECT_EQ(bytes, held[0]);
    }
    // Past the bound, yet held by answers: still the one copy.
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.find("/big", "1"), held[0]);
    // A changed file is made anew; the answers keep the old bytes.
    const auto changed = kept.made("/big", "2", make(10));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(*changed, std::string(10, 'x'));
    EXPECT_EQ(held[0]->size(), 5000u);
    EXPECT_EQ(kept.find("/big", "1"), nullptr);
    // Once no answer holds them, bytes past the bound are gone.
    held.clear();
    kept.made("/other", "1", make(5000)).reset();
    EXPECT_EQ(kept.find("/other", "1"), nullptr);
    // Within the bound they stay, the least recently used going first.
    kept.made("/a", "1", make(600)).reset();
    kept.made("/b", "1", make(300)).reset();
    EXPECT_NE(kept.find("/a", "1"), nullptr);
    kept.made("/c", "1", make(300)).reset();
    EXPECT_EQ(kept.find("/b", "1"), nullptr);
    EXPECT_NE(kept.find("/a", "1"), nullptr);
    EXPECT_NE(kept.find("/c", "1"), nullptr);
    EXPECT_LE(kept.size(), 1000u);
}

} // namespace
} // namespace velsker::service
