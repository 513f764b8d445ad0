#pragma once

#include "translator/PadsItem.h"

class TPadsPinPairConnection;

// One routed corner of a connection.
class TPadsTrackOrArc : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    std::string GetName() const override { return Owner ? Owner->GetName() : std::string(); }
    // Bit of SegmentFlags that marks the centre of an arc.
    static constexpr int32_t ArcCentreFlag = 0x1000;

    double X = 0;
    double Y = 0;
    int32_t Layer = 0;
    double Width = 0;
    int32_t SegmentFlags = 0;
    std::string ArcDirection;  // "CW" or "CCW"
    std::string ViaName;
    bool Thermal = false;
    bool Teardrop = false;
    bool PadSideTeardrop = false;
    bool NetSideTeardrop = false;
    double PadSideTeardrop1 = 0;
    double PadSideTeardrop2 = 0;
    double NetSideTeardrop1 = 0;
    double NetSideTeardrop2 = 0;

    // What few corners carry; null for the others.
    struct Details {
        std::string LayerLetter;  // older formats
        std::string PadSideTeardropText;
        std::string NetSideTeardropText;
        std::string JumperName;
        std::string JumperEnd;
    };
    std::unique_ptr<Details> Extra;
    // The details, made when the first one is set.
    Details& Extras()
    {
        if (!Extra)
            Extra = std::make_unique<Details>();
        return *Extra;
    }
};

// One pin-to-pin connection of a signal with its routed corners.
class TPadsPinPairConnection : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    std::string GetName() const override { return Owner ? Owner->GetName() : std::string(); }
    bool MatchesRuleScope(const TPadsRuleScope& scope) const override;
    TPadsTrackOrArc* Segment(int index) const { return Segments.Items(index); }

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
    TList_AutoDestructItems<TPadsTrackOrArc> Segments;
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
