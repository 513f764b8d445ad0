// The "RULES_SECTION" block: net classes, pin-pair groups, rule sets and differential pairs.
#include "translator/PadsReader.h"

#include "RTL/Rt_Util.h"

namespace {

// Reads the rules block into Design()->Rules in a fixed order: units, net classes, groups, then
// rule sets and differential pairs. NextTokenIs steps forward before it compares, and a token that
// does not match stays current, so a loader may start on a keyword that the one before it has
// already read; it then tests with TokenIs. A rule set is read as two scopes, a layer and a body,
// and is added to the rules once these parts have been read. A refused class, group or rule is
// dropped by itself and the loops go on with the next. m_pendingNetClass and
// m_generatedClassCounter carry state between items.
struct UnitWord {
    const char* Word;
    uint8_t Code;
};
constexpr UnitWord kRuleUnits[] = {
    {"MILS", PadsUnits::Mils}, {"METRIC", PadsUnits::Metric}, {"INCHES", PadsUnits::Inches}, {"BASIC", PadsUnits::Basic}};

}  // namespace

bool TPADSReader::LoadRulesSection()
{
    TPadsFileStructure& design = *Design();
    NextToken();
    // The design's own units apply unless the word after the section keyword names others.
    design.RulesUnits = design.Units;
    for (const UnitWord& u : kRuleUnits) {
        if (TokenEquals(u.Word))
            design.RulesUnits = u.Code;
    }
    bool ok = true;
    if (NextTokenIs("{")) {
        ok = LoadNetClasses() && ok;
        ok = LoadGroups() && ok;
        ok = LoadDesignRules() && ok;
        // The closing brace is tested but not passed; LoadMiscSection steps over it after the
        // call.
        ok = TokenIs("}") && ok;
    }
    // ReadRuleBody sets these flags as soon as a body begins, even if its rule is refused later.
    // With no rule kept they would announce rules that are not there, so they are cleared.
    if (design.Rules.RuleList.Empty()) {
        design.ClearanceRulesFound = false;
        design.RouteRulesFound = false;
        design.HighSpeedRulesFound = false;
    }
    return ok;
}

// Reads the frame "DATA { ... }" shared by net classes and groups. The callback nextItemStarts
// moves the reader to the next keyword and says whether it opens an item; loadItem reads that
// item. A refused item does not fail the block, because loadItem returns nothing.
bool TPADSReader::LoadRuleDataBlock(const std::function<bool()>& nextItemStarts, const std::function<void()>& loadItem)
{
    bool ok = true;
    if (!NextTokenIs("DATA")) {
        LogExpectedKeyword("DATA");
        ok = false;
    }
    if (!NextTokenIs("{"))
        return ok;
    // The end and section tests come first, because nextItemStarts moves the reader.
    while (!AtEnd() && SectionCode() == PadsSection::Misc && nextItemStarts())
        loadItem();
    if (TokenEquals("}")) {
        NextToken();
        return true;
    }
    return false;
}

// Members come as pairs of keyword and name: "NET A NET B }" appends "A" and "B". The token that
// breaks the pattern decides the result, so a list that ends with something other than the closing
// brace is bad. The brace is left for the caller.
bool TPADSReader::ReadRuleMembers(std::string_view keyword, std::vector<std::string>& members)
{
    while (!AtEnd() && NextTokenIs(keyword)) {
        NextToken();
        members.push_back(Token());
    }
    return TokenEquals("}");
}

bool TPADSReader::LoadNetClasses()
{
    // Without its keyword the block is absent: the token stays for the next block. Later
    // releases leave out an empty block, so that the groups or the rules follow at once;
    // nothing is lost then, and the report says so as a warning.
    if (!NextTokenIs("NET_CLASS")) {
        if (TokenEquals("GROUP") || TokenEquals("DESIGN")) {
            if (Logging(PadsLog::Warning, 2))
                Log("The rules section has no NET_CLASS block (line: " + LineText() + "); the design has no net classes.",
                    PadsLog::Warning, 2);
            return true;
        }
        LogExpectedKeyword("NET_CLASS");
        return false;
    }
    // The pending flag is tested first so that NextTokenIs is not called when the keyword has
    // already been read; that call would step onto the class name and end the block.
    return LoadRuleDataBlock([this] { return m_pendingNetClass || NextTokenIs("NET_CLASS"); },
                             [this] { LoadNetClass(); });
}

// Accepts a class with a member list and one with no body. In "NET_CLASS A NET_CLASS B { NET X }"
// the class A is kept empty, and B is read on the next round with its member X.
bool TPADSReader::LoadNetClass()
{
    TPadsRulesCollection& rules = Design()->Rules;
    auto netClass = std::make_unique<TPadsNetClass>(&rules);
    NextToken();
    // The class's own line: an empty class is told once the next class's keyword is read.
    const int line = Line();
    netClass->Name = Token();
    // Cleared as soon as the waiting class has been taken up; otherwise the block's loop would not
    // step to the next keyword after it.
    m_pendingNetClass = false;
    bool ok = false;
    if (NextTokenIs("{")) {
        ok = ReadRuleMembers("NET", netClass->Members);
    } else if (TokenEquals("NET_CLASS")) {
        // The keyword just read opens the next class; this one stays, empty.
        if (Logging(PadsLog::Warning, 1))
            Log("Empty Net class: " + netClass->Name + " in line: " + std::to_string(line), PadsLog::Warning, 1);
        m_pendingNetClass = true;
        ok = true;
    } else {
        LogExpectedKeyword("{");
    }
    if (!ok)
        return false;
    const std::string name = netClass->Name;
    rules.NetClasses.AddPadsItemObject(name, std::move(netClass));
    return true;
}

bool TPADSReader::LoadGroups()
{
    // TokenIs and not NextTokenIs: LoadNetClasses has left the reader on this keyword, either by
    // stepping past its closing brace or by meeting GROUP where its own keyword should be.
    if (!TokenIs("GROUP")) {
        if (TokenEquals("DESIGN")) {
            if (Logging(PadsLog::Warning, 2))
                Log("The rules section has no GROUP block (line: " + LineText() + "); the design has no pin-pair groups.",
                    PadsLog::Warning, 2);
            return true;
        }
        LogExpectedKeyword("GROUP");
        return false;
    }
    return LoadRuleDataBlock([this] { return NextTokenIs("GROUP"); }, [this] { LoadGroup(); });
}

// Reads one group with its CONNECTION members. Unlike a net class, a group without an opening
// brace is dropped.
bool TPADSReader::LoadGroup()
{
    TPadsRulesCollection& rules = Design()->Rules;
    auto group = std::make_unique<TPadsPinPairGroup>(&rules);
    NextToken();
    group->Name = Token();
    bool ok = false;
    if (NextTokenIs("{"))
        ok = ReadRuleMembers("CONNECTION", group->Members);
    else
        LogExpectedKeyword("{");
    if (!ok)
        return false;
    const std::string name = group->Name;
    rules.Groups.AddPadsItemObject(name, std::move(group));
    return true;
}

// Passes over other data blocks, then loads the items of "DESIGN RULES". A refused rule set or
// pair does not fail the block; the result tells about the DESIGN and RULES keywords.
bool TPADSReader::LoadDesignRules()
{
    bool ok = true;
    // Later versions add further "<name> DATA" blocks (ASSOCIATED_NET ...) before the rules.
    while (!TokenIs("DESIGN") && !AtEnd() && SectionCode() == PadsSection::Misc) {
        if (!NextTokenIs("DATA"))
            break;
        if (NextTokenIs("{")) {
            int depth = 1;
            while (depth > 0 && !AtEnd() && SectionCode() == PadsSection::Misc) {
                NextToken();
                // Braces are counted here because these blocks may nest: for "{ { } }" the depth
                // goes 1, 2, 1, 0, and the loop ends on the outer closing brace.
                depth += TokenEquals("{") ? 1 : TokenEquals("}") ? -1 : 0;
            }
            NextToken();
        }
    }
    if (!TokenIs("DESIGN")) {
        LogExpectedKeyword("DESIGN");
        ok = false;
    }
    if (!NextTokenIs("RULES")) {
        LogExpectedKeyword("RULES");
        ok = false;
    }
    if (!NextTokenIs("{"))
        return ok;
    // The loop's test steps forward each round. It relies on both loaders stopping on the closing
    // brace of their item and not behind it.
    while (!NextTokenIs("}") && !AtEnd() && SectionCode() == PadsSection::Misc) {
        if (TokenEquals("RULE_SET"))
            LoadRuleSet();
        else if (TokenEquals("DIF_PAIR"))
            LoadDifferentialPair();
        else
            LogExpectedKeyword("RULE_SET' or 'DIF_PAIR");
    }
    return ok;
}

// Reads "FOR : scope", "AGAINST : scope", a layer and one rule body. Missing FOR, AGAINST, LAYER
// or colon words are logged and reading goes on, while a bad scope, an unreadable layer, a missing
// body or a missing closing brace drops the rule.
bool TPADSReader::LoadRuleSet()
{
    TPadsFileStructure& design = *Design();
    auto rule = std::make_unique<TPadsRule>(&design.Rules);
    NextToken();
    rule->Name = Token();
    if (!NextTokenIs("{")) {
        LogExpectedKeyword("{");
        rule->Usable = true;
        design.Rules.AddRule(std::move(rule));
        return true;
    }

    bool ok = true;
    TPadsNetClass* generated = nullptr;
    if (!NextTokenIs("FOR"))
        LogExpectedKeyword("FOR");
    if (!NextTokenIs(":"))
        LogExpectedKeyword(":");
    ok = LoadRuleScope(*rule, true, generated) && ok;
    if (!NextTokenIs("AGAINST"))
        LogExpectedKeyword("AGAINST");
    if (!NextTokenIs(":"))
        LogExpectedKeyword(":");
    // Read even when the FOR scope was bad, since the call stands before &&; the reader must get
    // past both scopes to find the layer and the body.
    ok = LoadRuleScope(*rule, false, generated) && ok;

    if (NextTokenIs("LAYER")) {
        NextToken();
        // The value ends its line: once read, the reader stands on the next one.
        const int line = Line();
        int32_t layer = 0;
        if (ReadInteger(layer)) {
            if (layer == -1)
                layer = 0;
            const int32_t maxAssociated = design.MaxAssociatedLayer;
            // With a highest layer of 20, the numbers 1 to 20 name one layer, -1, 0 and 21 mean
            // all layers, and 22 is reported. A number out of range leaves the layer scope as it
            // was and does not drop the rule.
            if (layer < 0 || layer > maxAssociated + 1) {
                if (Logging(PadsLog::Error, 1))
                    Log("Layer information out of range for ruleset :" + rule->Name + " in line: " + std::to_string(line),
                        PadsLog::Error, 1);
            } else {
                rule->LayerScope.Kind = PadsScope::Layer;
                const bool allLayers = layer == 0 || layer == maxAssociated + 1;
                // An empty name together with the kind Layer stands for all layers.
                rule->LayerScope.Name = allLayers ? std::string() : std::to_string(layer);
            }
        } else {
            ok = false;
        }
    } else {
        LogExpectedKeyword("LAYER");
    }

    NextToken();
    SkipLineEnds();
    if (TokenEquals("CLEARANCE_RULE")) {
        ok = LoadClearanceRule(*rule) && ok;
    } else if (TokenEquals("ROUTE_RULE")) {
        ok = LoadRouteRule(*rule) && ok;
    } else if (TokenEquals("HIGH_SPEED_RULE")) {
        ok = LoadHighSpeedRule(*rule) && ok;
    } else {
        // A rule set without a body would stand as a rule of zero clearances.
        LogExpectedKeyword("CLEARANCE_RULE' or 'ROUTE_RULE' or 'HIGH_SPEED_RULE");
        ok = false;
    }
    // The body loader stops on the body's closing brace, so the next token has to be the brace of
    // the rule set itself.
    if (!NextTokenIs("}"))
        ok = false;
    if (!ok)
        return false;
    rule->Usable = true;
    design.Rules.AddRule(std::move(rule));
    return true;
}

// Fills the FOR or the AGAINST scope of a rule from a braced list. With "NET A NET B NET C" in the
// FOR scope, A is first stored as a single net, B then turns the scope into a new class holding A
// and B, and C joins that class. In the AGAINST scope each net replaces the one before, so C is
// left.
bool TPADSReader::LoadRuleScope(TPadsRule& rule, bool forScope, TPadsNetClass*& generatedClass)
{
    TPadsRuleScope& scope = forScope ? rule.ForScope : rule.AgainstScope;
    if (!NextTokenIs("{")) {
        LogExpectedKeyword("{");
        return false;
    }
    bool ok = true;
    bool netSeen = false;
    while (!NextTokenIs("}") && !AtEnd() && SectionCode() == PadsSection::Misc) {
        if (TokenEquals("DEFAULT")) {
            scope.Kind = PadsScope::Default;
            scope.Name = "DEFAULT";
            NextToken();
        } else if (TokenEquals("NET")) {
            NextToken();
            const std::string net = Token();
            if (!forScope || !netSeen) {
                scope.Kind = PadsScope::Net;
                scope.Name = net;
                netSeen = true;
            } else if (!generatedClass) {
                // Several nets in the FOR scope make a net class of their own.
                TPadsRulesCollection& rules = Design()->Rules;
                auto created = std::make_unique<TPadsNetClass>(&rules);
                // The counter goes up with each class made here, which keeps these names apart
                // from one another.
                created->Name = "Varnel Created NetClass - " + std::to_string(m_generatedClassCounter++);
                // The scope still holds the first net's name at this point, so it has to be taken
                // before the scope is renamed to the class below.
                created->Members.push_back(scope.Name);
                created->Members.push_back(net);
                scope.Kind = PadsScope::NetClass;
                scope.Name = created->Name;
                const std::string name = created->Name;
                // The returned pointer goes back through the reference parameter, so further nets
                // can be added after the class has been handed over.
                generatedClass = rules.NetClasses.AddPadsItemObject(name, std::move(created));
            } else {
                generatedClass->Members.push_back(net);
            }
        } else if (TokenEquals("NET_CLASS") || TokenEquals("GROUP") || TokenEquals("CONNECTION")) {
            scope.Kind = TokenEquals("NET_CLASS") ? PadsScope::NetClass
                         : TokenEquals("GROUP")   ? PadsScope::Group
                                                  : PadsScope::Connection;
            NextToken();
            scope.Name = Token();
        } else {
            if (Logging(PadsLog::Warning, 1))
                Log("Unknown token: " + Token() + " in line: " + LineText(), PadsLog::Warning, 1);
            // An unknown word leaves it unclear what the rule applies to, so the scope fails and
            // the rule set is dropped with it.
            ok = false;
        }
    }
    return ok;
}

bool TPADSReader::LoadClearanceRule(TPadsRule& rule)
{
    return ReadRuleBody(rule, PadsRuleType::Clearance);
}

bool TPADSReader::LoadRouteRule(TPadsRule& rule)
{
    return ReadRuleBody(rule, PadsRuleType::Route);
}

bool TPADSReader::LoadHighSpeedRule(TPadsRule& rule)
{
    return ReadRuleBody(rule, PadsRuleType::HighSpeed);
}

// Shared reader for the three kinds of rule body; the type decides which keywords count. Numeric
// keywords go to Values at the index found for that type, while flags, valid layers and via types
// are read for route rules and SHIELD_NET for high-speed rules. It ends on the body's closing
// brace.
bool TPADSReader::ReadRuleBody(TPadsRule& rule, uint8_t ruleType)
{
    TPadsFileStructure& design = *Design();
    rule.RuleType = ruleType;
    switch (ruleType) {
    case PadsRuleType::Clearance:
        design.ClearanceRulesFound = true;
        break;
    case PadsRuleType::Route:
        design.RouteRulesFound = true;
        break;
    default:
        design.HighSpeedRulesFound = true;
        break;
    }
    // Keywords missing from the body therefore read as 0.
    rule.Values.fill(0);

    bool ok = true;
    if (!NextTokenIs(":")) {
        LogExpectedKeyword(":");
        ok = false;
    }
    if (!NextTokenIs("{")) {
        LogExpectedKeyword("{");
        ok = false;
    }
    while (!NextTokenIs("}") && !AtEnd() && SectionCode() == PadsSection::Misc) {
        const int valueIndex = PadsRuleValueIndex(ruleType, Token());
        const int flagIndex = ruleType == PadsRuleType::Route ? PadsRouteFlagIndex(Token()) : -1;
        const bool shield = ruleType == PadsRuleType::HighSpeed && TokenEquals("SHIELD_NET");
        if (valueIndex >= 0) {
            double& value = rule.Values[static_cast<std::size_t>(valueIndex)];
            // Route values are read as whole numbers, although they are stored in the same array
            // of doubles as the others.
            if (ruleType == PadsRuleType::Route) {
                int32_t integer = 0;
                ok = ReadNextInteger(integer) && ok;
                value = integer;
            } else {
                ok = ReadNextNumber(value) && ok;
            }
        } else if (flagIndex >= 0 || shield) {
            TPadsRuleFlag& flag = shield ? rule.ShieldNet : rule.RouteFlags[static_cast<std::size_t>(flagIndex)];
            flag.Marked = true;
            // The preset mark stays when the text is not a single character: "Y" gives 'Y', while
            // "YES" leaves 'N' on a route flag and fails the body.
            flag.Value = shield ? '*' : 'N';
            std::string text;
            ReadNextString(text);
            if (text.size() == 1)
                flag.Value = text.front();
            else
                ok = false;
        } else if (ruleType == PadsRuleType::Route && TokenEquals("VALID_LAYER")) {
            int32_t layer = 0;
            NextToken();
            const int line = Line();
            if (ReadInteger(layer)) {
                if (layer == -1)
                    layer = 0;
                // Unlike the LAYER line of a rule set, 0 and -1 do not mean all layers here: they
                // set nothing and are reported. The limit of 255 holds even if the design allows
                // higher layers, and a refused number does not fail the rule.
                if (layer > 0 && layer <= design.MaxAssociatedLayer && layer < 256) {
                    rule.ValidLayers.set(static_cast<std::size_t>(layer));
                } else if (Logging(PadsLog::Error, 1)) {
                    Log("Layer information out of range for ruleset :" + rule.Name + " in line: " + std::to_string(line),
                        PadsLog::Error, 1);
                }
            } else {
                ok = false;
            }
        } else if (ruleType == PadsRuleType::Route && TokenEquals("VALID_VIA_TYPE")) {
            std::string via;
            ReadNextString(via);
            design.Rules.ViaTypes.emplace_back(via, &rule);
        } else if (Logging(PadsLog::Warning, 1)) {
            // An unknown word is a warning and the rule stays good. The loop moves one token at a
            // time, so the value after the word may bring a warning of its own.
            Log("Unknown token: " + Token() + " in line: " + LineText(), PadsLog::Warning, 1);
        }
    }
    return ok;
}

// Reads two nets or two connections, stored as the FOR and AGAINST scopes of one rule, and then a
// fixed list of values.
bool TPADSReader::LoadDifferentialPair()
{
    TPadsFileStructure& design = *Design();
    auto pair = std::make_unique<TPadsRule>(&design.Rules);
    NextToken();
    pair->Name = Token();
    bool ok = true;
    if (NextTokenIs("{")) {
        NextToken();
        SkipLineEnds();
        const bool net = TokenEquals("NET");
        if (net || TokenEquals("CONNECTION")) {
            const char* keyword = net ? "NET" : "CONNECTION";
            const uint8_t kind = net ? PadsScope::Net : PadsScope::Connection;
            NextToken();
            pair->ForScope = {kind, Token()};
            // The partner must be of the same kind as the first: a NET followed by a CONNECTION is
            // refused.
            if (NextTokenIs(keyword)) {
                NextToken();
                pair->AgainstScope = {kind, Token()};
            } else {
                LogExpectedKeyword(keyword);
                ok = false;
            }
        } else {
            LogExpectedKeyword("NET' or 'CONNECTION");
            ok = false;
        }
        pair->RuleType = PadsRuleType::DifferentialPair;
        // Files from format 17 on carry five values and older ones three; asking for five in an
        // older file would fail its pairs.
        const int keywords = FormatId() >= 17 ? 5 : 3;
        for (int i = 0; i < keywords; ++i) {
            const char* keyword = kDifferentialPairKeywords[static_cast<std::size_t>(i)];
            // The values are positional: keyword i fills Values[i], and the keywords have to come
            // in the table's order. A missing one fails the pair, but the rest are still tried, so
            // their messages are logged too.
            if (!NextTokenIs(keyword)) {
                LogExpectedKeyword(keyword);
                ok = false;
                continue;
            }
            double& value = pair->Values[static_cast<std::size_t>(i)];
            // The fifth value is a whole number, while the four before it may have a fraction.
            if (i == 4) {
                int32_t integer = 0;
                ok = ReadNextInteger(integer) && ok;
                value = integer;
            } else {
                ok = ReadNextNumber(value) && ok;
            }
            // The value's line end stays for the next keyword test to pass.
        }
        // Later versions add values (WIDTH ...) after the known ones: passed over.
        while (ok && !NextTokenIs("}") && !AtEnd() && SectionCode() == PadsSection::Misc)
            NextToken();
        if (!TokenEquals("}"))
            ok = false;
    } else {
        LogExpectedKeyword("{");
    }

    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading differential pair rule: " + pair->Name, PadsLog::Error, 1);
        return false;
    }
    design.Rules.AddRule(std::move(pair));
    return true;
}
