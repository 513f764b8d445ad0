// The "*MISC*" section: its block dispatcher, the layer definitions and the CAM documents.
#include "translator/PadsReader.h"

#include "RTL/Rt_Util.h"

namespace {

// Walks the miscellaneous section token by token and hands its rules, CAM and layer blocks to
// loaders of their own, which store what they read in Design(). A loader that meets bad data
// returns false and reading still goes on; the result is carried up to the closing log message.
// The loops over braced blocks also test the section code and the end of the file, so a missing
// closing brace cannot pull in the next section. Loaders differ in whether they stop on their
// closing brace or past it, and their callers are written to match. Two word tables turn plot and
// device words into codes.
struct Code {
    const char* Word;
    uint8_t Value;
};
constexpr Code kPlotTypes[] = {
    {"CUSTOM", PadsPlotType::Custom},          {"PLANE", PadsPlotType::Plane},
    {"ROUTING", PadsPlotType::Routing},        {"PASTE_MASK", PadsPlotType::PasteMask},
    {"SOLDER_MASK", PadsPlotType::SolderMask}, {"ASSEMBLY", PadsPlotType::Assembly},
    {"DRILL_DRAWING", PadsPlotType::DrillDrawing}, {"NC_DRILL", PadsPlotType::NcDrill},
    {"VERIFY_PHOTO", PadsPlotType::VerifyPhoto},
};
constexpr Code kDeviceTypes[] = {
    {"PRINTER", PadsDeviceType::Printer}, {"PEN", PadsDeviceType::Pen},
    {"PHOTO", PadsDeviceType::Photo},     {"DRILL", PadsDeviceType::Drill},
};

// The table's length comes from the array type, so a new row needs no other change. The first
// matching row wins, and a word in no row gives the caller's fallback: "PEN" gives Pen, while an
// unlisted word gives Other.
template <std::size_t N>
uint8_t MapWord(const Code (&codes)[N], std::string_view word, uint8_t other)
{
    for (const Code& c : codes) {
        if (TextEquals(word, c.Word))
            return c.Value;
    }
    return other;
}

}  // namespace

void TPADSReader::LoadMiscSection()
{
    bool ok = true;
    while (SectionCode() == PadsSection::Misc && !AtEnd()) {
        SkipLineEnds();
        if (TokenEquals("RULES_SECTION")) {
            // The loader stands left of && on purpose: with the operands swapped, an earlier
            // failure would skip the call and leave the block's tokens to this loop.
            ok = LoadRulesSection() && ok;
            NextToken();
        } else if (TokenEquals("CAM_SECTION")) {
            ok = LoadCamSection() && ok;
            NextToken();
        } else if (TokenEquals("LAYER")) {
            // "LAYER <number>" lines of other blocks (print pages and the like) are not
            // the layer definitions, which open with "LAYER DATA".
            NextToken();
            if (TokenKind() == PadsToken::Integer)
                continue;
            // LayersLoaded is set when a block was read without error. A later "LAYER DATA" block
            // is then not loaded again, while after a failed block another one still gets its
            // chance.
            if (!Design()->LayersLoaded)
                ok = LoadLayerSection() && ok;
            NextToken();
        } else if (AtUnknownSectionHeader()) {
            // A section of a kind not read here ends the miscellaneous one.
            SkipUnknownSection();
        } else {
            NextToken();
        }
    }
    LogSectionFinished(ok, "*MISC*");
}

// Entered on the word after LAYER, whose line is skipped. A missing opening brace marks the block
// as failed, but the layers in it are still read.
bool TPADSReader::LoadLayerSection()
{
    SkipToLineEnd();
    if (Logging(PadsLog::Event, 3))
        Log("Information about layers found in file.", PadsLog::Event, 3);
    bool ok = NextTokenIs("{");
    while (SectionCode() == PadsSection::Misc && !AtEnd()) {
        if (TokenIs("}"))
            break;
        if (TokenEquals("LAYER")) {
            NextToken();
            int32_t number = 0;
            if (TokenKind() == PadsToken::Integer && ReadInteger(number)) {
                ok = LoadLayer(number) && ok;
            }
            // LoadLayer stops on the layer's own closing brace. It has to be passed here, or the
            // test at the top of the loop would take it for the end of the whole block.
            if (TokenEquals("}"))
                NextToken();
            // The reader already stands on the next unread token, so the step at the loop's end
            // must be left out; it would swallow the next LAYER keyword or the block's closing
            // brace.
            continue;
        }
        NextToken();
    }
    Design()->LayersLoaded = ok;
    if (ok) {
        if (Logging(PadsLog::Event, 2))
            Log("Information about layers sucessfuly loaded.", PadsLog::Event, 2);
    } else if (Logging(PadsLog::Error, 1)) {
        Log("Error loading information about layers.", PadsLog::Error, 1);
    }
    return ok;
}

// Expects to stand on the brace after the layer number and returns on the closing brace without
// passing it. Simple properties are read through tables that pair a keyword with a pointer to the
// member it fills, so a new property of these kinds is one more row.
bool TPADSReader::LoadLayer(int32_t number)
{
    bool ok = TokenIs("{");
    if (ok)
        NextToken();
    auto layer = std::make_unique<TPadsLayer>(&Board());
    layer->Number = number;

    struct Text {
        const char* Keyword;
        std::string TPadsLayer::*Field;
    };
    static const Text kTexts[] = {
        {"LAYER_TYPE", &TPadsLayer::LayerType},   {"PLANE", &TPadsLayer::Plane},
        {"ROUTING_DIRECTION", &TPadsLayer::RoutingDirection}, {"COMPONENT", &TPadsLayer::Component},
        {"ROUTABLE", &TPadsLayer::Routable},      {"VISIBLE", &TPadsLayer::Visible},
        {"SELECTABLE", &TPadsLayer::Selectable},  {"ENABLED", &TPadsLayer::Enabled},
    };
    // These values take the rest of the line, so a name of several words stays whole; the keywords
    // in kTexts take one string.
    static const Text kLineTexts[] = {
        {"LAYER_NAME", &TPadsLayer::Name},
        {"ASSOCIATED_SILK_SCREEN", &TPadsLayer::AssociatedSilkScreen},
        {"ASSOCIATED_PASTE_MASK", &TPadsLayer::AssociatedPasteMask},
        {"ASSOCIATED_SOLDER_MASK", &TPadsLayer::AssociatedSolderMask},
        {"ASSOCIATED_ASSEMBLY", &TPadsLayer::AssociatedAssembly},
    };
    struct Number {
        const char* Keyword;
        double TPadsLayer::*Field;
    };
    static const Number kNumbers[] = {
        {"LAYER_THICKNESS", &TPadsLayer::LayerThickness},
        {"COPPER_THICKNESS", &TPadsLayer::CopperThickness},
        {"DIELECTRIC", &TPadsLayer::Dielectric},
    };

    while (!TokenIs("}") && SectionCode() == PadsSection::Misc && !AtEnd()) {
        bool handled = false;
        for (const Text& t : kLineTexts) {
            // Reading a value moves the reader on, perhaps to another keyword. The flag holds a
            // pass to one property, so that the loop's tests for the closing brace and the
            // section's end run before the next keyword is looked at.
            if (!handled && TokenEquals(t.Keyword)) {
                std::string& field = layer.get()->*t.Field;
                field.clear();
                ReadRestOfLine(field);
                handled = true;
            }
        }
        for (const Text& t : kTexts) {
            if (!handled && TokenEquals(t.Keyword)) {
                ReadNextString(layer.get()->*t.Field);
                handled = true;
            }
        }
        for (const Number& n : kNumbers) {
            if (!handled && TokenEquals(n.Keyword)) {
                ok = ReadNextNumber(layer.get()->*n.Field) && ok;
                handled = true;
            }
        }
        if (handled)
            continue;
        if (TokenEquals("COLORS")) {
            NextToken();
            ok = LoadLayerColors(*layer) && ok;
            // The colour block's brace is passed even when the block failed, so the
            // layer's own closing brace still ends the layer.
            if (TokenEquals("}"))
                NextToken();
        } else if (TokenEquals("NET")) {
            std::string net;
            ReadNextString(net);
            // Plane nets are collected on the design, not on the layer: "NET GND" inside layer 2
            // adds the pair ("GND", 2), and further NET lines add further pairs.
            Design()->PlaneNets.emplace_back(net, number);
        } else {
            NextToken();
        }
    }

    // A layer with a value that could not be read is still kept: dropping it would leave
    // every object on it on a layer the design file never defines.
    if (!ok) {
        if (Logging(PadsLog::Error, 2))
            Log("Error loading information for layer: " + std::to_string(number), PadsLog::Error, 2);
        if (Logging(PadsLog::Warning, 1))
            Log("Layer " + std::to_string(number) +
                    " is kept with the values that could be read, so that the objects on it keep their layer.",
                PadsLog::Warning, 1);
    } else if (Logging(PadsLog::Event, 3)) {
        Log("Loaded information for layer: " + std::to_string(number), PadsLog::Event, 3);
    }
    // Layers are kept by name: a second layer of an earlier layer's name gets its number
    // added, so that it is defined and its objects stay on it.
    if (Design()->Layers.Find(layer->Name)) {
        // If layer 5 repeats the name "Signal", it is stored as "Signal_5"; the first layer keeps
        // its name.
        const std::string unique = layer->Name + "_" + std::to_string(number);
        if (Logging(PadsLog::Warning, 1))
            Log("Layer " + std::to_string(number) + " repeats the layer name " + layer->Name + "; it is named " + unique +
                    ".",
                PadsLog::Warning, 1);
        layer->Name = unique;
    }
    // The name is copied before the call because the same call gives the layer away, and reading
    // layer->Name among its arguments would depend on the order of evaluation.
    const std::string name = layer->Name;
    if (!Design()->Layers.AddPadsItemObject(name, std::move(layer)) && Logging(PadsLog::Error, 1))
        Log("Layer " + std::to_string(number) + " could not be kept: its name " + name + " is taken.", PadsLog::Error, 1);
    return ok;
}

// The position of a keyword in Keywords is also the position of its value in Colors.Values, so the
// two must keep the same order. The loop stops on the closing brace and leaves it to LoadLayer.
bool TPADSReader::LoadLayerColors(TPadsLayer& layer)
{
    NextToken();
    bool ok = TokenIs("{");
    while (!TokenEquals("}") && SectionCode() == PadsSection::Misc && !AtEnd()) {
        bool colour = false;
        for (std::size_t i = 0; i < TPadsLayerColors::Keywords.size(); ++i) {
            if (TokenEquals(TPadsLayerColors::Keywords[i])) {
                ok = ReadNextInteger(layer.Colors.Values[i]) && ok;
                colour = true;
                break;
            }
        }
        // A colour keyword has already moved the reader by reading its value; another word has
        // not, and without this step the loop would stand still.
        if (!colour)
            NextToken();
        SkipLineEnds();
    }
    return ok;
}

bool TPADSReader::LoadCamSection()
{
    if (!TokenEquals("CAM_SECTION"))
        return false;
    NextToken();
    bool ok = NextTokenIs("{");
    // The step comes first because the reader still stands on the opening brace. The nested
    // loaders pass their own closing braces, so the brace that ends this loop is the CAM
    // section's.
    do {
        NextToken();
        if (TokenEquals("CAM_DOC_LIST")) {
            ok = LoadCamDocumentList() && ok;
        } else if (TokenEquals("CAM_DRILL_SPEED_FEED_TABLE") || TokenEquals("CAM_APERTURE_TABLE") ||
                   TokenEquals("CAM_DRILL_SYMBOL_TABLE")) {
            // These tables are not stored. They are passed over as whole blocks so that their
            // closing braces do not end the CAM section early.
            ok = PassOverBlock() && ok;
        } else if (TokenEquals("CAM_AUGMENT_ON_THE_FLY")) {
            NextToken();
        }
    } while (!TokenEquals("}") && SectionCode() == PadsSection::Misc && !AtEnd());
    if (TokenEquals("}"))
        NextToken();
    return ok;
}

// Braces are not counted: the first closing brace met by the loop ends the block, which suits a
// flat table.
bool TPADSReader::PassOverBlock()
{
    NextToken();
    bool ok = NextTokenIs("{");
    while (!TokenEquals("}") && SectionCode() == PadsSection::Misc && !AtEnd()) {
        NextToken();
        PassOtherWordsOfLine({});
    }
    if (TokenEquals("}"))
        NextToken();
    // Reaching another section means that the block was not closed in this one, which counts as a
    // failure even if its opening brace was there.
    return ok && SectionCode() == PadsSection::Misc;
}

bool TPADSReader::LoadCamDocumentList()
{
    NextToken();
    bool ok = NextTokenIs("{");
    do {
        NextToken();
        if (TokenEquals("CAM_DOC_DIRECTORY")) {
            NextToken();
            Design()->CamSection.Directory = Token();
        } else if (TokenEquals("CAM_DOC_NAME")) {
            ok = LoadCamDocument() && ok;
        }
    } while (!TokenEquals("}") && SectionCode() == PadsSection::Misc && !AtEnd());
    if (TokenEquals("}"))
        NextToken();
    return ok;
}

// The document is added before its body is read, so it stays in the list even when a value in it
// is bad.
bool TPADSReader::LoadCamDocument()
{
    NextToken();
    std::string name = Token();
    // The name runs to the end of the line, and its words are joined by one space whatever spacing
    // the file used.
    for (NextToken(); !AtLineEnd(); NextToken())
        name += " " + Token();
    TPADSCamDocument* document = Design()->CamSection.Documents.Add(name);
    // A document without a body is accepted and keeps its initial settings.
    if (!NextTokenIs("{"))
        return true;
    bool ok = true;
    do {
        NextToken();
        if (TokenEquals("DOC_PLOT_TYPE")) {
            NextToken();
            document->PlotType = ReadPlotType();
        } else if (TokenEquals("DOC_DEVICE_TYPE")) {
            NextToken();
            document->DeviceType = ReadCamDeviceType();
        } else if (TokenEquals("DOC_LAYER_NUMBERS")) {
            NextToken();
            while (!AtLineEnd()) {
                int32_t layer = 0;
                if (!ReadInteger(layer)) {
                    ok = false;
                    // The rest of the line is given up at the first word that is no integer;
                    // layers flagged before it stay flagged.
                    break;
                }
                // Layer numbers count from 1 and flags from 0: layer 1 sets flag 0 and layer 30
                // sets flag 29. A number outside the range, such as 31, is passed without a
                // message.
                if (layer >= 1 && layer <= 30)
                    document->LayerFlags[static_cast<std::size_t>(layer - 1)] = true;
            }
        } else if (TokenEquals("DOC_PAD_OVERSIZE")) {
            ok = ReadNextNumber(document->PadOversize) && ok;
        } else {
            PassOtherWordsOfLine({"DOC_PLOT_TYPE", "DOC_DEVICE_TYPE", "DOC_LAYER_NUMBERS", "DOC_PAD_OVERSIZE"});
        }
    } while (!TokenEquals("}") && SectionCode() == PadsSection::Misc && !AtEnd());
    if (TokenEquals("}"))
        NextToken();
    return ok;
}

// Looks at the current token without moving on: the caller has already stepped to the value, and
// its loop steps off it. ReadCamDeviceType works the same way.
uint8_t TPADSReader::ReadPlotType()
{
    if (Logging(PadsLog::Event, 4))
        Log("Loaded plot type from position " + ColumnText() + " in line: " + LineText() + ".", PadsLog::Event, 4);
    return MapWord(kPlotTypes, Token(), PadsPlotType::Other);
}

uint8_t TPADSReader::ReadCamDeviceType()
{
    if (Logging(PadsLog::Event, 4))
        Log("Loaded CAM device type from position " + ColumnText() + " in line: " + LineText() + ".", PadsLog::Event, 4);
    return MapWord(kDeviceTypes, Token(), PadsDeviceType::Other);
}
