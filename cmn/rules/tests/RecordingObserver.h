/*
 * Turns observer callbacks into lines of text, so that a test can compare a whole sequence of
 * calls, order included. Each override passes its name without "On" and its arguments as strings
 * to Note, which adds the tag and appends one line to the caller's vector; OnEndOfBatch is
 * shortened to "End". Several observers can share a vector and are told apart by their tags.
 */
#pragma once

#include "cmn/model/objects/Attr.h"
#include "cmn/rules/Observer.h"

#include <string>
#include <vector>

// Writes every handler call it receives to a shared log as "tag:Handler(arg,...)",
// attributes as "name=value".
class RecordingObserver : public Observer {
public:
    // The log is kept by reference and must outlive the last handler call. An empty tag leaves out
    // the colon as well.
    RecordingObserver(std::vector<std::string>& log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}

    // The name becomes a std::string here and in the handlers below, so it must not be null.
    void OnCompMove(const char* a) override { Note("CompMove", {a}); }
    void OnDesignAttrAdd(const Attr& attr) override { Note("DesignAttrAdd", {Text(attr)}); }
    void OnDesignAttrModify(const Attr& attr) override { Note("DesignAttrModify", {Text(attr)}); }
    void OnDesignAttrDelete(const char* a) override { Note("DesignAttrDelete", {a}); }
    // An empty argument list still gives the brackets: "DesignCleared()".
    void OnDesignCleared() override { Note("DesignCleared", {}); }
    void OnCompAttrAdd(const char* a, const Attr& attr) override { Note("CompAttrAdd", {a, Text(attr)}); }
    void OnCompAttrModify(const char* a, const Attr& attr) override { Note("CompAttrModify", {a, Text(attr)}); }
    void OnCompAttrDelete(const char* a, const char* b) override { Note("CompAttrDelete", {a, b}); }
    void OnLayerAttrAdded(const char* a, const Attr& attr) override { Note("LayerAttrAdded", {a, Text(attr)}); }
    void OnLayerAttrModified(const char* a, const Attr& attr) override { Note("LayerAttrModified", {a, Text(attr)}); }
    void OnLayerAttrDeleted(const char* a, const char* b) override { Note("LayerAttrDeleted", {a, b}); }
    // Gives one line for the whole list: N1 and N2 become "NetsChanged(N1,N2)", and an empty list
    // "NetsChanged()".
    void OnNetsChanged(const std::vector<std::string>& names) override { Note("NetsChanged", names); }
    void OnNetAttrAdd(const char* a, const Attr& attr) override { Note("NetAttrAdd", {a, Text(attr)}); }
    void OnNetAttrModify(const char* a, const Attr& attr) override { Note("NetAttrModify", {a, Text(attr)}); }
    void OnNetAttrDelete(const char* a, const char* b) override { Note("NetAttrDelete", {a, b}); }
    void OnRoomAdd(const char* a) override { Note("RoomAdd", {a}); }
    void OnRoomDelete(const char* a) override { Note("RoomDelete", {a}); }
    void OnRoomRename(const char* a, const char* b) override { Note("RoomRename", {a, b}); }
    void OnRoomComponentAdd(const char* a, const char* b) override { Note("RoomComponentAdd", {a, b}); }
    void OnRoomComponentDelete(const char* a, const char* b) override { Note("RoomComponentDelete", {a, b}); }
    void OnRoomPlacementSideChange(const char* a) override { Note("RoomPlacementSideChange", {a}); }
    void OnRoomAttrAdded(const char* a, const Attr& attr) override { Note("RoomAttrAdded", {a, Text(attr)}); }
    void OnRoomAttrModified(const char* a, const Attr& attr) override { Note("RoomAttrModified", {a, Text(attr)}); }
    void OnRoomAttrDeleted(const char* a, const char* b) override { Note("RoomAttrDeleted", {a, b}); }
    void OnPadPropertyChange(const char* a) override { Note("PadPropertyChange", {a}); }
    void OnPadStyleChange(const char* a) override { Note("PadStyleChange", {a}); }
    void OnPadStyleRename(const char* a, const char* b) override { Note("PadStyleRename", {a, b}); }
    void OnShowConnectionChanged(const char* a) override { Note("ShowConnectionChanged", {a}); }
    void OnObjectSelectionChanged(DrawObj* obj) override
    {
        // The object is logged by its address as a decimal number and is not dereferenced. A test
        // that expects such a line has to convert its own pointer the same way.
        Note("ObjectSelectionChanged", {obj ? std::to_string(reinterpret_cast<std::uintptr_t>(obj)) : "null"});
    }
    void OnAllObjectSelectionChanged(bool all) override { Note("AllObjectSelectionChanged", {all ? "true" : "false"}); }
    void OnObjectRotated(std::uint32_t v) override { Note("ObjectRotated", {std::to_string(v)}); }
    void OnObjectFlipped(std::uint32_t v) override { Note("ObjectFlipped", {std::to_string(v)}); }
    void OnObjectFixed(std::uint32_t v) override { Note("ObjectFixed", {std::to_string(v)}); }
    void OnEndOfBatch() override { Note("End", {}); }

protected:
    // Formats and appends one line. With the tag "1", the handler "RoomRename" and the arguments
    // R1 and R2 it writes "1:RoomRename(R1,R2)". Commas inside an argument are not escaped, so the
    // single argument "a,b" reads like two.
    void Note(const char* handler, const std::vector<std::string>& args)
    {
        std::string line = m_tag.empty() ? handler : m_tag + ":" + handler;
        line += "(";
        for (std::size_t i = 0; i < args.size(); ++i)
            line += (i ? "," : "") + args[i];
        m_log.push_back(line + ")");
    }

private:
    // Reads the attribute during the call, so the line stays right if the attribute is changed or
    // deleted later.
    static std::string Text(const Attr& attr)
    {
        // Each buffer has room for 63 characters and the terminator, so longer names and values
        // cannot appear whole. Starting out empty, it is a valid string even if nothing is written
        // to it.
        char name[64] = "";
        char value[64] = "";
        attr.GetName(name, sizeof name);
        attr.GetValue(value, sizeof value);
        return std::string(name) + "=" + value;
    }

    std::vector<std::string>& m_log;
    std::string m_tag;
};
