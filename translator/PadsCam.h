/*
 * Models the CAM section of a design as an item that holds a named list of plot documents. The
 * section passes itself to the list, which hands that pointer to each document it creates, so a
 * document's owner is the section and not the list. A document keeps its plot and device types as
 * small codes and its layers as flags.
 */
#pragma once

#include "translator/PadsItem.h"

#include <array>

namespace PadsPlotType {
constexpr uint8_t Custom = 0;
constexpr uint8_t Plane = 1;
constexpr uint8_t Routing = 2;
constexpr uint8_t PasteMask = 3;
constexpr uint8_t SolderMask = 4;
constexpr uint8_t Assembly = 5;
constexpr uint8_t DrillDrawing = 6;
constexpr uint8_t NcDrill = 7;
constexpr uint8_t VerifyPhoto = 8;
constexpr uint8_t Other = 9;
}  // namespace PadsPlotType

namespace PadsDeviceType {
constexpr uint8_t Printer = 0;
constexpr uint8_t Pen = 1;
constexpr uint8_t Photo = 2;
constexpr uint8_t Drill = 3;
constexpr uint8_t Other = 4;
}  // namespace PadsDeviceType

class TPADSCamDocument : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    // Whether layer `number` (1 to 30) is plotted by this document.
    bool HasLayer(int number) const { return number >= 1 && number <= 30 && LayerFlags[static_cast<std::size_t>(number - 1)]; }

    // A PadsPlotType code; a new document starts as Custom.
    uint8_t PlotType = 0;
    uint8_t DeviceType = 0;
    double PadOversize = 0;
    std::array<bool, 30> LayerFlags{};  // layers 1 to 30
};

class TPADSCamDocumentList : public TStringList_AutoDestructObjects<TPADSCamDocument> {
public:
    explicit TPADSCamDocumentList(TPADSItem* owner) : m_owner(owner) {}

    // Adds a document under `name`, or under the first free name + "1", "2", ...
    TPADSCamDocument* Add(const std::string& name);

private:
    // Handed on to new documents; the list itself never deletes it.
    TPADSItem* m_owner;
};

class TPADSCamDocumentSection : public TPADSItem {
public:
    explicit TPADSCamDocumentSection(TPADSItem* owner) : TPADSItem(owner), Documents(this) {}

    TPADSCamDocumentList Documents;
    std::string Directory;
};
