#pragma once
// velsker-service itself as a child process on loopback, for the tests that
// measure what the program holds (its resident memory, which a service in
// the test's own process would share with everything else the tests did)
// or how it refuses to start.

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velsker::service {

class ServiceProcess {
public:
    // Starts the program with the arguments (the test gives --listen,
    // --db and --access-log) and waits until it serves or ends.
    explicit ServiceProcess(const std::vector<std::string>& arguments)
    {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            return;
        }
        std::vector<std::string> words{VELSKER_SERVICE_PROGRAM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addclose(&actions, pipe[1]);
        const bool spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        errors_ = pipe[0];
        if (!spawned) {
            pid_ = -1;
            return;
        }
        // "velsker-service: serving on HOST:PORT" once it listens.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (port_ == 0 && readErrors(until)) {
            const std::size_t line = output_.find("serving on ");
            const std::size_t colon = output_.find(':', line == std::string::npos ? output_.size() : line);
            const std::size_t end = output_.find('\n', colon == std::string::npos ? output_.size() : colon);
            if (end != std::string::npos) {
                port_ = static_cast<std::uint16_t>(std::stoi(output_.substr(colon + 1, end - colon - 1)));
            }
        }
    }
    ~ServiceProcess()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGTERM);
            wait();
        }
        if (errors_ >= 0) {
            ::close(errors_);
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The port it serves on; 0 when it does not.
    std::uint16_t port() const { return port_; }

    // Its resident memory now and at its highest, in bytes (VmRSS, VmHWM).
    struct Memory {
        std::size_t resident = 0;
        std::size_t peak = 0;
    };
    Memory memory() const
    {
        Memory memory;
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        std::size_t kilobytes = 0;
        while (status >> key) {
            if (key == "VmRSS:" && status >> kilobytes) {
                memory.resident = kilobytes * 1024;
            } else if (key == "VmHWM:" && status >> kilobytes) {
                memory.peak = kilobytes * 1024;
            }
        }
        return memory;
    }

    // Waits for it to end: its exit status (-1 when it did not end of
    // itself), and with output() what it wrote to standard error.
    int wait()
    {
        int status = 0;
        if (!ended_ && pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
            ended_ = true;
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        while (readErrors(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) {}
        return exitStatus_;
    }
    const std::string& output() const { return output_; }

private:
    // Reads what it wrote to standard error by the time; false once there
    // is nothing more (it ended, or the time passed).
    bool readErrors(std::chrono::steady_clock::time_point until)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd ready{errors_, POLLIN, 0};
        if (errors_ < 0 || left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[1024];
        const ssize_t got = ::read(errors_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int errors_ = -1;
    std::uint16_t port_ = 0;
    std::string output_;
    bool ended_ = false;
    int exitStatus_ = -1;
};

} // namespace velsker::service
