/*
 * A test fixture that opens a report writer on a file in a temporary directory, lets a test write
 * to it and then reads the file back as text. The writer's printing switches are static, so the
 * fixture turns them off for its lifetime and on again afterwards.
 */
#pragma once

#include "cmn/core/RptWritr.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// Report lines written by a design object, with the page furniture left out.
class ReportCapture : public testing::Test {
public:
    ReportCapture() : m_path(m_dir.Path() + "/report.rpt")
    {
        RptWritr::printHeaderText = false;
        RptWritr::printFooterText = false;
        RptWritr::printTitle = false;
        RptWritr::printDatePage = false;
        EXPECT_TRUE(m_writer.Open(m_path.c_str(), 0, nullptr, true, false, nullptr));
        m_writer.width = RptWritr::kMaxWidth;
        m_writer.wrap = false;
    }
    ~ReportCapture() override
    {
        RptWritr::printHeaderText = true;
        RptWritr::printFooterText = true;
        RptWritr::printTitle = true;
        RptWritr::printDatePage = true;
    }

    // Closes the writer first so that the text is in the file: write everything before the first
    // call. It returns, in file order, the lines that contain keyword anywhere.
    std::vector<std::string> Lines(const char* keyword)
    {
        m_writer.Close(false);
        std::istringstream in(testsupport::ReadFileBytes(m_path));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.find(keyword) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    // The eight corner coordinates of every quadrilateral record, in millimetres.
    std::vector<std::vector<double>> Quads()
    {
        std::vector<std::vector<double>> quads;
        for (const std::string& line : Lines(" QUAD ")) {
            // The 6 is the length of " QUAD ", so reading starts at the first coordinate.
            std::istringstream in(line.substr(line.find(" QUAD ") + 6));
            std::vector<double> values(8);
            for (double& v : values)
                in >> v;
            quads.push_back(values);
        }
        return quads;
    }

    // m_path is built from m_dir, so the directory must be declared first; the writer comes last
    // and is destroyed before both.
    testsupport::TempDir m_dir;
    std::string m_path;
    RptWritr m_writer;
};

}  // namespace testsupport
