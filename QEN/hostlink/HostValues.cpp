#include "QEN/hostlink/HostValues.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"

#include "protocol/AttributeRecord.h"
#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/NetRecords.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GenRect.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace hostlink {

namespace {

constexpr std::int32_t kFullTurn = 3600;

constexpr int kRunawayWalkMessage = 21220;
constexpr int kDesignUnitMessage = 21204;
constexpr int kLayerCountMessage = 21205;
constexpr int kWorkspaceMessage = 21206;
constexpr int kLongNameMessage = 21207;
constexpr int kNamelessMessage = 21208;
constexpr int kRepeatedMessage = 21209;
constexpr int kOutsideWorkspaceMessage = 21210;
constexpr int kValueMessage = 21211;
constexpr int kUnknownLayerMessage = 21212;
constexpr int kNotTakenMessage = 21213;
constexpr int kSecondClassMessage = 21214;
constexpr int kUnlistedClassMessage = 21215;
constexpr int kNoClearanceMessage = 21216;
constexpr int kGridIndexMessage = 21217;
constexpr int kMissingGraphicsMessage = 21218;
constexpr int kNetNotFetchedMessage = 21219;
constexpr int kRoomsLeftOutMessage = 21221;
constexpr int kIdTakenMessage = 21222;
constexpr int kUnendedNameMessage = 21228;
constexpr int kUnendedTextMessage = 21229;
constexpr std::size_t kMaxListedRoomNames = 512;
constexpr int kPrimaryGridText = 21254;
constexpr int kAlternateGridText = 21255;

template <typename... Args>
[[noreturn]] void Refuse(FailureKind kind, int messageId, Args... args)
{
    RaiseRefusal(kind, messageId, FormattedMessage(messageId, args...));
}

GenRect Workspace(const LoadSession& load)
{
    GenRect extent(0, 0, 0, kMaxHostExtent, kMaxHostExtent);
    if (const LayerMgr* layers = load.Document().GetLayerMgr())
        extent = layers->GetWorkspaceExtent();
    return extent;
}

}  // namespace

void RaiseRunawayWalk(int limit)
{
    Refuse(FailureKind::kRunawayWalk, kRunawayWalkMessage, limit);
}

std::string ShownLength(std::int32_t appUnits)
{
    // Without trailing zeros, so that a value a unit beyond a limit does not show as it.
    return LengthToStringTrimmed(appUnits, true, false);
}

void RefuseDesignUnit(std::int32_t code)
{
    Refuse(FailureKind::kValueRefused, kDesignUnitMessage, static_cast<int>(code));
}

void RefuseLayerCount(int hostLayers, int limit)
{
    Refuse(FailureKind::kObjectRefused, kLayerCountMessage, hostLayers, limit);
}

void RefuseLongName(const std::string& what, std::size_t length, std::size_t limit)
{
    Refuse(FailureKind::kValueRefused, kLongNameMessage, what.c_str(), static_cast<int>(length),
           static_cast<int>(limit));
}

void RefuseNameless(const std::string& what)
{
    Refuse(FailureKind::kValueRefused, kNamelessMessage, what.c_str());
}

void RefuseRepeated(const std::string& what)
{
    Refuse(FailureKind::kValueRefused, kRepeatedMessage, what.c_str());
}

void RefuseUnendedName(const std::string& what, std::size_t fieldSize)
{
    Refuse(FailureKind::kValueRefused, kUnendedNameMessage, what.c_str(), static_cast<int>(fieldSize));
}

namespace {

// One text field of an attribute record, with the length word that bounds it (none for the
// name, the key of the host's entry, which the host matches up to its NUL).
struct TextField {
    const char* bytes;
    std::size_t size;
    const std::int32_t* length;
};

TextField FieldOf(const AttributeRecord& record, int fieldId)
{
    switch (fieldId) {
    case kFieldValue:
        return {record.value, sizeof record.value, &record.valueLength};
    case kFieldFormula:
        return {record.formula, sizeof record.formula, &record.formulaLength};
    case kFieldAuxiliary:
        return {record.auxiliaryText, sizeof record.auxiliaryText, &record.auxiliaryLength};
    default:
        break;
    }
    return {record.name, sizeof record.name, nullptr};
}

// Where the field's text ends; none when it has no end within the field.
std::optional<std::size_t> TextEnd(const TextField& field)
{
    std::size_t bound = field.size;
    if (field.length != nullptr && *field.length >= 0 && static_cast<std::size_t>(*field.length) < field.size)
        bound = static_cast<std::size_t>(*field.length);
    if (const void* nul = std::memchr(field.bytes, '\0', bound))
        return static_cast<std::size_t>(static_cast<const char*>(nul) - field.bytes);
    if (bound < field.size)
        return bound;
    return std::nullopt;
}

constexpr int kRecordTextFields[] = {kFieldName, kFieldValue, kFieldFormula, kFieldAuxiliary};

}  // namespace

std::string RecordText(const AttributeRecord& record, int fieldId)
{
    const TextField field = FieldOf(record, fieldId);
    return std::string(field.bytes, TextEnd(field).value_or(field.size));
}

std::optional<UnendedField> FindUnendedField(const AttributeRecord& record)
{
    for (const int fieldId : kRecordTextFields) {
        const TextField field = FieldOf(record, fieldId);
        if (!TextEnd(field))
            return UnendedField {fieldId, field.size};
    }
    return std::nullopt;
}

std::string UnendedFieldText(int messageId, const std::string& what, const UnendedField& field)
{
    return FormattedMessage(messageId, what.c_str(), LoadedText(field.fieldId).c_str(),
                            static_cast<int>(field.fieldSize));
}

void RequireEndedTexts(const AttributeRecord& record, const HostObjectName& what)
{
    const std::optional<UnendedField> unended = FindUnendedField(record);
    if (!unended)
        return;
    if (unended->fieldId == kFieldName)
        RefuseUnendedName(what(), unended->fieldSize);
    RaiseRefusal(FailureKind::kValueRefused, kUnendedTextMessage,
                 UnendedFieldText(kUnendedTextMessage, what(), *unended));
}

void RefuseValue(const std::string& what, int valueId, const std::string& value, const std::string& low,
                 const std::string& high)
{
    Refuse(FailureKind::kValueRefused, kValueMessage, what.c_str(), LoadedText(valueId).c_str(), value.c_str(),
           low.c_str(), high.c_str());
}

void RefuseValue(const std::string& what, int valueId, long long value, long long low, long long high)
{
    RefuseValue(what, valueId, std::to_string(value), std::to_string(low), std::to_string(high));
}

void RefuseUnknownLayer(const std::string& what, std::int32_t layerId)
{
    Refuse(FailureKind::kValueRefused, kUnknownLayerMessage, what.c_str(), static_cast<int>(layerId));
}

void RefuseNotTaken(const std::string& what)
{
    Refuse(FailureKind::kObjectRefused, kNotTakenMessage, what.c_str());
}

void RefuseSecondClass(const std::string& net, const std::string& netClass, const std::string& held)
{
    Refuse(FailureKind::kValueRefused, kSecondClassMessage, net.c_str(), netClass.c_str(), held.c_str());
}

void RefuseUnlistedClass(const std::string& what, const std::string& netClass, std::int32_t id)
{
    Refuse(FailureKind::kValueRefused, kUnlistedClassMessage, what.c_str(), netClass.c_str(), static_cast<int>(id));
}

void RaiseNetNotFetched(std::int32_t hostNetId, const std::string& pad)
{
    Refuse(FailureKind::kNetNotFetched, kNetNotFetchedMessage, static_cast<int>(hostNetId), pad.c_str());
}

void WarnRoomsLeftOut(LoadSession& load, const std::vector<std::string>& names)
{
    // Each name quoted, as a leading blank is one of the reasons; the list stays short
    // enough for its box.
    std::string listed;
    for (const std::string& name : names) {
        if (listed.size() >= kMaxListedRoomNames) {
            listed += ", ...";
            break;
        }
        listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
    }
    load.warnings.push_back([listed] {
        WarningBox(kButtonsOk, kRoomsLeftOutMessage, platform::GetMainWindow(), listed.c_str());
    });
}

void RefuseGridIndex(bool primary, std::int32_t index)
{
    Refuse(FailureKind::kValueRefused, kGridIndexMessage,
           LoadedText(primary ? kPrimaryGridText : kAlternateGridText).c_str(), static_cast<int>(index));
}

void RequireInRange(const HostObjectName& what, int valueId, long long value, long long low, long long high)
{
    if (value < low || value > high)
        RefuseValue(what(), valueId, value, low, high);
}

void RequireTaken(bool taken, const HostObjectName& what)
{
    if (!taken)
        RefuseNotTaken(what());
}

bool IsHostSize(std::int32_t size)
{
    return size >= 0 && size <= kMaxHostExtent;
}

bool IsInWorkspace(const LoadSession& load, std::int32_t x, std::int32_t y)
{
    const GenRect extent = Workspace(load);
    return x >= extent.x1 && x <= extent.x2 && y >= extent.y1 && y <= extent.y2;
}

void RequireInWorkspace(const LoadSession& load, std::int32_t x, std::int32_t y, const HostObjectName& what)
{
    if (IsInWorkspace(load, x, y))
        return;
    const GenRect extent = Workspace(load);
    Refuse(FailureKind::kValueRefused, kOutsideWorkspaceMessage, what().c_str(), ShownLength(x).c_str(),
           ShownLength(y).c_str(), ShownLength(extent.x1).c_str(), ShownLength(extent.y1).c_str(),
           ShownLength(extent.x2).c_str(), ShownLength(extent.y2).c_str());
}

void RequireHostWorkspace(const DesignInfoRecord& record)
{
    if (record.workspaceWidth > 0 && record.workspaceWidth <= kMaxHostExtent && record.workspaceHeight > 0 &&
        record.workspaceHeight <= kMaxHostExtent)
        return;
    Refuse(FailureKind::kValueRefused, kWorkspaceMessage, static_cast<int>(record.workspaceWidth),
           static_cast<int>(record.workspaceHeight), static_cast<int>(kMaxHostExtent));
}

void RequireHostLine(const LoadSession& load, const LineRecord& line, const HostObjectName& what)
{
    RequireInWorkspace(load, line.x1, line.y1, what);
    RequireInWorkspace(load, line.x2, line.y2, what);
    if (!IsHostSize(line.width))
        RefuseValue(what(), kValueWidth, ShownLength(line.width), ShownLength(0), ShownLength(kMaxHostExtent));
}

void RequireHostArc(const LoadSession& load, const ArcRecord& arc, const HostObjectName& what)
{
    RequireInWorkspace(load, arc.centerX, arc.centerY, what);
    // A radius of at least 1 keeps the chord step of the arc's outline positive.
    if (arc.radius < 1 || !IsHostSize(arc.radius))
        RefuseValue(what(), kValueRadius, ShownLength(arc.radius), ShownLength(1), ShownLength(kMaxHostExtent));
    RequireInRange(what, kValueStartAngle, arc.startAngle, 0, kFullTurn);
    RequireInRange(what, kValueEndAngle, arc.endAngle, 0, kFullTurn);
    if (arc.width < 0 || arc.width > VaskoArc::kMaxWidth)
        RefuseValue(what(), kValueWidth, ShownLength(arc.width), ShownLength(0), ShownLength(VaskoArc::kMaxWidth));
}

void RequireHostComponent(const LoadSession& load, const ComponentRecord& record)
{
    const std::string refDes = FieldText(record.refDes);
    if (refDes.empty())
        RefuseNameless(HostObject(kObjectComponentOf, LoadedText(kObjectDesign).c_str()));
    const auto what = [&] { return HostObject(kObjectComponent, refDes.c_str()); };
    RequireInWorkspace(load, record.x, record.y, what);
    RequireInRange(what, kValueRotation, record.rotation, -kFullTurn, kFullTurn);
    RequireInRange(what, kValuePadCount, record.padCount, 0, kMaxHostPads);
}

void RequireHostPad(const LoadSession& load, const PadRecord& pad, const HostObjectName& what)
{
    RequireInWorkspace(load, pad.x, pad.y, what);
    RequireInRange(what, kValueRotation, pad.rotation, -kFullTurn, kFullTurn);
    RequireInRange(what, kValuePadStyleId, pad.padStyleId, 0, kMaxDesignId);
}

void RequireHostPinValues(std::int32_t electricalType, std::int32_t partNumber, std::int32_t symbolPinNumber,
                          const HostObjectName& what)
{
    RequireInRange(what, kValueElectricalType, electricalType, 0, ComponentPin::kMaxElectricalType);
    RequireInRange(what, kValuePartNumber, partNumber, ComponentPin::kSharedPart,
                   std::numeric_limits<std::int32_t>::max());
    RequireInRange(what, kValueSymbolPinNumber, symbolPinNumber, 0, std::numeric_limits<std::int32_t>::max());
}

void RequireHostRoom(const LoadSession& load, const RoomRecord& room)
{
    const auto what = [&] { return HostObject(kObjectRoom, FieldText(room.name).c_str()); };
    RequireInWorkspace(load, room.x1, room.y1, what);
    RequireInWorkspace(load, room.x2, room.y2, what);
}

void RequireHostLayer(const LoadSession& load, std::int32_t layerId, const HostObjectName& what)
{
    LayerMgr* layers = load.Document().GetLayerMgr();
    if (layerId < std::numeric_limits<std::int16_t>::min() || layerId > std::numeric_limits<std::int16_t>::max() ||
        layers == nullptr || layers->GetLayerById(layerId) == nullptr)
        RefuseUnknownLayer(what(), layerId);
}

void RequireSetId(const SetMgr& set, std::int32_t id, const HostObjectName& what)
{
    RequireInRange(what, kValueId, id, set.HasZeroBasedIds() ? 0 : 1, kMaxDesignId);
}

void RequireNewSetId(const SetMgr& set, std::int32_t id, const HostObjectName& what)
{
    RequireSetId(set, id, what);
    if (set.GetById(static_cast<short>(id)) != nullptr)
        Refuse(FailureKind::kValueRefused, kIdTakenMessage, what().c_str(), static_cast<int>(id));
}

void RequireNewGraphicsName(const QenPattern& pattern, const char* name, const HostObjectName& what)
{
    if (pattern.FindGraphics(name) != nullptr)
        RefuseRepeated(what());
}

void RequireHostGraphics(const QenPattern& pattern, const HostObjectName& what)
{
    if (pattern.GetCurrentGraphics() == nullptr)
        Refuse(FailureKind::kValueRefused, kMissingGraphicsMessage, what().c_str(),
               pattern.currentGraphicsName.GetString());
    std::size_t pads = 0;
    for (const QenPatternGraphics* graphics : pattern.GetGraphics())
        pads = std::max(pads, graphics->GetPads().size());
    for (const QenPatternGraphics* graphics : pattern.GetGraphics()) {
        for (const QenPad* pad : graphics->GetPads()) {
            RequireInRange([&] { return HostObject(kObjectGraphics, graphics->name.GetString(), what().c_str()); },
                           kValuePadNumber, pad->padNumber, 1, static_cast<long long>(pads));
        }
    }
}

void RequireDesignClearance(AttrMgr& attributes)
{
    if (attributes.FindByNameId(QenLayer::kDesignClearanceId) == nullptr)
        Refuse(FailureKind::kValueRefused, kNoClearanceMessage);
}

}  // namespace hostlink
