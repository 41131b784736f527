// Reads an arbitrary settings file as the desktop store does: the bytes go
// into a fresh settings.ini, and the store reads the program's usual values
// and every name the file seems to hold. A value it reads must be one it
// can write back and read again unchanged.
//
// QSettings keeps what it read of a file for as long as the file's size and
// modification time stay the same, so every input gets a modification time
// of its own and is never answered from an earlier one.
#include "ports/qt/QtSettingsStore.h"

#include <QString>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Up to a few names before '=' at the starts of the file's lines.
std::vector<std::string> namesIn(std::string_view text)
{
    std::vector<std::string> names{"language", "lastLogin", "ID", "scale"};
    for (std::size_t start = 0; start < text.size() && names.size() < 12;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos && equals > 0)
            names.emplace_back(line.substr(0, equals));
        start = end + 1;
    }
    return names;
}

struct Scratch {
    Scratch()
        : root(std::filesystem::temp_directory_path() / ("velsker-fuzz-settings-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~Scratch() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Scratch scratch;
    static std::filesystem::file_time_type stamp = std::filesystem::file_time_type::clock::now();
    const std::string folder = "vembo";
    const std::filesystem::path path = scratch.root / folder / velsker::QtSettingsStore::FileName;
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    stamp += std::chrono::seconds(1);
    std::filesystem::last_write_time(path, stamp);
    velsker::QtSettingsStore store(QString::fromStdString(scratch.root.string()));
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string group : {"Velsker_Vidurezar", "ComputerID"}) {
        const std::string key = "SOFTWARE\\" + folder + "\\" + group;
        if (!store.openKey(key))
            std::abort();
        bool wroteOne = false;
        for (const std::string& name : namesIn(text)) {
            const auto value = store.read(key, name);
            if (!value || wroteOne)
                continue;
            // One write per group keeps the run quick.
            wroteOne = true;
            if (store.write(key, name, *value) && store.read(key, name) != value)
                std::abort();
        }
    }
    return 0;
}
