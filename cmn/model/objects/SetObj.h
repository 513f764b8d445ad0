#pragma once

#include "cmn/core/VaskoObj.h"

#include <cstdint>
#include <memory>

// A named member of an id-and-name manager (SetMgr): nets, net classes, partitions,
// patterns, pad shapes and styles. Its id is its index in the manager. It reads and
// writes itself as one record of type 29: the id (int16) and the name with its zero.
class SetObj : public VaskoObj {
public:
    static constexpr std::uint8_t kRecordType = kRecordSetObj;

    explicit SetObj(short id);
    ~SetObj() override;

    // Copies at most length - 1 characters and terminates; the characters copied.
    // Without a name the buffer is left empty and 0 is answered.
    int GetName(char* buffer, int length, int option) override;
    // Stores a copy of the name; false (old name kept) when the copy cannot be made.
    bool SetName(const char* name) override;
    // Reads the record the store has loaded, from its start.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // A plain set object with this one's id and name (the caller owns it), or null.
    virtual SetObj* Clone();
    // The size of a name buffer, terminating zero included: names read from a record
    // keep at most this many characters less one.
    virtual int GetMaxNameLength() const { return 21; }

    // Gives target this object's id and name (through target's SetName, whose answer
    // this is). The target must not have a name yet.
    bool CopyTo(SetObj* target) const;
    bool HasName() const { return m_name != nullptr; }
    // The name text, or null when there is none.
    const char* GetNameText() const { return m_name.get(); }
    // Drops the name without freeing it: a subclass that handed the text (taken with
    // GetNameText) to another owner calls it.
    void ForgetName() { (void)m_name.release(); }
    void FreeName() { m_name.reset(); }

    std::int16_t id;

protected:
    // The GetName contract for any owned text (null: empty buffer, 0).
    static int CopyTextOut(const char* text, char* buffer, int length);
    // Replaces the text in `slot` by a copy of `text`; false (slot kept) when the
    // text is null or cannot be copied.
    static bool StoreText(std::unique_ptr<char[]>& slot, const char* text);

private:
    std::unique_ptr<char[]> m_name;
};
