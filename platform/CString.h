#pragma once

#include <compare>
#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>

// The framework's byte string: 8-bit text in the suite's code page. Value semantics
// (the reference counting of the original is not observable). Case operations
// fold ASCII letters only. There is no implicit conversion to a character pointer,
// so two strings never compare by address; use GetString() for C routines.
class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: texts convert freely, as in the framework
    CString(const char* text, int length);
    CString(std::string text) : m_text(std::move(text)) {}  // NOLINT
    CString(char c, int repeat = 1);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }

    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char c);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char c);

    // strcmp-like and stricmp-like three-way comparisons.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char c) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    CString& MakeUpper();
    CString& MakeLower();
    // Remove blanks, tabs and line ends at the start, the end or both.
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();

    // printf-style formatting into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // A writable buffer of at least `minLength` bytes plus the terminator; call
    // ReleaseBuffer afterwards (-1: the text ends at the first zero byte).
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b.GetString()) <=> 0; }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }

    friend std::ostream& operator<<(std::ostream& out, const CString& text);

private:
    std::string m_text;
};
