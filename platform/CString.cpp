/*
 * Implements an 8-bit string on top of one std::string member, m_text, with int indexes and counts
 * at the interface. GetAt and SetAt report a bad index through GEN_CHECK, while Left, Mid and
 * Right quietly clamp what they are asked for, and a search without a hit answers -1. Code that
 * fills the text from outside takes a pointer from GetBuffer or GetBufferSetLength, writes, and
 * then calls ReleaseBuffer to settle the length.
 */
#include "platform/CString.h"

#include "platform/Assert.h"
#include "platform/AsciiCase.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

constexpr bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// The length is an upper limit, because strnlen stops at the first zero byte: five bytes holding
// "ab", a zero and "cd" give "ab".
CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_text.assign(text, strnlen(text, static_cast<std::size_t>(length)));
}

CString::CString(char c, int repeat)
{
    // A negative count would turn into a huge unsigned one, so it leaves the string empty.
    if (repeat > 0)
        m_text.assign(static_cast<std::size_t>(repeat), c);
}

char CString::GetAt(int index) const
{
    // The length itself is already out of range: GetAt(3) on "abc" reports and answers a zero
    // byte.
    if (!GEN_CHECK(index >= 0 && index < GetLength()))
        return '\0';
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char c)
{
    if (!GEN_CHECK(index >= 0 && index < GetLength()))
        return;
    m_text[static_cast<std::size_t>(index)] = c;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char c)
{
    m_text += c;
    return *this;
}

int CString::Compare(const char* text) const
{
    return std::strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const
{
    return platform::AsciiCompareNoCase(m_text.c_str(), text ? text : "");
}

int CString::Find(char c, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const std::size_t found = m_text.find(c, static_cast<std::size_t>(start));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(const char* text, int start) const
{
    // Unlike the search for a character, a start equal to the length is allowed, since an empty
    // text is found there.
    if (!text || start < 0 || start > GetLength())
        return -1;
    const std::size_t found = m_text.find(text, static_cast<std::size_t>(start));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(char c) const
{
    const std::size_t found = m_text.rfind(c);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return {};
    // substr cuts a count that runs past the end, so only the lower bound is tested.
    return CString(m_text.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // Moving the start does not shorten the count: Mid(-2, 3) on "abcdef" gives "abc".
    if (first < 0)
        first = 0;
    // substr throws when the start lies beyond the end, so such a start must return here.
    if (count <= 0 || first >= GetLength())
        return {};
    return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return {};
    // Returning here also keeps the subtraction below from wrapping under zero.
    if (count >= GetLength())
        return *this;
    return CString(m_text.substr(m_text.size() - static_cast<std::size_t>(count)));
}

CString& CString::MakeUpper()
{
    for (char& c : m_text)
        c = platform::AsciiToUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_text)
        c = platform::AsciiToLower(c);
    return *this;
}

CString& CString::TrimLeft()
{
    std::size_t first = 0;
    while (first < m_text.size() && IsTrimmed(m_text[first]))
        ++first;
    m_text.erase(0, first);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && IsTrimmed(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    m_text.clear();
    if (!GEN_CHECK(format != nullptr))
        return;
    // vsnprintf uses up the list it reads, so the measuring pass works on a copy and leaves args
    // for the writing pass.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    m_text.resize(static_cast<std::size_t>(length));
    // The extra byte is the terminator, which lands on the string's own: "x=%d" with 42 measures 4
    // and passes 5.
    std::vsnprintf(m_text.data(), m_text.size() + 1, format, args);
}

// Never shortens the text. Added bytes are zeros, which lets ReleaseBuffer find the end of a
// shorter text written there.
char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<std::size_t>(minLength));
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    // Sets the exact length, so a longer text is cut, which GetBuffer does not do.
    m_text.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_text.c_str(), m_text.size()));
    // A length beyond the buffer is reported and the text keeps its present size.
    if (GEN_CHECK(newLength <= GetLength()))
        m_text.resize(static_cast<std::size_t>(newLength));
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_text + b.m_text);
}

CString operator+(const CString& a, const char* b)
{
    CString sum(a);
    sum += b;
    return sum;
}

CString operator+(const char* a, const CString& b)
{
    CString sum(a);
    sum += b;
    return sum;
}

CString operator+(const CString& a, char b)
{
    CString sum(a);
    sum += b;
    return sum;
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
    return out << text.m_text;
}
