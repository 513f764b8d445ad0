// Via definitions, copper pours and clusters.
#include "translator/PadsReader.h"

#include <algorithm>

namespace {

// Loads vias, copper pours and clusters from their sections and adds them to the board under their
// names. Each section loader passes a callback to LoadItemSection, and the callback builds one
// object that is handed to the board only when all its parts could be read. A pour is read in
// three levels, pour, piece and corner, and the flag m_pourPiecesKept, set for each pour, tells
// the lower two whether to store the geometry or merely check it. Vias also come in an older form
// inside the part decal section, which shares LoadVia with the via section.
constexpr const char* kViaPlaceholder = "DummyString - Because this is not a PADS2000 via";

}  // namespace

bool TPADSReader::HasLegacyViaFormat() const
{
    return SectionCode() == PadsSection::PartDecal && FormatId() < 7;
}

void TPADSReader::LoadViaSection()
{
    LoadItemSection(PadsSection::Via, "*VIA*", [this] { return LoadVia(kViaPlaceholder); });
}

// Outside the via section and the old decal form this returns true without reading anything. The
// given name is kept for an old via, while a via from its own section reads its name from the
// file.
bool TPADSReader::LoadVia(const std::string& name)
{
    const bool legacy = HasLegacyViaFormat();
    if (SectionCode() != PadsSection::Via && !legacy)
        return true;
    SkipLineEnds();
    auto via = std::make_unique<TPadsVia>(&Board());
    via->Name = name;
    bool ok = true;
    int32_t linesToSkip = 0;

    if (legacy) {
        via->ViaKind = PadsViaKind::Legacy;
        for (int i = 0; i < 6 && !AtEnd(); ++i)
            NextToken();
        // A lone 0 may stand before the two counts. It is stepped over, since otherwise it would
        // be taken as the number of lines to skip.
        if (Token() == "0")
            NextToken();
        ok = ReadInteger(linesToSkip) && ok;
        ok = ReadInteger(via->LayerCount) && ok;
    } else {
        via->ViaKind = PadsViaKind::Section;
        ReadString(via->Name);
        if (Logging(PadsLog::Warning, 1))
            Log("The smallest available values for diameter and hole size will be taken for via: " + via->Name,
                PadsLog::Warning, 1);
        ok = ReadNumber(via->ViaDrill) && ok;
        ok = ReadInteger(via->LayerCount) && ok;
        // The two drill layers are optional and are read only while the line goes on, so a short
        // line doesn't run into the pad data.
        if (!AtLineEnd())
            ok = ReadInteger(via->FirstDrillLayer) && ok;
        if (!AtLineEnd())
            ok = ReadInteger(via->SecondDrillLayer) && ok;
    }
    SkipToLineEnd();
    // NextToken leaves the current line end and SkipToLineEnd runs to the next one, so each pass
    // drops one line. Zero or a negative count drops none.
    for (int32_t i = 0; i < linesToSkip && !AtEnd(); ++i) {
        NextToken();
        SkipToLineEnd();
    }
    SkipLineEnds();

    if (legacy) {
        // The layer count on the PAD line replaces the one read earlier. If the word is missing,
        // the error is logged and the earlier count still controls the pad loop.
        if (TokenEquals("PAD")) {
            NextToken();
            NextToken();
            ok = ReadInteger(via->LayerCount) && ok;
        } else if (Logging(PadsLog::Error, 1)) {
            Log("Error in line: " + LineText() + " at position " + ColumnText() + ". Expected 'PAD' and found this: " +
                    Token(),
                PadsLog::Error, 1);
        }
    }

    // Old vias stand in the decal section and new ones in the via section, so the loop compares
    // with the section it started in. A layer count that is too high therefore can't pull in lines
    // of the next section.
    const uint8_t section = SectionCode();
    for (int32_t i = 0; i < via->LayerCount && SectionCode() == section && !AtEnd(); ++i) {
        auto pad = std::make_unique<TPad>(via.get());
        if (LoadPad(*pad))
            via->Pads.Add(std::move(pad));
        else
            ok = false;
    }

    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading data for via: " + via->Name, PadsLog::Error, 1);
        if (Logging(PadsLog::Error, 2))
            Log("Data will be discarded.", PadsLog::Error, 2);
        return false;
    }
    if (Logging(PadsLog::Event, 3))
        Log("Loaded via: " + via->Name, PadsLog::Event, 3);
    // The name is copied because the object is moved away in the same call that needs it.
    const std::string viaName = via->Name;
    Board().Vias.AddPadsItemObject(viaName, std::move(via));
    return true;
}

void TPADSReader::LoadPourSection()
{
    LoadItemSection(PadsSection::Pour, "*POURS*", [this] { return LoadPour(); });
}

bool TPADSReader::LoadPour()
{
    auto pour = std::make_unique<TPadsPour>(&Board());
    bool ok = true;
    if (!TakePlainPourLine(*pour)) {
        ReadString(pour->Name);
        ok = ReadStringOnLine(pour->PourType) && ok;
        ok = ReadNumber(pour->X) && ok;
        ok = ReadNumber(pour->Y) && ok;
        ok = ReadInteger(pour->PieceCount) && ok;
        if (!AtLineEnd())
            ReadString(pour->PourFlags);
        if (!AtLineEnd())
            ReadString(pour->PourOwner);
        if (!AtLineEnd())
            ReadString(pour->SignalName);
        SkipToLineEnd();
    }
    SkipReuseTag(*pour);
    // This must be set before the pieces are read, since both lower levels depend on it. Pieces
    // are kept for every pour when m_fillPiecesKept is set, and otherwise only for the type
    // POUROUT in any mix of case.
    m_pourPiecesKept = m_fillPiecesKept || platform::AsciiEqualNoCase(pour->PourType, "POUROUT");
    // A bad piece makes the whole pour fail, yet the remaining pieces are still read so that the
    // next pour starts at the right line.
    for (int32_t i = 0; i < pour->PieceCount && SectionCode() == PadsSection::Pour && !AtEnd(); ++i)
        ok = LoadPourPolygon(*pour) && ok;

    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading pour shape: " + pour->Name, PadsLog::Error, 1);
        return false;
    }
    if (Logging(PadsLog::Event, 3))
        Log("Loaded pour shape: " + pour->Name, PadsLog::Event, 3);
    const std::string name = pour->Name;
    // A pour whose pieces are left out is left out whole; its name is kept, so that
    // a later pour of the same name is refused as it would be were the first one kept.
    if (!m_pourPiecesKept) {
        // The name is noted only if no stored pour has it already. A pour that was stored earlier
        // thus stays the valid holder of its name.
        if (!Board().Pours.Find(name))
            m_fillPourNames.Insert(name);
        return true;
    }
    if (m_fillPourNames.Contains(name))
        return true;
    Board().Pours.AddPadsItemObject(name, std::move(pour));
    return true;
}

bool TPADSReader::LoadPourPolygon(TPadsPour& pour)
{
    if (SectionCode() != PadsSection::Pour)
        return true;
    SkipLineEnds();
    auto polygon = std::make_unique<TPadsPourPolygon>(&pour);
    bool ok = true;
    if (!TakePlainPieceLine(*polygon)) {
        ReadString(polygon->PourPieceType);
        ok = ReadInteger(polygon->CornerCount) && ok;
        ok = ReadInteger(polygon->ArcCount) && ok;
        ok = ReadNumber(polygon->Width) && ok;
        ok = ReadInteger(polygon->Layer) && ok;
        SkipToLineEnd();
    }
    // The sum is formed in 64 bits because two large 32-bit counts could overflow: 2000000000 +
    // 2000000000 doesn't fit in an int32_t.
    const int64_t corners = static_cast<int64_t>(polygon->CornerCount) + polygon->ArcCount;
    // The count comes from the file, so the space reserved in advance is limited to 4096 entries.
    // A piece with more corners still loads, since this limits the reservation and not the loop.
    if (corners > 0 && m_pourPiecesKept)
        polygon->Primitives.Reserve(static_cast<std::size_t>(std::min<int64_t>(corners, 4096)));
    // The corners of a pour left out are only checked, most of them in one scan.
    for (int64_t i = 0; i < corners && SectionCode() == PadsSection::Pour && !AtEnd();) {
        // With 100 corners, a scan that passes 60 lines moves i to 60. If the next scan passes
        // none, one corner is read in full, and the scan after that is asked for 39.
        const int64_t passed = m_pourPiecesKept ? 0 : PassPlainNumberLines(corners - i);
        if (passed > 0) {
            i += passed;
            continue;
        }
        ok = LoadPourCorner(*polygon) && ok;
        ++i;
    }

    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Bad pour polygon.", PadsLog::Error, 1);
        return false;
    }
    // A piece that isn't stored leaves its layer number behind, so that the highest such layer up
    // to 250 remains known to the board.
    if (m_pourPiecesKept)
        pour.Pieces.Add(std::move(polygon));
    else if (polygon->Layer <= 250)
        Board().FillPieceLayer = std::max(Board().FillPieceLayer, polygon->Layer);
    if (Logging(PadsLog::Event, 3))
        Log("Loaded pour polygon.", PadsLog::Event, 3);
    return true;
}

bool TPADSReader::LoadPourCorner(TPadsPourPolygon& polygon)
{
    SkipLineEnds();
    const int line = Line();
    double x = 0, y = 0, startAngle = 0, sweepAngle = 0;
    bool ok = ReadNumber(x);
    ok = ReadNumber(y) && ok;
    // What the line holds decides the kind: two numbers are a line corner, and anything after them
    // must be the start and sweep angles of an arc. After a bad coordinate the angles aren't
    // tried.
    const bool arc = ok && !AtLineEnd();
    if (arc) {
        ok = ReadNumber(startAngle) && ok;
        ok = ReadNumber(sweepAngle) && ok;
    }
    SkipToLineEnd();
    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Bad line primitive data from line: " + std::to_string(line) + ". Primitive not loaded.", PadsLog::Error,
                1);
        return false;
    }
    // For a pour that is left out, the numbers have been checked by now and no object is created.
    // The result is the same either way, so a bad corner rejects the pour in both cases.
    if (m_pourPiecesKept) {
        auto corner = std::make_unique<TPadsLinePrimitive>(&polygon);
        corner->X = x;
        corner->Y = y;
        if (arc) {
            corner->PrimitiveKind = 1;
            corner->StartAngle = startAngle;
            corner->SweepAngle = sweepAngle;
        }
        polygon.Primitives.Add(std::move(corner));
    }
    if (Logging(PadsLog::Event, 3))
        Log(std::string(arc ? "Loaded arc primitive" : "Loaded line primitive") + " for pour polygon from line: " +
                LineText() + ".",
            PadsLog::Event, 3);
    return true;
}

void TPADSReader::LoadClusterSection()
{
    LoadItemSection(PadsSection::Cluster, "*CLUSTER*", [this] { return LoadCluster(); });
}

// The name and five numbers are required, while the three strings may be missing. The line number
// is saved first so that an error points to where the cluster began.
bool TPADSReader::LoadCluster()
{
    const int line = Line();
    auto cluster = std::make_unique<TPadsCluster>(&Board());
    bool ok = true;
    ReadString(cluster->Name);
    ok = ReadNumber(cluster->ClusterNumber1) && ok;
    ok = ReadNumber(cluster->ClusterNumber2) && ok;
    ok = ReadInteger(cluster->ClusterInt1) && ok;
    ok = ReadInteger(cluster->ClusterInt2) && ok;
    ok = ReadInteger(cluster->ClusterInt3) && ok;
    // The strings are read only while the line goes on, so the next cluster stays in step.
    for (std::string* text : {&cluster->ClusterString1, &cluster->ClusterString2, &cluster->ClusterString3}) {
        if (!AtLineEnd())
            ReadString(*text);
    }
    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error in line: " + std::to_string(line) + ". Can't load data for cluster: " + cluster->Name,
                PadsLog::Error, 1);
        return false;
    }
    if (Logging(PadsLog::Event, 3))
        Log("Loaded cluster: " + cluster->Name + ".", PadsLog::Event, 3);
    const std::string name = cluster->Name;
    Board().Clusters.AddPadsItemObject(name, std::move(cluster));
    return true;
}
