#pragma once

#include "cmn/model/objects/SetObj.h"

#include <cstdint>
#include <memory>

// A named style with a free-text description. Text styles and pad styles derive from
// it and say when two styles are interchangeable and which objects use a style.
// Written as a type-30 record (the description with its zero) followed by the
// type-29 record of its set-object part.
class StyleObj : public SetObj {
public:
    static constexpr std::uint8_t kRecordType = kRecordStyle;
    // Style names are at most this long.
    static constexpr int kMaxNameLength = 20;

    explicit StyleObj(short id);
    ~StyleObj() override;

    // False for a name longer than 20 characters.
    bool SetName(const char* name) override;
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    // The two styles describe the same thing, so one may replace the other.
    virtual bool IsEquivalent(const StyleObj* other) const = 0;
    // Some object of the design uses the style.
    virtual bool IsInUse() const = 0;
    // Every object of the design accepts the style.
    virtual bool IsUsableByAll() const = 0;
    // Switches every object that uses this style to `replacement`.
    virtual void ReplaceUses(StyleObj* replacement) = 0;

    int GetDescription(char* buffer, int length) const;
    bool SetDescription(const char* text);
    bool HasDescription() const { return m_description != nullptr; }
    const char* GetDescriptionText() const { return m_description.get(); }
    // Sets the name and then the description of a style that has none yet; false when
    // either fails (a new name stays).
    bool SetNameAndDescription(const char* name, const char* description);
    // SetObj::CopyTo, then the description into a target that has none.
    bool CopyTo(StyleObj* target) const;
    // Drops the name and the description without freeing them, once a subclass has
    // handed both texts to another style.
    void ResetFields();
    void FreeDescription() { m_description.reset(); }
    // Renames the style by adding " [1]" or counting up a bracketed number at its end,
    // keeping the name within 20 characters.
    bool MakeNameUnique();

private:
    std::unique_ptr<char[]> m_description;
};
