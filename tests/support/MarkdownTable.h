#pragma once
// Reads the tables of a Markdown document, so that a test can hold the
// documentation to the code's own tables.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velsker {

class MarkdownTable {
public:
    using Row = std::vector<std::string>;

    // The file's text; empty when it cannot be read.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The body rows of the table whose header row is the given one.
    static std::vector<Row> rows(const std::string& document, const Row& header)
    {
        std::vector<Row> rows;
        std::istringstream in(document);
        bool inTable = false;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line.front() != '|') {
                inTable = false;
            } else if (cellsOf(line) == header) {
                inTable = true;
                std::getline(in, line); // the |---| row
            } else if (inTable) {
                rows.push_back(cellsOf(line));
            }
        }
        return rows;
    }

    // A cell as it reads, without the backticks of code spans.
    static std::string plain(std::string text)
    {
        text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
        return text;
    }

private:
    static std::string trimmed(const std::string& text)
    {
        const auto begin = text.find_first_not_of(' ');
        const auto end = text.find_last_not_of(' ');
        return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    }

    static Row cellsOf(const std::string& line)
    {
        Row cells;
        std::stringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');) {
            cells.push_back(trimmed(cell));
        }
        return cells;
    }
};

} // namespace velsker
