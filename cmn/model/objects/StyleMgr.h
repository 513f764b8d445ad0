#pragma once

#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/StyleObj.h"

#include <cstdint>

class DesignContext;

// The design's manager of styles. A built-in style sits at id 0 for the life of the
// manager (it can be neither deleted nor renamed), and one style is current. Styles
// enter only through InitWithBuiltInStyle and AddStyleUnique, so no two styles share
// a name ignoring case at the time they are added: an equivalent style is reused and
// a different one gets a numbered name.
//
// Name matching differs by operation: AddStyleUnique, SetCurrentStyleByName and
// FindByNameNoCase ignore case; DeleteStyle, MergeStyle and RenameStyle find their
// styles with the exact FindByName.
//
// The manager belongs to one design, active or not: its changes mark that design
// modified and a deleted style drops that design's undo history.
class StyleMgr : public SetMgr {
public:
    static constexpr short kBuiltInStyleId = 0;

    // The styles of `design`; null for a manager of no design, whose changes mark nothing.
    explicit StyleMgr(DesignContext* owner) : design(owner) {}
    ~StyleMgr() override = default;

    // Refuses: styles enter through InitWithBuiltInStyle and AddStyleUnique.
    bool Add(SetObj* obj) override;
    // Sets the current style id to 0 and deletes the styles (the built-in one too,
    // unless keepSlotZero).
    bool DeleteAll(bool keepSlotZero) override;
    // The first style in id order whose name equals `name` ignoring case, or null.
    virtual StyleObj* FindByNameNoCase(const char* name);

    // Sets the manager up (one bucket, zero-based ids) with `style`, which must have
    // id 0, and makes it current. On true the manager owns it.
    bool InitWithBuiltInStyle(StyleObj* style);
    // Adds *style, or, when a style of the same name (ignoring case) is equivalent,
    // deletes *style and points it to that one; a different style of that name makes
    // *style take a numbered name first. On true the manager owns *style. On false
    // *style stays the caller's, possibly renamed.
    bool AddStyleUnique(StyleObj** style);
    // False for the built-in style, a style in use, or no style of exactly that name.
    // Deleting the current style makes the built-in style current.
    bool DeleteStyle(const char* name);
    // Switches every use of `fromName` to `intoName`; the from style stays.
    bool MergeStyle(const char* fromName, const char* intoName);
    bool RenameStyle(const char* oldName, const char* newName);

    bool SetCurrentStyleByName(const char* name);
    bool SetCurrentStyleById(short id);
    StyleObj* GetCurrentStyle() const;
    StyleObj* GetBuiltInStyle() const;
    static short GetBuiltInStyleId() { return kBuiltInStyleId; }


    // The fallback style of texts and the style of new default texts; -1 until set.
    std::int16_t currentStyleId = -1;

private:
    bool HasStyles() const;
    void MarkDesignModified();

    DesignContext* design;
};
