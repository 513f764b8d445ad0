#pragma once

#include "cmn/templates/TechnologyTemplate.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AttrMgr;
class GridMngr;
class LayerRulesMgr;
class TextStyle;

// The items with a payload. Each reads and writes through a record store of its own
// over the item's stream, made for the one call: a writer starts with the header
// (which cuts the stream and writes the class id) and ends with Flush. Readers answer
// null or leave their lists as far as they got; writers answer false at the first step
// that fails. None shows a message.

// Rules of a class-to-class pair (16), a net class (20), a net (21) or the design (24):
// the attribute list, then the per-layer rules when there are any.
class TechnologyItemRules : public TechnologyTemplateItem {
public:
    TechnologyItemRules(int kind, TechnologyTemplate* owner, std::unique_ptr<CompoundElement> element);
    ~TechnologyItemRules() override;

    // The header, then the attribute list and the per-layer rules as far as they read;
    // both lists must be empty.
    void Read();
    bool Write() override;

    std::unique_ptr<AttrMgr> attributes;
    std::unique_ptr<LayerRulesMgr> layerRules;
};

// Six clearances of a layer (17), in application units.
class TechnologyItemLayerRules : public TechnologyTemplateItem {
public:
    static constexpr int kRecordType = 97;
    static constexpr int kValueCount = 6;
    // 12 mil.
    static constexpr int kDefaultClearance = 30480;
    using Clearances = std::array<int, kValueCount>;

    using TechnologyTemplateItem::TechnologyTemplateItem;

    std::optional<Clearances> ReadClearances();
    bool WriteClearances(const Clearances& values);
    // Six clearances of 12 mil.
    bool Write() override;
};

// The member nets of a net class (19).
class TechnologyItemNetClassDefinition : public TechnologyTemplateItem {
public:
    static constexpr int kRecordType = 95;
    // Names are read back cut to 30 characters.
    static constexpr int kNameReadSize = 31;

    using TechnologyTemplateItem::TechnologyTemplateItem;

    // Null when a name cannot be read or is empty; no names give an empty list.
    std::optional<std::vector<std::string>> ReadNetNames();
    // False when the names do not fit one record.
    bool WriteNetNames(const std::vector<std::string>& names);
    // No names.
    bool Write() override;
};

// A text style (26).
class TechnologyItemText : public TechnologyTemplateItem {
public:
    // The id a style read from an item has until a design gives it its own.
    static constexpr short kWorkingStyleId = 26;
    static constexpr int kDescriptionId = 25142;

    using TechnologyTemplateItem::TechnologyTemplateItem;

    std::unique_ptr<TextStyle> ReadTextStyle();
    bool WriteTextStyle(TextStyle* style);
    // Named like the item, described by string 25142, over a stroke font "QUALITY" and
    // a TrueType font of the same size.
    std::unique_ptr<TextStyle> CreateDefaultTextStyle();
    bool Write() override;
};

// The design's grids (27).
class TechnologyItemGrid : public TechnologyTemplateItem {
public:
    using TechnologyTemplateItem::TechnologyTemplateItem;

    // Always a manager; empty when nothing could be read.
    std::unique_ptr<GridMngr> ReadGrids();
    bool WriteGrids(GridMngr* grids);
    // A copy of the active design's grids.
    std::unique_ptr<GridMngr> CopyDesignGrids();
    bool Write() override;
};
