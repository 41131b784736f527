// The score service under hostile clients, on loopback (bench/service_hostile.sh):
//
//   bench_service_hostile flood PORT PID CLIENTS SECONDS
//     CLIENTS connections each send a request whose header lines never end,
//     as fast as the service takes them, for SECONDS, while the resident
//     memory of the service (process PID) is sampled every 100 ms. Prints one
//     table row; exits 1 when the peak reaches 64 MB or a client is not cut
//     off (answered or closed) within 1 MiB sent.
//
//   bench_service_hostile slow PORT BODY_FILE
//     Holds 200 idle and 16 trickling connections open and, meanwhile, times
//     200 GET /ping on fresh connections and 100 genuine reports (the body in
//     BODY_FILE) to /r0005.asp; then how long the held connections stay open.
//     Prints table rows; exits 1 when a p99 is over 100 ms, a request failed,
//     or a held connection stayed open for more than 15 s.
//
//   bench_service_hostile nonreading PORT PID CLIENTS TARGET SECONDS
//     CLIENTS connections each send GET TARGET (the largest file) and read
//     nothing of the answer, for SECONDS, while the service's memory is
//     sampled. Prints one row; exits 1 when the peak reaches 100 MB or a
//     client was not let go (reset) by the service within SECONDS.
//
//   bench_service_hostile headflood PORT PID CLIENTS TARGET SECONDS
//     GET /ping answers a second on 8 keep-alive connections alone for 2 s,
//     then again for SECONDS while CLIENTS keep-alive connections send HEAD
//     TARGET one after the other as fast as they are answered. Prints one
//     row; exits 1 when the service's peak reaches 100 MB.
//
//   bench_service_hostile fill PORT CONNECTIONS SECONDS
//     CONNECTIONS idle connections from 127.0.0.2, each opened again as soon
//     as the service closes it, and meanwhile a GET /ping from 127.0.0.1 on a
//     fresh connection every 20 ms for SECONDS (a probe not answered within
//     2 s counts as failed, slower than any answer). Prints one row; exits 1
//     when the probes' p99 is over 100 ms.
//
//   bench_service_hostile burst PORT BODY_DIR COUNT
//     COUNT members' first reports (BODY_DIR/burst-K.body) sent at once, each
//     on a connection of its own, while GET /ping is timed on fresh
//     connections every 10 ms. Exits 1 unless every report is answered 0
//     within 2 s and the /ping p99 is at most 100 ms.
//
//   bench_service_hostile lockout PORT BODY_DIR
//     The ways a member could be locked out by others, from source addresses
//     of 127.0.0.0/8 (see lockout() below). Exits 1 when a member's genuine
//     report is not answered 0, or not within 2 s during the flood.
//
// All exit 2 on a usage error or when something they need is missing. The
// flood stops a client after 256 MiB and the whole run once the service's
// memory passes 3 GB, so that a service without limits cannot take the
// machine's memory.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double MemoryGoalMb = 64;
constexpr std::uint64_t CutOffGoalBytes = 1 << 20;
constexpr std::uint64_t ClientCapBytes = std::uint64_t{256} << 20;
constexpr double MemoryCapMb = 3 * 1024;
constexpr int IdleConnections = 200;
constexpr int TricklingConnections = 16;
constexpr int Pings = 200;
constexpr int Reports = 100;
constexpr double RequestTimeoutSeconds = 60;
constexpr double MeasurementBudgetSeconds = 90;
constexpr double TrickleEverySeconds = 3;
constexpr double HeldWatchSeconds = 30;
constexpr double ConnectWaitSeconds = 15;
constexpr double HeldGoalSeconds = 15;
constexpr double LatencyGoalMs = 100;
constexpr double BurstGoalMs = 2000;
constexpr int FloodGuesses = 200;
// The large file's rows: the service's peak under 100 MB however many
// clients take the file.
constexpr double LargeFileMemoryGoalMb = 100;
constexpr int PingConnections = 8;
constexpr double PingAloneSeconds = 2;
// The address that fills its connections, and the probes from another.
constexpr const char* AttackerAddress = "127.0.0.2";
constexpr double FillSettleSeconds = 2;
constexpr int ProbeEveryMs = 20;
constexpr double ProbeTimeoutSeconds = 2;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A non-blocking socket connecting to 127.0.0.1:PORT, from the loopback
// address SOURCE when one is given (any other address of 127/8 is a client
// of its own to the service); -1 when it cannot.
int connectTo(int port, const char* source = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (source != nullptr) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (::inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) < 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// VmRSS and VmHWM of a process in MB; negative when it cannot be read.
struct Memory {
    double rssMb = -1;
    double hwmMb = -1;
};

Memory memoryOf(int pid)
{
    Memory memory;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    double kb = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> kb) {
            memory.rssMb = kb / 1024;
        } else if (key == "VmHWM:" && status >> kb) {
            memory.hwmMb = kb / 1024;
        }
    }
    return memory;
}

// One flooding connection: what it sent and how the service stopped it.
struct FloodClient {
    int fd = -1;
    std::string chunk;
    std::size_t offset = 0;
    std::uint32_t nextLine = 0;
    std::uint64_t sent = 0;
    std::string answer; // the first bytes the service sent back
    const char* end = nullptr; // "answered", "closed", "reset", "capped"; null while sending
    double endSeconds = 0;

    // The next header lines, each with a name of its own.
    void refill()
    {
        chunk.clear();
        char line[96];
        for (int i = 0; i < 256; ++i) {
            const int n = std::snprintf(line, sizeof line, "X-Flood-%08u: %s\r\n", nextLine++,
                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
            chunk.append(line, static_cast<std::size_t>(n));
        }
        offset = 0;
    }
};

void finish(FloodClient& client, const char* how, Clock::time_point start)
{
    client.end = how;
    client.endSeconds = secondsSince(start);
    ::close(client.fd);
    client.fd = -1;
}

// Sends what the socket takes now, a bounded amount per turn so that every
// client gets its turns.
void sendFlood(FloodClient& client, Clock::time_point start)
{
    for (int turn = 0; turn < 16 && !client.end; ++turn) {
        const ssize_t n =
            ::send(client.fd, client.chunk.data() + client.offset, client.chunk.size() - client.offset, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) {
                finish(client, errno == EPIPE || errno == ECONNRESET ? "reset" : "closed", start);
            }
            return;
        }
        client.sent += static_cast<std::uint64_t>(n);
        client.offset += static_cast<std::size_t>(n);
        if (client.offset == client.chunk.size()) {
            client.refill();
        }
        if (client.sent >= ClientCapBytes) {
            finish(client, "capped", start);
        }
    }
}

void readAnswer(FloodClient& client, Clock::time_point start)
{
    char buffer[512];
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        client.answer.assign(buffer, static_cast<std::size_t>(n));
        finish(client, "answered", start);
    } else if (n == 0) {
        finish(client, "closed", start);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        finish(client, "reset", start);
    }
}

int flood(int port, int pid, int clients, double seconds)
{
    if (memoryOf(pid).rssMb < 0) {
        std::fprintf(stderr, "bench_service_hostile: cannot read /proc/%d/status\n", pid);
        return 2;
    }
    const Clock::time_point start = Clock::now();
    std::vector<FloodClient> flooders(static_cast<std::size_t>(clients));
    for (FloodClient& client : flooders) {
        client.fd = connectTo(port);
        if (client.fd < 0) {
            std::fprintf(stderr, "bench_service_hostile: cannot connect to port %d\n", port);
            return 2;
        }
        // A small send buffer of fixed size, so that what the client counts
        // as sent is close to what reached the service.
        const int sendBuffer = 64 * 1024;
        ::setsockopt(client.fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        client.chunk = "GET /ping HTTP/1.1\r\nHost: x\r\n";
    }
    double peakMb = 0;
    bool memoryCapped = false;
    Clock::time_point nextSample = start;
    std::vector<pollfd> polled;
    std::vector<FloodClient*> owners;
    while (secondsSince(start) < seconds && !memoryCapped) {
        if (Clock::now() >= nextSample) {
            peakMb = std::max(peakMb, memoryOf(pid).rssMb);
            memoryCapped = peakMb > MemoryCapMb;
            nextSample += std::chrono::milliseconds(100);
        }
        polled.clear();
        owners.clear();
        for (FloodClient& client : flooders) {
            if (!client.end) {
                polled.push_back({client.fd, POLLIN | POLLOUT, 0});
                owners.push_back(&client);
            }
        }
        if (polled.empty()) {
            break;
        }
        ::poll(polled.data(), polled.size(), 20);
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].revents & (POLLIN | POLLERR | POLLHUP)) {
                readAnswer(*owners[i], start);
            } else if (polled[i].revents & POLLOUT) {
                sendFlood(*owners[i], start);
            }
        }
    }
    const double floodSeconds = secondsSince(start);
    for (FloodClient& client : flooders) {
        if (!client.end) {
            ::close(client.fd);
        }
    }
    // Two seconds for the service to give back what the clients made it take.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peakMb = std::max(peakMb, memoryOf(pid).rssMb);
    }
    const Memory after = memoryOf(pid);

    int cutOff = 0;
    std::uint64_t mostBytes = 0;
    std::uint64_t mostSent = 0;
    double latestSeconds = 0;
    std::map<std::string, int> ends;
    for (const FloodClient& client : flooders) {
        mostSent = std::max(mostSent, client.sent);
        std::string how = client.end ? client.end : "still open";
        if (client.end && how != "capped") {
            ++cutOff;
            mostBytes = std::max(mostBytes, client.sent);
            latestSeconds = std::max(latestSeconds, client.endSeconds);
            if (how == "answered") {
                how = client.answer.substr(0, client.answer.find("\r\n"));
            }
        }
        ++ends[how];
    }
    // A service that died has closed every connection, but cut nobody off.
    const bool alive = after.rssMb >= 0;
    const bool met =
        alive && peakMb < MemoryGoalMb && cutOff == clients && mostBytes <= CutOffGoalBytes && !memoryCapped;
    // The bytes and time of the cut-offs mean nothing when there was none.
    char atCut[32] = "-";
    char lastCut[32] = "-";
    if (cutOff > 0) {
        std::snprintf(atCut, sizeof atCut, "%.2f", static_cast<double>(mostBytes) / 1048576.0);
        std::snprintf(lastCut, sizeof lastCut, "%.2f", latestSeconds);
    }
    std::printf("%7d %7.1f %9.1f %8.1f %9.1f %9d %12s %9s %12.1f  %s\n", clients, floodSeconds, peakMb, after.hwmMb,
        after.rssMb, cutOff, atCut, lastCut, static_cast<double>(mostSent) / 1048576.0, met ? "met" : "missed");
    for (const auto& [how, count] : ends) {
        std::printf("          %4d x %s\n", count, how.c_str());
    }
    if (!alive) {
        std::printf("          the service (process %d) is gone\n", pid);
    }
    if (memoryCapped) {
        std::printf("          the flood was stopped when the service passed %.0f MB\n", MemoryCapMb);
    }
    return met ? 0 : 1;
}

// One request on a fresh connection, read up to the end of its body.
struct Reply {
    bool done = false; // a whole answer came
    bool timedOut = false;
    int status = 0;
    std::string body;
    double ms = 0;
};

Reply exchange(int port, const std::string& request, double timeoutSeconds, const char* source = nullptr)
{
    Reply reply;
    const Clock::time_point start = Clock::now();
    const auto remainingMs = [&] {
        return static_cast<int>(std::max(0.0, (timeoutSeconds - secondsSince(start)) * 1000));
    };
    const int fd = connectTo(port, source);
    if (fd < 0) {
        return reply;
    }
    std::size_t offset = 0;
    std::string answer;
    std::size_t headerEnd = std::string::npos;
    std::size_t length = std::string::npos;
    while (!reply.done) {
        pollfd polled{fd, static_cast<short>(offset < request.size() ? POLLOUT : POLLIN), 0};
        if (::poll(&polled, 1, remainingMs()) <= 0) {
            reply.timedOut = remainingMs() == 0;
            break;
        }
        if (offset < request.size()) {
            const ssize_t n = ::send(fd, request.data() + offset, request.size() - offset, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN) {
                break;
            }
            offset += n > 0 ? static_cast<std::size_t>(n) : 0;
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            reply.done = n == 0 && headerEnd != std::string::npos && length == std::string::npos;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = answer.find("\r\n\r\n")) != std::string::npos) {
            std::sscanf(answer.c_str(), "HTTP/%*s %d", &reply.status);
            std::string head = answer.substr(0, headerEnd);
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::size_t field = head.find("\r\ncontent-length:");
            if (field != std::string::npos) {
                length = std::strtoul(head.c_str() + field + 17, nullptr, 10);
            }
        }
        reply.done =
            headerEnd != std::string::npos && length != std::string::npos && answer.size() >= headerEnd + 4 + length;
    }
    ::close(fd);
    if (headerEnd != std::string::npos) {
        reply.body = answer.substr(headerEnd + 4);
    }
    reply.ms = secondsSince(start) * 1000;
    return reply;
}

// Nearest-rank percentile of sorted figures.
double percentile(const std::vector<double>& sorted, double p)
{
    const std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

// COUNT requests one after the other within the budget; prints their row.
bool timeRequests(const char* label, int port, const std::string& request, int count, bool (*right)(const Reply&))
{
    const Clock::time_point start = Clock::now();
    std::vector<double> ms;
    int timeouts = 0;
    int wrong = 0;
    int sent = 0;
    int unfinished = 0; // cut short by the budget, not by the time-out
    for (; sent < count && secondsSince(start) < MeasurementBudgetSeconds; ++sent) {
        const double timeout = std::min(RequestTimeoutSeconds, MeasurementBudgetSeconds - secondsSince(start));
        const Reply reply = exchange(port, request, timeout);
        if (reply.timedOut) {
            ++(timeout < RequestTimeoutSeconds ? unfinished : timeouts);
        } else if (!reply.done || !right(reply)) {
            ++wrong;
        } else {
            ms.push_back(reply.ms);
        }
    }
    std::sort(ms.begin(), ms.end());
    const bool met = static_cast<int>(ms.size()) == count && percentile(ms, 0.99) <= LatencyGoalMs;
    std::printf("%-28s %4zu/%-4d %9d %6d", label, ms.size(), count, timeouts, wrong);
    if (ms.empty()) {
        std::printf(" %9s %9s %9s", "-", "-", "-");
    } else {
        std::printf(" %9.2f %9.2f %9.2f", percentile(ms, 0.5), percentile(ms, 0.99), ms.back());
    }
    std::printf("  %s\n", met ? "met" : "missed");
    if (sent < count || unfinished > 0) {
        std::printf("%-28s stopped after %.0f s: %d not sent, %d unfinished\n", "", MeasurementBudgetSeconds,
            count - sent, unfinished);
    }
    return met;
}

// The connections held open during the measurements, watched from a thread
// of their own: the trickling ones get a byte of their request every 3 s.
class HeldConnections {
public:
    HeldConnections(int port)
    {
        for (int i = 0; i < IdleConnections + TricklingConnections; ++i) {
            const int fd = connectTo(port);
            // A socket that could not even connect counts as closed at once.
            held_.push_back({fd, 0, fd < 0 ? 0.0 : -1.0});
        }
        awaitConnected();
        watcher_ = std::thread([this] { watch(); });
    }

    // How many of the held connections the service took, and when the last
    // was taken (or the wait for them given up).
    int connected() const { return connected_; }
    double connectedSeconds() const { return connectedSeconds_; }

    // Waits until every connection is closed or 30 s have passed since they
    // were opened, then prints the rows of the idle and the trickling ones.
    bool report()
    {
        measured_ = true;
        watcher_.join();
        const bool idle = reportRange("idle connections", 0, IdleConnections);
        const bool trickling = reportRange("trickling connections", IdleConnections, held_.size());
        return idle && trickling;
    }

private:
    struct Held {
        int fd;
        std::size_t sentBytes;
        double closedSeconds; // negative while open
    };

    // The service's queue of connections may be short: a connection it has
    // no room for is retried by the kernel a second or more later, so the
    // measurements wait until all are in, or for at most 15 s.
    void awaitConnected()
    {
        std::vector<pollfd> polled;
        std::vector<std::size_t> pending(held_.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            pending[i] = i;
        }
        while (secondsSince(start_) < ConnectWaitSeconds) {
            std::erase_if(pending, [this](std::size_t i) { return held_[i].closedSeconds >= 0; });
            polled.clear();
            for (const std::size_t i : pending) {
                polled.push_back({held_[i].fd, POLLOUT, 0});
            }
            if (polled.empty() || ::poll(polled.data(), polled.size(), 100) < 0) {
                break;
            }
            std::vector<std::size_t> still;
            for (std::size_t k = 0; k < polled.size(); ++k) {
                Held& held = held_[pending[k]];
                if (!polled[k].revents) {
                    still.push_back(pending[k]);
                    continue;
                }
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(held.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error == 0) {
                    ++connected_;
                } else {
                    held.closedSeconds = secondsSince(start_);
                    ::close(held.fd);
                }
            }
            pending.swap(still);
        }
        connectedSeconds_ = secondsSince(start_);
    }

    void watch()
    {
        // Long enough that no trickling request ends within the run.
        std::string request = "GET /ping HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        request.append(200, 's');
        request += "\r\n\r\n";
        std::vector<pollfd> polled;
        std::vector<std::size_t> watched; // the index in held_ of each polled socket
        Clock::time_point nextTrickle = start_;
        while (!(measured_ && secondsSince(start_) >= HeldWatchSeconds)) {
            const bool trickle = Clock::now() >= nextTrickle;
            if (trickle) {
                nextTrickle += std::chrono::milliseconds(static_cast<int>(TrickleEverySeconds * 1000));
            }
            polled.clear();
            watched.clear();
            for (std::size_t i = 0; i < held_.size(); ++i) {
                Held& held = held_[i];
                if (held.closedSeconds >= 0) {
                    continue;
                }
                if (trickle && i >= IdleConnections && held.sentBytes < request.size() &&
                    ::send(held.fd, request.data() + held.sentBytes, 1, MSG_NOSIGNAL) == 1) {
                    ++held.sentBytes;
                }
                polled.push_back({held.fd, POLLIN, 0});
                watched.push_back(i);
            }
            if (polled.empty()) {
                return;
            }
            ::poll(polled.data(), polled.size(), 100);
            for (std::size_t i = 0; i < polled.size(); ++i) {
                char buffer[512];
                const ssize_t n = polled[i].revents ? ::recv(polled[i].fd, buffer, sizeof buffer, 0) : 1;
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    Held& held = held_[watched[i]];
                    held.closedSeconds = secondsSince(start_);
                    ::close(held.fd);
                }
            }
        }
        for (Held& held : held_) {
            if (held.closedSeconds < 0) {
                ::close(held.fd);
            }
        }
    }

    bool reportRange(const char* label, std::size_t from, std::size_t to) const
    {
        int closed = 0;
        double latest = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (held_[i].closedSeconds >= 0) {
                ++closed;
                latest = std::max(latest, held_[i].closedSeconds);
            }
        }
        const int count = static_cast<int>(to - from);
        const bool met = closed == count && latest <= HeldGoalSeconds;
        std::printf("%-28s %4d/%-4d closed", label, closed, count);
        if (closed > 0) {
            std::printf(", the last after %.1f s", latest);
        }
        std::printf("; %d still open after %.0f s  %s\n", count - closed, secondsSince(start_), met ? "met" : "missed");
        return met;
    }

    const Clock::time_point start_ = Clock::now();
    std::vector<Held> held_;
    int connected_ = 0;
    double connectedSeconds_ = 0;
    std::atomic<bool> measured_{false};
    std::thread watcher_;
};

int slow(int port, const char* bodyFile)
{
    std::ifstream file(bodyFile, std::ios::binary);
    std::ostringstream body;
    body << file.rdbuf();
    if (!file || body.str().empty()) {
        std::fprintf(stderr, "bench_service_hostile: cannot read the report body from %s\n", bodyFile);
        return 2;
    }
    const std::string ping = "GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const std::string report = "POST /r0005.asp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: RuzaRiva\r\n"
                               "Content-Length: " +
        std::to_string(body.str().size()) + "\r\n\r\n" + body.str();
    if (!exchange(port, ping, 5).done) {
        std::fprintf(stderr, "bench_service_hostile: the service on port %d does not answer /ping\n", port);
        return 2;
    }
    std::printf("%-28s %9s %9s %6s %9s %9s %9s  %s\n", "held open: 200 idle, 16 slow", "done", "time-outs", "wrong",
        "p50 ms", "p99 ms", "max ms", "goal");
    HeldConnections held(port);
    std::printf("%-28s %4d/%-4d connected after %.1f s\n", "held connections", held.connected(),
        IdleConnections + TricklingConnections, held.connectedSeconds());
    const bool pings =
        timeRequests("GET /ping, fresh connection", port, ping, Pings, [](const Reply& r) { return r.status == 200; });
    const bool reports = timeRequests("report, POST /r0005.asp", port, report, Reports,
        [](const Reply& r) { return r.status == 200 && r.body.rfind('0', 0) == 0; });
    const bool closed = held.report();
    return pings && reports && closed ? 0 : 1;
}

// The service's resident memory, sampled every 100 ms on a thread of its
// own while the clients run.
class MemorySampler {
public:
    explicit MemorySampler(int pid)
        : pid_(pid)
        , thread_([this] {
            while (!stop_) {
                const double rss = memoryOf(pid_).rssMb;
                peakMb_ = std::max(peakMb_.load(), rss);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        })
    {
    }
    ~MemorySampler() { stop(); }
    MemorySampler(const MemorySampler&) = delete;
    MemorySampler& operator=(const MemorySampler&) = delete;

    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    double peakMb() const { return peakMb_; }

private:
    const int pid_;
    std::atomic<bool> stop_{false};
    std::atomic<double> peakMb_{0};
    std::thread thread_;
};

// The service's memory two seconds after the clients went, for the row.
Memory settledMemory(int pid, MemorySampler& sampler)
{
    std::this_thread::sleep_for(std::chrono::seconds(2));
    sampler.stop();
    return memoryOf(pid);
}

int nonReading(int port, int pid, int clients, const std::string& target, double seconds)
{
    if (memoryOf(pid).rssMb < 0) {
        std::fprintf(stderr, "bench_service_hostile: cannot read /proc/%d/status\n", pid);
        return 2;
    }
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
    MemorySampler sampler(pid);
    const Clock::time_point start = Clock::now();
    std::vector<int> fds;
    std::vector<double> cutAt;
    for (int i = 0; i < clients; ++i) {
        const int fd = connectTo(port);
        if (fd < 0) {
            std::fprintf(stderr, "bench_service_hostile: cannot connect to port %d\n", port);
            return 2;
        }
        pollfd writable{fd, POLLOUT, 0};
        ::poll(&writable, 1, 5000);
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
            std::fprintf(stderr, "bench_service_hostile: cannot send the request\n");
            return 2;
        }
        fds.push_back(fd);
        cutAt.push_back(-1);
    }
    // Nothing is read: a reset (POLLERR, POLLHUP) is the service giving up
    // on a client; a plain close would wait behind the unread answer.
    std::vector<pollfd> polled;
    while (secondsSince(start) < seconds) {
        polled.clear();
        for (const int fd : fds) {
            polled.push_back({fd, 0, 0});
        }
        ::poll(polled.data(), polled.size(), 100);
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (cutAt[i] < 0 && (polled[i].revents & (POLLERR | POLLHUP))) {
                cutAt[i] = secondsSince(start);
            }
        }
    }
    for (const int fd : fds) {
        ::close(fd);
    }
    const Memory after = settledMemory(pid, sampler);
    const int cut = static_cast<int>(std::count_if(cutAt.begin(), cutAt.end(), [](double at) { return at >= 0; }));
    const double last = cut > 0 ? *std::max_element(cutAt.begin(), cutAt.end()) : 0;
    const bool met = after.rssMb >= 0 && sampler.peakMb() < LargeFileMemoryGoalMb && cut == clients;
    char lastText[32] = "-";
    if (cut > 0) {
        std::snprintf(lastText, sizeof lastText, "%.1f", last);
    }
    std::printf("%7d %7.1f %9.1f %8.1f %9.1f %9d %9s  %s\n", clients, seconds, sampler.peakMb(), after.hwmMb,
        after.rssMb, cut, lastText, met ? "met" : "missed");
    return met ? 0 : 1;
}

// Keep-alive connections that each send one request, read its answer
// whole, and send it again, until stopped; the answers are counted.
class RequestLoop {
public:
    RequestLoop(int port, int connections, std::string request, bool head)
        : port_(port)
        , request_(std::move(request))
        , head_(head)
        , links_(static_cast<std::size_t>(connections))
    {
    }
    ~RequestLoop() { stop(); }
    RequestLoop(const RequestLoop&) = delete;
    RequestLoop& operator=(const RequestLoop&) = delete;

    void start()
    {
        thread_ = std::thread([this] { run(); });
    }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::uint64_t answers() const { return answers_; }
    std::uint64_t reconnects() const { return reconnects_; }

private:
    struct Link {
        int fd = -1;
        std::string received;
    };

    void open(Link& link)
    {
        if (link.fd >= 0) {
            ::close(link.fd);
        }
        link.received.clear();
        link.fd = connectTo(port_);
        pollfd writable{link.fd, POLLOUT, 0};
        if (link.fd < 0 || ::poll(&writable, 1, 1000) <= 0 ||
            ::send(link.fd, request_.data(), request_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size())) {
            if (link.fd >= 0) {
                ::close(link.fd);
            }
            link.fd = -1;
        }
    }

    // Takes the answers the bytes hold whole; false when one is not.
    bool answered(Link& link)
    {
        const std::size_t end = link.received.find("\r\n\r\n");
        if (end == std::string::npos) {
            return false;
        }
        std::size_t length = 0;
        if (!head_) {
            std::string header = link.received.substr(0, end);
            std::transform(
                header.begin(), header.end(), header.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::size_t field = header.find("\r\ncontent-length:");
            length = field == std::string::npos ? 0 : std::strtoul(header.c_str() + field + 17, nullptr, 10);
        }
        if (link.received.size() < end + 4 + length) {
            return false;
        }
        link.received.erase(0, end + 4 + length);
        return true;
    }

    void run()
    {
        for (Link& link : links_) {
            open(link);
        }
        std::vector<pollfd> polled;
        while (!stop_) {
            polled.clear();
            for (Link& link : links_) {
                if (link.fd < 0) {
                    ++reconnects_;
                    open(link);
                }
                polled.push_back({link.fd, POLLIN, 0});
            }
            ::poll(polled.data(), polled.size(), 50);
            for (std::size_t i = 0; i < polled.size(); ++i) {
                Link& link = links_[i];
                if (!polled[i].revents || link.fd < 0) {
                    continue;
                }
                char buffer[16384];
                const ssize_t n = ::recv(link.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ::close(link.fd);
                    link.fd = -1;
                    continue;
                }
                link.received.append(buffer, static_cast<std::size_t>(n));
                if (answered(link)) {
                    ++answers_;
                    if (::send(link.fd, request_.data(), request_.size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(request_.size())) {
                        ::close(link.fd);
                        link.fd = -1;
                    }
                }
            }
        }
        for (Link& link : links_) {
            if (link.fd >= 0) {
                ::close(link.fd);
            }
        }
    }

    const int port_;
    const std::string request_;
    const bool head_;
    std::vector<Link> links_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> answers_{0};
    std::atomic<std::uint64_t> reconnects_{0};
    std::thread thread_;
};

// GET /ping answers a second on PingConnections keep-alive connections,
// over the seconds.
double pingRate(int port, double seconds)
{
    RequestLoop pings(port, PingConnections, "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", false);
    pings.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    pings.stop();
    return static_cast<double>(pings.answers()) / seconds;
}

int headFlood(int port, int pid, int clients, const std::string& target, double seconds)
{
    if (memoryOf(pid).rssMb < 0) {
        std::fprintf(stderr, "bench_service_hostile: cannot read /proc/%d/status\n", pid);
        return 2;
    }
    const double alone = pingRate(port, PingAloneSeconds);
    MemorySampler sampler(pid);
    RequestLoop heads(port, clients, "HEAD " + target + " HTTP/1.1\r\nHost: x\r\n\r\n", true);
    heads.start();
    const double during = pingRate(port, seconds);
    heads.stop();
    const Memory after = settledMemory(pid, sampler);
    const bool met = after.rssMb >= 0 && sampler.peakMb() < LargeFileMemoryGoalMb;
    std::printf("%7d %7.1f %9.0f %9.0f %9.0f %9.1f %8.1f %9.1f  %s\n", clients, seconds,
        static_cast<double>(heads.answers()) / seconds, alone, during, sampler.peakMb(), after.hwmMb, after.rssMb,
        met ? "met" : "missed");
    if (heads.reconnects() > 0) {
        std::printf("          %llu HEAD connections were closed by the service and opened again\n",
            static_cast<unsigned long long>(heads.reconnects()));
    }
    return met ? 0 : 1;
}

// CONNECTIONS idle connections from AttackerAddress, each opened again as
// soon as the service closes it, on a thread of their own.
class AddressFill {
public:
    AddressFill(int port, int connections)
        : port_(port)
        , fds_(static_cast<std::size_t>(connections), -1)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~AddressFill()
    {
        stop_ = true;
        thread_.join();
    }
    AddressFill(const AddressFill&) = delete;
    AddressFill& operator=(const AddressFill&) = delete;

    std::uint64_t reopened() const { return reopened_; }
    // The connections open (connected and not closed) at the last look.
    int open() const { return open_; }

private:
    void run()
    {
        std::vector<bool> connected(fds_.size(), false);
        std::vector<pollfd> polled;
        while (!stop_) {
            polled.clear();
            for (std::size_t i = 0; i < fds_.size(); ++i) {
                if (fds_[i] < 0) {
                    fds_[i] = connectTo(port_, AttackerAddress);
                    connected[i] = false;
                    reopened_ += fds_[i] >= 0 ? 1 : 0;
                }
                polled.push_back({fds_[i], static_cast<short>(connected[i] ? POLLIN : POLLIN | POLLOUT), 0});
            }
            ::poll(polled.data(), polled.size(), 50);
            int open = 0;
            for (std::size_t i = 0; i < polled.size(); ++i) {
                if (fds_[i] < 0) {
                    continue;
                }
                const short events = polled[i].revents;
                if (events & (POLLIN | POLLERR | POLLHUP)) {
                    char buffer[512];
                    if (::recv(fds_[i], buffer, sizeof buffer, 0) <= 0) {
                        ::close(fds_[i]);
                        fds_[i] = -1;
                        continue;
                    }
                }
                if (events & POLLOUT) {
                    connected[i] = true;
                }
                open += connected[i] ? 1 : 0;
            }
            open_ = open;
        }
        for (const int fd : fds_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    const int port_;
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> reopened_{0};
    std::atomic<int> open_{0};
    std::thread thread_;
};

int addressFill(int port, int connections, double seconds)
{
    const std::string ping = "GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    if (!exchange(port, ping, 5).done) {
        std::fprintf(stderr, "bench_service_hostile: the service on port %d does not answer /ping\n", port);
        return 2;
    }
    const int before = connectTo(port, AttackerAddress);
    if (before < 0) {
        std::fprintf(stderr, "bench_service_hostile: cannot connect from %s\n", AttackerAddress);
        return 2;
    }
    ::close(before);
    AddressFill fill(port, connections);
    std::this_thread::sleep_for(std::chrono::duration<double>(FillSettleSeconds));
    const int held = fill.open();
    const std::uint64_t opened = fill.reopened();
    // Probes from 127.0.0.1, one every ProbeEveryMs on a fresh connection; a
    // probe that fails counts as slower than any answer.
    std::vector<double> ms;
    int failed = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    while (secondsSince(start) < seconds) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(ProbeEveryMs);
        const Reply reply = exchange(port, ping, ProbeTimeoutSeconds);
        if (reply.done && reply.status == 200) {
            ms.push_back(reply.ms);
        } else {
            ++failed;
            ms.push_back(ProbeTimeoutSeconds * 1000 + 1);
        }
    }
    std::sort(ms.begin(), ms.end());
    const bool met = percentile(ms, 0.99) <= LatencyGoalMs;
    const auto shown = [](double value) {
        char text[32];
        if (value > ProbeTimeoutSeconds * 1000) {
            std::snprintf(text, sizeof text, "failed");
        } else {
            std::snprintf(text, sizeof text, "%.2f", value);
        }
        return std::string(text);
    };
    std::printf("%9d %9d %9llu %7zu %7d %9s %9s %9s  %s\n", connections, held,
        static_cast<unsigned long long>(fill.reopened() - opened), ms.size(), failed,
        shown(percentile(ms, 0.5)).c_str(), shown(percentile(ms, 0.99)).c_str(), shown(ms.back()).c_str(),
        met ? "met" : "missed");
    return met ? 0 : 1;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream body;
    body << file.rdbuf();
    return file ? body.str() : std::string();
}

std::string reportRequest(const std::string& body)
{
    return "POST /r0005.asp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: RuzaRiva\r\n"
           "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
}

// What a reply was: its status, and for a 200 the report's result.
std::string shown(const Reply& reply)
{
    if (!reply.done) {
        return reply.timedOut ? "time-out" : "no answer";
    }
    if (reply.status == 200 && !reply.body.empty()) {
        return "200 " + reply.body.substr(0, reply.body.find('\r'));
    }
    return std::to_string(reply.status);
}

// GET /ping on fresh connections every 10 ms until stopped; the latencies.
class Pinger {
public:
    explicit Pinger(int port)
        : thread_([this, port] {
            const std::string ping = "GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
            while (!stop_) {
                const Reply reply = exchange(port, ping, 10);
                if (reply.done && reply.status == 200) {
                    ms_.push_back(reply.ms);
                } else {
                    ++failed_;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    // Stops, and prints the row; true when the p99 is within the goal.
    bool report()
    {
        stop_ = true;
        thread_.join();
        std::sort(ms_.begin(), ms_.end());
        const bool met = failed_ == 0 && !ms_.empty() && percentile(ms_, 0.99) <= LatencyGoalMs;
        std::printf("%-34s %5zu %8d", "GET /ping meanwhile", ms_.size(), failed_);
        if (ms_.empty()) {
            std::printf(" %9s %9s %9s", "-", "-", "-");
        } else {
            std::printf(" %9.2f %9.2f %9.2f", percentile(ms_, 0.5), percentile(ms_, 0.99), ms_.back());
        }
        std::printf("  %s\n", met ? "met" : "missed");
        return met;
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<double> ms_;
    int failed_ = 0;
    std::thread thread_;
};

// The requests sent at once, each on a connection of its own from its own
// source address (none: 127.0.0.1); the replies in their order.
std::vector<Reply> atOnce(int port, const std::vector<std::string>& requests, const std::vector<std::string>& sources)
{
    std::vector<Reply> replies(requests.size());
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (!go) {
                std::this_thread::yield();
            }
            replies[i] =
                exchange(port, requests[i], RequestTimeoutSeconds, sources.empty() ? nullptr : sources[i].c_str());
        });
    }
    while (ready < static_cast<int>(requests.size())) {
        std::this_thread::yield();
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    return replies;
}

// Prints one row of the burst's replies: how many were answered each way,
// and their latencies; true when every one is `expect` within goalMs.
bool burstRow(const char* label, const std::vector<Reply>& replies, const std::string& expect, double goalMs)
{
    std::map<std::string, int> answers;
    std::vector<double> ms;
    for (const Reply& reply : replies) {
        ++answers[shown(reply)];
        ms.push_back(reply.ms);
    }
    std::sort(ms.begin(), ms.end());
    const bool met = answers[expect] == static_cast<int>(replies.size()) && ms.back() <= goalMs;
    std::printf("%-34s %5zu %8d %9.2f %9.2f %9.2f  %s\n", label, replies.size(),
        static_cast<int>(replies.size()) - answers[expect], percentile(ms, 0.5), percentile(ms, 0.99), ms.back(),
        met ? "met" : "missed");
    for (const auto& [how, count] : answers) {
        std::printf("          %4d x %s\n", count, how.c_str());
    }
    return met;
}

// COUNT members' first reports (BODY_DIR/burst-K.body) sent at once, while
// GET /ping is timed.
int burst(int port, const std::string& folder, int count)
{
    std::vector<std::string> requests;
    for (int k = 0; k < count; ++k) {
        const std::string body = readFile(folder + "/burst-" + std::to_string(k) + ".body");
        if (body.empty()) {
            std::fprintf(stderr, "bench_service_hostile: cannot read %s/burst-%d.body\n", folder.c_str(), k);
            return 2;
        }
        requests.push_back(reportRequest(body));
    }
    std::printf("%-34s %5s %8s %9s %9s %9s  %s\n", "burst of first reports", "sent", "not 0", "p50 ms", "p99 ms",
        "max ms", "goal");
    Pinger pinger(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<Reply> replies = atOnce(port, requests, {});
    const bool reports =
        burstRow((std::to_string(count) + " first reports at once").c_str(), replies, "200 0", BurstGoalMs);
    const bool pings = pinger.report();
    return reports && pings ? 0 : 1;
}

// The ways a member could be locked out, each from addresses of its own
// (127.0.0.x bound as the source): the member's reply after others guessed
// its password, a shared address after guesses for other logins, and a
// flood of guesses spread over many addresses while members send their first
// reports. BODY_DIR holds owner.body, wrong.body (the owner's login, a wrong
// password), shared.body, carl.body, carl-again.body (another score) and
// member-K.body.
int lockout(int port, const std::string& folder)
{
    const auto body = [&](const std::string& name) { return readFile(folder + "/" + name + ".body"); };
    for (const char* name : {"owner", "wrong", "shared", "carl", "carl-again", "member-0"}) {
        if (body(name).empty()) {
            std::fprintf(stderr, "bench_service_hostile: cannot read %s/%s.body\n", folder.c_str(), name);
            return 2;
        }
    }
    bool met = true;
    std::printf("%-58s %-12s %s\n", "lock-out", "answer", "goal");
    // Five wrong reports for ann, each from another address; then ann's own.
    for (int i = 0; i < 5; ++i) {
        exchange(
            port, reportRequest(body("wrong")), RequestTimeoutSeconds, ("127.0.0." + std::to_string(11 + i)).c_str());
    }
    const std::string owner = shown(exchange(port, reportRequest(body("owner")), RequestTimeoutSeconds, "127.0.0.2"));
    std::printf("%-58s %-12s %s\n", "ann's report after 5 wrong ones from 5 other addresses", owner.c_str(),
        owner == "200 0" ? "met" : "missed");
    met = met && owner == "200 0";
    // Five mistyped logins on the member page from one shared address.
    for (int i = 0; i < 5; ++i) {
        exchange(port,
            "GET /user/default.asp?gameid=73&loginname=typo" + std::to_string(i) +
                "%40bar.example&loginpassword=pw1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
            RequestTimeoutSeconds, "127.0.0.3");
    }
    const std::string shared = shown(exchange(port, reportRequest(body("shared")), RequestTimeoutSeconds, "127.0.0.3"));
    std::printf("%-58s %-12s %s\n", "bob's report from an address 5 mistyped logins came from", shared.c_str(),
        shared == "200 0" ? "met" : "missed");
    met = met && shared == "200 0";
    // Carl reports from home; then wrong guesses for carl, each from an
    // address of its own, 40 at a time, while 10 members send their first
    // reports.
    const std::string home = shown(exchange(port, reportRequest(body("carl")), RequestTimeoutSeconds, "127.0.0.4"));
    std::vector<std::string> requests;
    std::vector<std::string> sources;
    for (int i = 0; i < FloodGuesses; ++i) {
        requests.push_back("GET /user/default.asp?gameid=73&loginname=carl%40bar.example&loginpassword=guess" +
            std::to_string(i) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        sources.push_back("127.0.1." + std::to_string(1 + i));
    }
    std::vector<Reply> guesses;
    std::thread flood([&] {
        for (std::size_t at = 0; at < requests.size(); at += 40) {
            const std::size_t end = std::min(requests.size(), at + 40);
            const std::vector<Reply> some =
                atOnce(port, std::vector<std::string>(requests.begin() + at, requests.begin() + end),
                    std::vector<std::string>(sources.begin() + at, sources.begin() + end));
            guesses.insert(guesses.end(), some.begin(), some.end());
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<std::string> firsts;
    std::vector<std::string> theirs;
    for (int k = 0; k < 10; ++k) {
        const std::string first = body("member-" + std::to_string(k));
        if (!first.empty()) {
            firsts.push_back(reportRequest(first));
            theirs.push_back("127.0.3." + std::to_string(1 + k));
        }
    }
    const std::vector<Reply> members = atOnce(port, firsts, theirs);
    flood.join();
    const std::string again =
        shown(exchange(port, reportRequest(body("carl-again")), RequestTimeoutSeconds, "127.0.0.4"));
    std::map<std::string, int> answers;
    for (const Reply& reply : guesses) {
        ++answers[shown(reply)];
    }
    std::printf("%-58s %-12s\n", "carl's report from home, before the flood", home.c_str());
    std::printf(
        "%-58s", (std::to_string(FloodGuesses) + " wrong guesses for carl, as many addresses, 40 at once").c_str());
    for (const auto& [how, count] : answers) {
        std::printf(" %d x %s;", count, how.c_str());
    }
    std::printf("\n");
    met = burstRow("10 members' first reports meanwhile", members, "200 0", BurstGoalMs) && met;
    std::printf("%-58s %-12s %s\n", "carl's report from home after the flood", again.c_str(),
        again == "200 0" ? "met" : "missed");
    met = met && again == "200 0";
    return met ? 0 : 1;
}

bool toInt(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    return std::from_chars(text, end, value).ptr == end && value > 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Each row as soon as it is measured, also into a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Hundreds of sockets at once.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    int port = 0, pid = 0, clients = 0, seconds = 0;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "flood" && argc == 6 && toInt(argv[2], port) && toInt(argv[3], pid) && toInt(argv[4], clients) &&
        toInt(argv[5], seconds)) {
        return flood(port, pid, clients, seconds);
    }
    if (mode == "slow" && argc == 4 && toInt(argv[2], port)) {
        return slow(port, argv[3]);
    }
    if ((mode == "nonreading" || mode == "headflood") && argc == 7 && toInt(argv[2], port) && toInt(argv[3], pid) &&
        toInt(argv[4], clients) && toInt(argv[6], seconds)) {
        return mode == "nonreading" ? nonReading(port, pid, clients, argv[5], seconds)
                                    : headFlood(port, pid, clients, argv[5], seconds);
    }
    if (mode == "fill" && argc == 5 && toInt(argv[2], port) && toInt(argv[3], clients) && toInt(argv[4], seconds)) {
        return addressFill(port, clients, seconds);
    }
    if (mode == "burst" && argc == 5 && toInt(argv[2], port) && toInt(argv[4], clients)) {
        return burst(port, argv[3], clients);
    }
    if (mode == "lockout" && argc == 4 && toInt(argv[2], port)) {
        return lockout(port, argv[3]);
    }
    std::fprintf(stderr,
        "usage: %s flood PORT PID CLIENTS SECONDS\n"
        "       %s slow PORT BODY_FILE\n"
        "       %s nonreading PORT PID CLIENTS TARGET SECONDS\n"
        "       %s headflood PORT PID CLIENTS TARGET SECONDS\n"
        "       %s fill PORT CONNECTIONS SECONDS\n"
        "       %s burst PORT BODY_DIR COUNT\n"
        "       %s lockout PORT BODY_DIR\n",
        argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0]);
    return 2;
}
