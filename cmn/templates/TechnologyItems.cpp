/*
 * Reads and writes the payloads of template items: attribute lists, clearances, net names, a text
 * style and grids. A call takes a fresh store from MakeStream, passes the item header and then
 * handles its own records, so no read position survives from one call to the next. Writers send
 * the header member as it stands in memory, so an item whose header was never read loses its
 * stored creator when written. Apart from the rules items, Write() takes no content from the item:
 * it stores defaults or the active design's grids, which suits a new item but replaces what an
 * existing one holds.
 */
#include "cmn/templates/TechnologyItems.h"

#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "gen/CompoundFile.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

namespace {

// The default text style's fonts: 100 mil high, 10 mil strokes, weight 400, upright.
constexpr int kDefaultFontType = 3;
// One mil is 2540 units: 100 mil give 254000 here, and the 10 mil stroke below gives 25400.
constexpr int kDefaultHeight = 254000;
constexpr int kDefaultStrokeWidth = 25400;
constexpr int kDefaultWeight = 400;
// Record type of the layer-rule block, as a signed byte.
constexpr std::uint8_t kLayerRuleBlock = 0x91;
constexpr std::uint8_t kAttrListRecord = 31;

}  // namespace

TechnologyItemRules::TechnologyItemRules(int kind, TechnologyTemplate* owner, std::unique_ptr<CompoundElement> element)
    : TechnologyTemplateItem(kind, owner, std::move(element)),
      attributes(std::make_unique<AttrMgr>()),
      layerRules(std::make_unique<LayerRulesMgr>())
{
}

TechnologyItemRules::~TechnologyItemRules()
{
    // Members are destroyed only after this body has run, so without the explicit reset the layer
    // rules would still exist while RemoveAll empties the attribute list.
    layerRules.reset();
    if (attributes)
        attributes->RemoveAll(true);
}

void TechnologyItemRules::Read()
{
    // A second Read on the same object stops here once the first has filled either list, before
    // the stream is touched.
    if (!GEN_CHECK(attributes->GetCount() == 0 && layerRules->GetCount() == 0))
        return;
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->ReadItemHeader(header))
        return;
    if (!stream->ReadRecord(kAttrListRecord) || !attributes->Read(stream.get()))
        return;
    // Write leaves this block out when there are no layer rules, so its absence is a normal end.
    // Peeking finds that out before the record is asked for.
    if (stream->PeekRecordType() == kLayerRuleBlock && stream->ReadRecord(kLayerRuleBlock))
        layerRules->Read(stream.get());
}

bool TechnologyItemRules::Write()
{
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->WriteItemHeader(m_kind, header) || !attributes->Write(stream.get()))
        return false;
    if (layerRules->GetCount() > 0 && !layerRules->Write(stream.get()))
        return false;
    return stream->Flush();
}

std::optional<TechnologyItemLayerRules::Clearances> TechnologyItemLayerRules::ReadClearances()
{
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->ReadItemHeader(header) || !stream->ReadRecord(kRecordType))
        return std::nullopt;
    // The values follow each other in array order without a count, so a record that ends early
    // gives null, not a set padded with zeros.
    Clearances values{};
    for (int& value : values)
        if (!stream->ReadLong(&value))
            return std::nullopt;
    return values;
}

bool TechnologyItemLayerRules::WriteClearances(const Clearances& values)
{
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->WriteItemHeader(m_kind, header) || !stream->BeginRecord(kRecordType))
        return false;
    for (int value : values)
        if (!stream->WriteLong(value))
            return false;
    return stream->EndRecord() && stream->Flush();
}

bool TechnologyItemLayerRules::Write()
{
    Clearances values;
    values.fill(kDefaultClearance);
    return WriteClearances(values);
}

std::optional<std::vector<std::string>> TechnologyItemNetClassDefinition::ReadNetNames()
{
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->ReadItemHeader(header) || !stream->ReadRecord(kRecordType))
        return std::nullopt;
    short count = 0;
    // A negative count is damage. Zero skips the loop and gives an empty list, which a caller can
    // tell from null.
    if (!stream->ReadShort(&count) || count < 0)
        return std::nullopt;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[kNameReadSize];
        // One unreadable or empty name drops the whole list, including the names already read.
        if (stream->ReadString(name, sizeof name) <= 0)
            return std::nullopt;
        names.emplace_back(name);
    }
    return names;
}

bool TechnologyItemNetClassDefinition::WriteNetNames(const std::vector<std::string>& names)
{
    // The count and every name with its end byte must fit one record.
    std::size_t needed = 2;
    // Two bytes for the count, then each name and its end byte. With names of 30 characters, 131
    // need 2 + 131 * 31 = 4063 bytes and fit the limit of 4092; 132 need 4094 and do not.
    for (const std::string& name : names)
        needed += name.size() + 1;
    // Tested before WriteItemHeader cuts the stream, so a refused list leaves the stored names as
    // they were.
    if (needed > static_cast<std::size_t>(TechnologyItemStream::kBlockSize - 4))
        return false;
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->WriteItemHeader(m_kind, header) ||
        !stream->BeginRecord(kRecordType) || !stream->WriteShort(static_cast<int>(names.size())))
        return false;
    for (const std::string& name : names)
        if (!stream->WriteString(name.c_str()))
            return false;
    return stream->EndRecord() && stream->Flush();
}

bool TechnologyItemNetClassDefinition::Write()
{
    return WriteNetNames({});
}

std::unique_ptr<TextStyle> TechnologyItemText::ReadTextStyle()
{
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream || !stream->ReadItemHeader(header) || !stream->ReadRecord(TextStyle::kRecordType))
        return nullptr;
    auto style = std::make_unique<TextStyle>(kWorkingStyleId);
    // A style that was read only in part is freed here and never handed out.
    if (!style->Read(stream.get()))
        return nullptr;
    return style;
}

bool TechnologyItemText::WriteTextStyle(TextStyle* style)
{
    // A null style must be turned away before WriteItemHeader, which would already have cut the
    // stored one.
    if (!GEN_CHECK(style))
        return false;
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    return stream && stream->WriteItemHeader(m_kind, header) && style->Write(stream.get()) && stream->Flush();
}

std::unique_ptr<TextStyle> TechnologyItemText::CreateDefaultTextStyle()
{
    // The checks in this method do not stop it: a missing description becomes an empty text, and
    // the style is returned even when a font or Init fails its check.
    const std::string name = GetName();
    GEN_CHECK(!name.empty());
    const std::string* description = platform::FindString(kDescriptionId);
    GEN_CHECK(description && !description->empty());
    Vasko3Font stroke;
    GEN_CHECK(stroke.Define(Vasko3Font::kDefaultFace, kDefaultFontType, kDefaultHeight, kDefaultStrokeWidth,
                            kDefaultWeight, 0));
    TTFont trueType;
    GEN_CHECK(trueType.Define(Vasko3Font::kDefaultFace, kDefaultFontType, kDefaultHeight, kDefaultStrokeWidth,
                              kDefaultWeight, 0));
    auto style = std::make_unique<TextStyle>(kWorkingStyleId);
    GEN_CHECK(style->Init(name.c_str(), description ? description->c_str() : "", &stroke, &trueType, true, true));
    return style;
}

bool TechnologyItemText::Write()
{
    std::unique_ptr<TextStyle> style = CreateDefaultTextStyle();
    return WriteTextStyle(style.get());
}

std::unique_ptr<GridMngr> TechnologyItemGrid::ReadGrids()
{
    auto grids = std::make_unique<GridMngr>();
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (stream && stream->ReadItemHeader(header)) {
        // A failed read may have filled part of the manager, so a new, empty one takes its place.
        if (!grids->ReadRecord(stream.get()))
            grids = std::make_unique<GridMngr>();
    }
    return grids;
}

bool TechnologyItemGrid::WriteGrids(GridMngr* grids)
{
    if (!GEN_CHECK(grids))
        return false;
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    return stream && stream->WriteItemHeader(m_kind, header) && grids->WriteRecord(stream.get()) && stream->Flush();
}

std::unique_ptr<GridMngr> TechnologyItemGrid::CopyDesignGrids()
{
    auto grids = std::make_unique<GridMngr>();
    DesignContext* design = DesignContext::GetActive();
    // Without an active design, or when its grid links are of another type, this is null and the
    // copy stays empty.
    auto* designGrids = design ? dynamic_cast<GridMngr*>(design->GetGridLinks()) : nullptr;
    if (GEN_CHECK(designGrids))
        designGrids->CopyTo(grids.get());
    return grids;
}

bool TechnologyItemGrid::Write()
{
    std::unique_ptr<GridMngr> grids = CopyDesignGrids();
    return WriteGrids(grids.get());
}
