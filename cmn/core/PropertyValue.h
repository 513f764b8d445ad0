#pragma once

#include "platform/CString.h"

#include <cstdint>

// One typed value of a component property: an integer, a boolean, a text, a length in
// application units, a date and time, or a component type. Every value can be set from
// and read as every kind where a conversion exists; a conversion a type cannot make
// throws the value's type code (a PropertyValueType). Assignment, comparison and
// matching catch it and answer false.
enum PropertyValueType : std::int32_t {
    kPropertyValueNone = 18000,
    kPropertyValueInt = 18002,
    kPropertyValueBool = 18003,
    kPropertyValueString = 18005,
    kPropertyValueAppUnit = 18006,
    kPropertyValueDateTime = 18008,
    kPropertyValueCompType = 18011,
};

class PropertyValue {
public:
    virtual ~PropertyValue() = default;
    virtual PropertyValue* Clone() const = 0;
    virtual PropertyValueType GetType() const { return kPropertyValueNone; }
    virtual bool AssignFrom(const PropertyValue& other);
    virtual bool SetCompType(int value);
    virtual bool SetDateTime(std::int32_t time);
    virtual bool SetFromString(const CString& text);
    virtual bool SetDouble(double value);
    virtual bool SetBool(bool value);
    virtual bool SetInt(int value);
    virtual bool operator==(const PropertyValue& other) const;
    virtual bool operator<(const PropertyValue& other) const;
    virtual bool operator>(const PropertyValue& other) const;
    virtual bool operator<=(const PropertyValue& other) const;
    virtual bool operator>=(const PropertyValue& other) const;
    virtual bool operator!=(const PropertyValue& other) const;
    // Whether this value's text matches the pattern value's text as a wildcard pattern.
    virtual bool Match(const PropertyValue& pattern) const;
    virtual bool NotMatch(const PropertyValue& pattern) const { return !Match(pattern); }
    virtual int GetInt() const;
    virtual bool GetBool() const;
    virtual double GetDouble() const;
    virtual CString GetString() const;
    virtual std::int32_t GetDateTime() const;
    virtual int GetCompType() const;

protected:
    PropertyValue() = default;
    PropertyValue(const PropertyValue&) = default;
    PropertyValue& operator=(const PropertyValue&) = default;

    // Three-way comparison of this value with `other`, both read with this class's own
    // getter; throws when either cannot be read. `ordering` is false for (in)equality.
    virtual int Compare(const PropertyValue& other, bool ordering) const = 0;
    [[noreturn]] void Unsupported() const { throw GetType(); }

private:
    // The comparison's answer, false when a getter threw.
    template <typename Test>
    bool Compared(const PropertyValue& other, bool ordering, Test test) const;
};

// A new value of the type with its default content; null (reported) for another code.
PropertyValue* CreatePropertyValue(int typeCode);

// The storage and plain accessors shared by the values held as one 32-bit number.
class PropertyValueInt32 : public PropertyValue {
public:
    bool SetBool(bool value) override
    {
        m_value = value ? 1 : 0;
        return true;
    }
    bool SetInt(int value) override
    {
        m_value = value;
        return true;
    }
    int GetInt() const override { return m_value; }
    bool GetBool() const override { return m_value != 0; }
    double GetDouble() const override { return m_value; }
    std::int32_t GetDateTime() const override { return m_value; }

protected:
    explicit PropertyValueInt32(std::int32_t value) : m_value(value) {}
    std::int32_t m_value;
};

class PropertyValueInt : public PropertyValueInt32 {
public:
    explicit PropertyValueInt(std::int32_t value = 0) : PropertyValueInt32(value) {}
    PropertyValue* Clone() const override { return new PropertyValueInt(*this); }
    PropertyValueType GetType() const override { return kPropertyValueInt; }
    bool AssignFrom(const PropertyValue& other) override;
    bool SetFromString(const CString& text) override;
    CString GetString() const override;
    int GetCompType() const override;

protected:
    int Compare(const PropertyValue& other, bool ordering) const override;
};

class PropertyValueBool : public PropertyValue {
public:
    explicit PropertyValueBool(bool value = false) : m_value(value ? 1 : 0) {}
    PropertyValue* Clone() const override { return new PropertyValueBool(*this); }
    PropertyValueType GetType() const override { return kPropertyValueBool; }
    bool AssignFrom(const PropertyValue& other) override;
    bool SetFromString(const CString& text) override;
    bool SetBool(bool value) override;
    bool SetInt(int value) override;
    int GetInt() const override { return m_value; }
    bool GetBool() const override { return m_value != 0; }
    CString GetString() const override { return m_value ? "True" : "False"; }

protected:
    int Compare(const PropertyValue& other, bool ordering) const override;

private:
    std::uint8_t m_value;
};

class PropertyValueString : public PropertyValue {
public:
    PropertyValueString() = default;
    explicit PropertyValueString(const CString& value) : m_value(value) {}
    PropertyValue* Clone() const override { return new PropertyValueString(*this); }
    PropertyValueType GetType() const override { return kPropertyValueString; }
    bool AssignFrom(const PropertyValue& other) override;
    bool SetFromString(const CString& text) override;
    bool SetDouble(double value) override;
    bool SetBool(bool value) override;
    bool SetInt(int value) override;
    bool Match(const PropertyValue& pattern) const override;
    int GetInt() const override;
    bool GetBool() const override;
    double GetDouble() const override;
    CString GetString() const override { return m_value; }
    std::int32_t GetDateTime() const override;
    int GetCompType() const override;

protected:
    int Compare(const PropertyValue& other, bool ordering) const override;

private:
    CString m_value;
};

class PropertyValueAppUnit : public PropertyValueInt32 {
public:
    explicit PropertyValueAppUnit(std::int32_t value = 0) : PropertyValueInt32(value) {}
    PropertyValue* Clone() const override { return new PropertyValueAppUnit(*this); }
    PropertyValueType GetType() const override { return kPropertyValueAppUnit; }
    // A text is read as a length; other values give their raw 32-bit value.
    bool AssignFrom(const PropertyValue& other) override;
    // A length with an optional unit suffix, in the configured display unit by default;
    // a text that is no length makes the value 0 and answers false.
    bool SetFromString(const CString& text) override;
    CString GetString() const override;

protected:
    int Compare(const PropertyValue& other, bool ordering) const override;
};

class PropertyValueDateTime : public PropertyValue {
public:
    explicit PropertyValueDateTime(std::int32_t time = 0) : m_value(time) {}
    PropertyValue* Clone() const override { return new PropertyValueDateTime(*this); }
    PropertyValueType GetType() const override { return kPropertyValueDateTime; }
    bool AssignFrom(const PropertyValue& other) override;
    bool SetDateTime(std::int32_t time) override;
    bool SetFromString(const CString& text) override;
    bool SetInt(int value) override;
    // A pattern at midnight matches every time of its day.
    bool Match(const PropertyValue& pattern) const override;
    int GetInt() const override { return m_value; }
    // Local time as "%m/%d/%Y %H:%M:%S".
    CString GetString() const override;
    std::int32_t GetDateTime() const override { return m_value; }

protected:
    int Compare(const PropertyValue& other, bool ordering) const override;

private:
    std::int32_t m_value;
};

class PropertyValueCompType : public PropertyValue {
public:
    explicit PropertyValueCompType(int value = 0) : m_value(value) {}
    PropertyValue* Clone() const override { return new PropertyValueCompType(*this); }
    PropertyValueType GetType() const override { return kPropertyValueCompType; }
    bool AssignFrom(const PropertyValue& other) override;
    bool SetCompType(int value) override;
    bool SetFromString(const CString& text) override;
    bool SetInt(int value) override;
    int GetInt() const override { return m_value; }
    // "Normal", "Power", "Sheet Connector", "Module" or "Link"; empty outside 0..4.
    CString GetString() const override;
    int GetCompType() const override { return m_value; }

protected:
    int Compare(const PropertyValue& other, bool ordering) const override;

private:
    std::int32_t m_value;
};
