#pragma once

#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"

// The pieces of the component report: keywords by string id, quotes and parentheses,
// and the block indent, which grows by two after an opening keyword and shrinks at
// its close; an indent that reaches the page width fails the report.
namespace hostlink::report {

inline constexpr const char* kQuote = "\"";
inline constexpr const char* kQuoteBlank = "\" ";
inline constexpr const char* kQuoteNewline = "\"\n";
inline constexpr const char* kQuoteClose = "\")\n";
inline constexpr const char* kQuoteCloseBlank = "\") ";
inline constexpr const char* kQuoteCloseClose = "\") )\n";
inline constexpr const char* kClose = ")\n";
inline constexpr const char* kCloseBlank = ") ";
inline constexpr const char* kCloseClose = "))\n";

inline bool Keyword(RptWritr* writer, unsigned id)
{
    return writer->WriteString(id);
}

inline bool Indent(RptWritr* writer, int by)
{
    writer->indent += by;
    return writer->indent < writer->width;
}

// The text escaped into a buffer of `size` bytes.
template <int size>
bool Escaped(RptWritr* writer, const char* text)
{
    char buffer[size];
    EscapeString(text ? text : "", buffer, size);
    return writer->Write(buffer);
}

inline constexpr int kTextBuffer = 120;
inline constexpr int kPinTextBuffer = 60;

}  // namespace hostlink::report
