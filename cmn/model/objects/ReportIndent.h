#pragma once

#include "cmn/core/RptWritr.h"

namespace model {

// Indents a report's lines for one nested block and takes the indent back when the
// block is done, also when a failed write cuts it short.
class ReportIndent {
public:
    explicit ReportIndent(RptWritr* writer, int depth = 2) : m_writer(writer), m_depth(depth)
    {
        m_writer->indent += m_depth;
    }
    ~ReportIndent() { Restore(); }
    ReportIndent(const ReportIndent&) = delete;
    ReportIndent& operator=(const ReportIndent&) = delete;

    void Restore()
    {
        m_writer->indent -= m_depth;
        m_depth = 0;
    }

private:
    RptWritr* m_writer;
    int m_depth;
};

}  // namespace model
