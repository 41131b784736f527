#pragma once
// The score service on loopback for a test: a SQLite file of its own, the
// service on a free port, and the ways a test speaks to it (a browser's
// requests over cpp-httplib, the game's own report code over libcurl).

#include "AddressLimitsOff.h"
#include "LoopbackConnection.h"
#include "PasswordHasher.h"
#include "ScoreService.h"
#include "SqliteStorage.h"

#include "online/MachineIdentity.h"
#include "online/ScoreProtocol.h"
#include "online/ScoreReport.h"
#include "online/ScoreReporter.h"
#include "ports/curl/CurlHttpClient.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/posix/PosixSystemInfo.h"
#include "support/SteppingCalendar.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace velsker::service {

using velsker::test::SteppingCalendar;

inline const std::string Hostile = "<script>alert(1)</script>@x.example";

class ServiceTest : public ::testing::Test {
protected:
    // The settings a test wants beside the fixture's.
    virtual void adjust(ServiceSettings&) {}

    void SetUp() override
    {
        setenv("no_proxy", "*", 1);
        ASSERT_TRUE(PasswordHasher::initialise());
        // Each test its own folder: ctest runs them side by side.
        folder = std::filesystem::path(::testing::TempDir()) / ("velsker-service-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "settings");
        std::ofstream(folder / "program") << "abc";
        store.emplace(folder / "settings");
        storage.emplace(folder / "scores.db");
        ASSERT_TRUE(storage->openSchema());
        ServiceSettings settings;
        settings.port = 0;
        settings.announcedGame = 80;
        // The per-address limits are off here: the hostile-client tests
        // turn them on.
        test::turnOffAddressLimits(settings);
        adjust(settings);
        service.emplace(*storage, settings);
        ASSERT_TRUE(service->bind());
        thread = std::thread([this] { service->run(); });
        for (int i = 0; i < 200 && !service->running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(service->running());
    }
    void TearDown() override
    {
        if (service && thread.joinable()) {
            service->stop();
            thread.join();
        }
        service.reset();
        storage.reset();
        std::filesystem::remove_all(folder);
    }

    httplib::Client client(const std::string& language = "en")
    {
        httplib::Client c("127.0.0.1", service->port());
        c.set_default_headers({{"Accept-Language", language}});
        c.set_read_timeout(10, 0);
        return c;
    }

    // The status and body of a GET; status 0 when nothing came back.
    std::pair<int, std::string> get(const std::string& target, const std::string& language = "en")
    {
        const httplib::Result result = client(language).Get(target);
        return result ? std::pair(result->status, result->body) : std::pair(0, std::string());
    }

    // The bytes sent as they are, and what came back before the service
    // closed or went quiet for a second.
    std::string raw(const std::string& request)
    {
        LoopbackConnection connection(service->port());
        if (!connection.connected() || !connection.send(request)) {
            return {};
        }
        return connection.read(std::chrono::milliseconds(1000));
    }

    std::pair<int, std::string> post(const std::string& target, const std::string& body, const char* type)
    {
        const httplib::Result result = client().Post(target, body, type);
        return result ? std::pair(result->status, result->body) : std::pair(0, std::string());
    }

    int signUp(const std::string& login, const std::string& password)
    {
        const httplib::Params form{{"login", login}, {"password", password}};
        const httplib::Result result = client().Post("/signup.asp", form);
        return result ? result->status : 0;
    }

    ScoreReport record(const std::string& login, const std::string& password, std::int32_t score, bool marked = false)
    {
        ScoreReport report;
        report.loginName = login;
        report.password = password;
        report.score = score;
        report.bestGameTime = 56000;
        report.totalPlayTime = 789000;
        report.integrityFlag = marked ? 1 : 0;
        report.gameId = 73;
        report.bestScoreValue = score;
        report.bestScoreCheck = -460219695;
        return report;
    }

    // What the game files after sending the report.
    ScoreReport sendReport(
        const std::string& login, const std::string& password, std::int32_t score, bool marked = false)
    {
        ScoreReporter::Options options;
        options.server = ScoreServer{"http", "127.0.0.1", service->port(), 2000, 20000};
        options.programFile = folder / "program";
        options.systemText = "CPU INTEL PENTIUM Ver 6.1 Build 0";
        ScoreReporter reporter(http, *store, machine, calendar, options);
        ScoreReport report = record(login, password, score, marked);
        reporter.registerScore(report);
        return report;
    }

    // The body the game would send, before anything is done to it.
    std::string genuineBody(const std::string& login, const std::string& password, std::int32_t score)
    {
        const ReportForm form = ScoreProtocol::formFor(record(login, password, score), 73,
            ScoreProtocol::MachineFacts{1998, "CPU INTEL PENTIUM Ver 6.1 Build 0", 891568578, 3, "04030201-0605"},
            ScoreProtocol::DefaultFieldKey);
        return ScoreProtocol::buildBody(form, ScoreProtocol::DefaultFieldKey);
    }

    std::filesystem::path folder;
    std::optional<DirectorySettingsStore> store;
    std::optional<SqliteStorage> storage;
    std::optional<ScoreService> service;
    std::thread thread;
    CurlHttpClient http;
    PosixSystemInfo system;
    MachineIdentity machine{system};
    SteppingCalendar calendar;
};

} // namespace velsker::service
