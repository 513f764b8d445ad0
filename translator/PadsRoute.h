#pragma once

#include "translator/PadsItem.h"

#include <iosfwd>
#include <string_view>

class TPadsPinPairConnection;

// The turning direction written after an arc's centre corner: "CW" or "CCW" as the
// file spells it (in any letter case), or nothing. It takes four bytes where a string
// would take thirty-two, in an object a board holds by the ten thousand. A text that is
// not one of the two words is no direction, and is kept as nothing.
class TPadsArcDirection {
public:
    TPadsArcDirection() = default;
    TPadsArcDirection& operator=(std::string_view text);
    std::string_view View() const { return std::string_view(m_text, m_length); }
    bool empty() const { return m_length == 0; }
    friend bool operator==(const TPadsArcDirection& direction, std::string_view text)
    {
        return direction.View() == text;
    }
    friend std::ostream& operator<<(std::ostream& out, const TPadsArcDirection& direction);

private:
    char m_text[3] = {};
    uint8_t m_length = 0;
};

// The via of a corner as its route line spells it. A design names a handful of vias
// from hundreds of thousands of corners, so the board keeps each spelling once (see
// TPADSPCBBoard::ViaSpelling) and a corner holds a pointer to it: eight bytes where a
// string would take thirty-two. The spelling lives as long as the board.
class TPadsViaName {
public:
    TPadsViaName() = default;
    explicit TPadsViaName(const std::string* spelling) : m_spelling(spelling) {}
    const std::string& Text() const;
    bool empty() const { return !m_spelling || m_spelling->empty(); }
    friend bool operator==(const TPadsViaName& name, std::string_view text) { return name.Text() == text; }
    friend bool operator==(const TPadsViaName& a, const TPadsViaName& b) { return a.Text() == b.Text(); }
    friend std::ostream& operator<<(std::ostream& out, const TPadsViaName& name);

private:
    const std::string* m_spelling = nullptr;
};

// One routed corner of a connection, held by value in its connection's list: a large
// board holds hundreds of thousands of them, so what few corners carry lies behind one
// pointer and the members are ordered to pack tightly. Its name is its connection's.
class TPadsTrackOrArc {
public:
    // Bit of SegmentFlags that marks the centre of an arc.
    static constexpr int32_t ArcCentreFlag = 0x1000;

    double X = 0;
    double Y = 0;
    double Width = 0;
    int32_t Layer = 0;
    int32_t SegmentFlags = 0;
    TPadsViaName ViaName;

    // The two sizes a teardrop gives for its pad side and for its net side, held apart
    // from the corner: most corners have none, and a corner stays one cache line.
    struct TeardropSizes {
        static void* operator new(std::size_t size) { return PadsBlocks::Take(size); }
        static void operator delete(void* block, std::size_t size) noexcept { PadsBlocks::Give(block, size); }

        double PadSide1 = 0;
        double PadSide2 = 0;
        double NetSide1 = 0;
        double NetSide2 = 0;
    };
    std::unique_ptr<TeardropSizes> Sizes;
    // The sizes, made when the first one is set.
    TeardropSizes& Teardrops()
    {
        if (!Sizes)
            Sizes = std::make_unique<TeardropSizes>();
        return *Sizes;
    }
    double PadSideTeardrop1() const { return Sizes ? Sizes->PadSide1 : 0; }
    double PadSideTeardrop2() const { return Sizes ? Sizes->PadSide2 : 0; }
    double NetSideTeardrop1() const { return Sizes ? Sizes->NetSide1 : 0; }
    double NetSideTeardrop2() const { return Sizes ? Sizes->NetSide2 : 0; }

    // What few corners carry; null for the others.
    struct Details {
        static void* operator new(std::size_t size) { return PadsBlocks::Take(size); }
        static void operator delete(void* block, std::size_t size) noexcept { PadsBlocks::Give(block, size); }

        std::string LayerLetter;  // older formats
        std::string PadSideTeardropText;
        std::string NetSideTeardropText;
        std::string JumperName;
        std::string JumperEnd;
        std::unique_ptr<TPadsReuseTag> Reuse;
    };
    std::unique_ptr<Details> Extra;
    // The details, made when the first one is set.
    Details& Extras()
    {
        if (!Extra)
            Extra = std::make_unique<Details>();
        return *Extra;
    }

    bool Thermal = false;
    bool Teardrop = false;
    bool PadSideTeardrop = false;
    bool NetSideTeardrop = false;
    TPadsArcDirection ArcDirection;
};
// A large board has corners by the hundred thousand.
static_assert(sizeof(TPadsTrackOrArc) <= 64, "a routed corner fits one cache line");

// One pin-to-pin connection of a signal with its routed corners.
class TPadsPinPairConnection : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    std::string GetName() const override { return Owner ? Owner->GetName() : std::string(); }
    bool MatchesRuleScope(const TPadsRuleScope& scope) const override;
    const TPadsTrackOrArc* Segment(int index) const { return Segments.Items(index); }
    TPadsTrackOrArc* Segment(int index) { return Segments.Items(index); }

    // The seven values of the signal line, in the order they are read.
    double SignalNumber1 = 0;
    int32_t SignalInt1 = 0;
    double SignalNumber2 = 0;
    double SignalNumber3 = 0;
    int32_t SignalInt2 = 0;
    int32_t SignalInt3 = 0;
    int32_t SignalInt4 = 0;
    std::string Pin1;  // reference designator "." pin name
    std::string Pin2;
    std::string OptionalString;
    int32_t OptionalInt1 = 0;
    int32_t OptionalInt2 = 0;
    TList_Values<TPadsTrackOrArc> Segments;
};

// A net of the "*ROUTE*" section; Name is the net name.
class TPadsSignal : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    std::string GetName() const override { return Name; }
    bool MatchesRuleScope(const TPadsRuleScope& scope) const override;
    TPadsPinPairConnection* Connection(int index) const { return Connections.Items(index); }

    TList_AutoDestructItems<TPadsPinPairConnection> Connections;
};

class TPadsCluster : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    double ClusterNumber1 = 0;
    double ClusterNumber2 = 0;
    int32_t ClusterInt1 = 0;
    int32_t ClusterInt2 = 0;
    int32_t ClusterInt3 = 0;
    std::string ClusterString1;
    std::string ClusterString2;
    std::string ClusterString3;
};
