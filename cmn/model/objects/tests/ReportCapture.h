#pragma once

#include "cmn/core/RptWritr.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Report lines written by a design object, with the page furniture left out.
class ReportCapture : public testing::Test {
public:
    ReportCapture() : m_path(m_dir.Path() + "/report.rpt")
    {
        EXPECT_TRUE(m_writer.Open(m_path.c_str(), 0, nullptr, true, false, nullptr));
        m_writer.width = RptWritr::kMaxWidth;
        m_writer.wrap = false;
        m_writer.linesPerPage = 0;
    }

    // Every line of the report, once the report is closed.
    std::vector<std::string> AllLines()
    {
        if (m_lines.empty()) {
            m_writer.Close(false);
            std::istringstream in(testsupport::ReadFileBytes(m_path));
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                m_lines.push_back(line);
            }
        }
        return m_lines;
    }

    std::vector<std::string> Lines(const char* keyword)
    {
        std::vector<std::string> found;
        for (const std::string& line : AllLines())
            if (line.find(keyword) != std::string::npos)
                found.push_back(line);
        return found;
    }

    // A drawing-exchange entity: its name and its group values by code, in order.
    struct Entity {
        std::string name;
        std::vector<std::pair<int, std::string>> groups;

        std::string Text(int code) const
        {
            for (const auto& [c, value] : groups)
                if (c == code)
                    return value;
            return "<missing>";
        }
        double Number(int code) const { return std::stod(Text(code)); }
    };

    // The entities of the report that have the given name; a report holds only
    // entities, each a run of group code and value lines.
    std::vector<Entity> Entities(const std::string& name)
    {
        const std::vector<std::string> lines = AllLines();
        std::vector<Entity> all;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            const int code = std::stoi(lines[i]);
            if (code == 0)
                all.push_back(Entity{lines[i + 1], {}});
            else if (!all.empty())
                all.back().groups.emplace_back(code, lines[i + 1]);
        }
        std::vector<Entity> named;
        for (const Entity& e : all)
            if (e.name == name)
                named.push_back(e);
        return named;
    }

    PlainReportSettings m_plain;
    testsupport::TempDir m_dir;
    std::string m_path;
    RptWritr m_writer;
    std::vector<std::string> m_lines;
};

}  // namespace testsupport
